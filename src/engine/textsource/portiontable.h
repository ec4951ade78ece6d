#pragma once

#include <QByteArrayView>
#include <QtEndian>
#include <QtGlobal>

namespace lintora::engine {

// The portion table: Int32 byte offsets, stored little-endian exactly as "index.dat" holds them.
// Its memory grows in place by remapping pages, never by copying, so building the table of a large
// text needs no more memory than the table itself.
class PortionTable {
public:
    PortionTable() = default;
    ~PortionTable();
    PortionTable(const PortionTable&) = delete;
    PortionTable& operator=(const PortionTable&) = delete;

    // Drops every entry (the memory is kept for the next build).
    void clear() { m_size = 0; }
    // Adds an entry; throws std::bad_alloc when no memory is left.
    void append(qint32 entry)
    {
        if (m_size == m_capacity)
            grow();
        m_data[m_size++] = qToLittleEndian(entry);
    }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // Entry i, 0 <= i < size().
    qint64 at(qsizetype i) const;
    // Index of the first entry that is at least value, or size() when there is none.
    qsizetype lowerBound(qint64 value) const;
    // The entries as the bytes of "index.dat"; valid until the next append or clear.
    QByteArrayView bytes() const;

private:
    void grow();

    qint32* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

}
