#include "engine/textsource/portiontable.h"

#include <new>
#include <sys/mman.h>

namespace lintora::engine {

namespace {
constexpr qsizetype kFirstCapacity = 16 * 1024; // entries: 64 KiB
}

PortionTable::~PortionTable()
{
    if (m_data)
        ::munmap(m_data, size_t(m_capacity) * sizeof(qint32));
}

void PortionTable::grow()
{
    const qsizetype capacity = m_capacity ? 2 * m_capacity : kFirstCapacity;
    const size_t bytes = size_t(capacity) * sizeof(qint32);
    void* p = m_data ? ::mremap(m_data, size_t(m_capacity) * sizeof(qint32), bytes, MREMAP_MAYMOVE)
                     : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<qint32*>(p);
    m_capacity = capacity;
}

qint64 PortionTable::at(qsizetype i) const
{
    return qFromLittleEndian(m_data[i]);
}

qsizetype PortionTable::lowerBound(qint64 value) const
{
    qsizetype lo = 0;
    qsizetype hi = m_size;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (at(mid) < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

QByteArrayView PortionTable::bytes() const
{
    return QByteArrayView(reinterpret_cast<const char*>(m_data), m_size * qsizetype(sizeof(qint32)));
}

}
