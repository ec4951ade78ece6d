#include "engine/textsource/portiontable.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace lintora::engine {

namespace {
constexpr qsizetype kEntry = sizeof(qint32);
// 128 KiB in ordinary pages: below that a large page costs more than the ordinary ones it saves.
constexpr qsizetype kSmallEntries = 32 * 1024;
// The large page of x86-64 and of most 64-bit systems; elsewhere only an alignment.
constexpr qsizetype kLargePage = qsizetype(2) << 20;

qsizetype roundUp(qsizetype n, qsizetype to)
{
    return (n + to - 1) / to * to;
}
}

PortionTable::~PortionTable()
{
    if (m_data)
        ::munmap(m_data, size_t(m_reserved * kEntry));
}

void PortionTable::grow()
{
    if (!m_data) {
        void* p = ::mmap(nullptr, size_t(kSmallEntries * kEntry), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<qint32*>(p);
        m_ready = m_reserved = kSmallEntries;
        return;
    }
    if (m_ready < m_reserved) {
        // The next stretch of the space set aside becomes usable; pages are taken as it is written.
        const qsizetype ready = std::min(m_reserved, 2 * m_ready);
        if (::mprotect(m_data + m_ready, size_t((ready - m_ready) * kEntry), PROT_READ | PROT_WRITE) != 0)
            throw std::bad_alloc();
        m_ready = ready;
        return;
    }
    if (!m_large && moveToLargePages())
        return;
    // Beyond the space set aside (or without it): the mapping doubles, its pages stay where they are.
    const qsizetype reserved = 2 * m_reserved;
    void* p = ::mremap(m_data, size_t(m_reserved * kEntry), size_t(reserved * kEntry), MREMAP_MAYMOVE);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<qint32*>(p);
    m_ready = m_reserved = reserved;
}

bool PortionTable::moveToLargePages()
{
    const qsizetype bytes = roundUp(std::max(m_expected, 2 * m_reserved) * kEntry, kLargePage);
    // Address space only (no memory is taken or promised for it), aligned to a large page.
    void* raw = ::mmap(nullptr, size_t(bytes + kLargePage), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return false;
    char* const start = static_cast<char*>(raw);
    char* const base = reinterpret_cast<char*>(roundUp(reinterpret_cast<qsizetype>(raw), kLargePage));
    if (base > start)
        ::munmap(start, size_t(base - start));
    if (base + bytes < start + bytes + kLargePage)
        ::munmap(base + bytes, size_t(start + kLargePage - base));
    // Without large pages (switched off, or a system without them) the ordinary ones serve.
    ::madvise(base, size_t(bytes), MADV_HUGEPAGE);
    // A first usable stretch of a whole large page, so that its first write can take one.
    const qsizetype ready = kLargePage;
    if (::mprotect(base, size_t(ready), PROT_READ | PROT_WRITE) != 0) {
        ::munmap(base, size_t(bytes));
        return false;
    }
    std::memcpy(base, m_data, size_t(m_size * kEntry));
    ::munmap(m_data, size_t(m_reserved * kEntry));
    m_data = reinterpret_cast<qint32*>(base);
    m_reserved = bytes / kEntry;
    m_ready = ready / kEntry;
    m_large = true;
    return true;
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
