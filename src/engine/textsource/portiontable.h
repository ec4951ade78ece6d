#pragma once

#include <QByteArrayView>
#include <QtEndian>
#include <QtGlobal>

namespace lintora::engine {

// The portion table: Int32 byte offsets, stored little-endian exactly as "index.dat" holds them.
// A small table lives in ordinary pages. A larger one moves once into address space set aside for
// the whole table, where the system may back it with large pages (a fresh page is costly, a large
// page costs about as much as one) and where it grows in place, never by copying, so building the
// table of a large text needs little more memory than the table itself.
class PortionTable {
public:
    PortionTable() = default;
    ~PortionTable();
    PortionTable(const PortionTable&) = delete;
    PortionTable& operator=(const PortionTable&) = delete;

    // Drops every entry (the memory is kept for the next build).
    void clear() { m_size = 0; }
    // How many entries the table may come to hold; address space for them is set aside when the
    // table outgrows its ordinary pages. Only a hint: the table grows past it when needed.
    void expect(qsizetype entries) { m_expected = entries; }
    // Adds an entry; throws std::bad_alloc when no memory is left.
    void append(qint32 entry)
    {
        if (m_size == m_ready)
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
    bool moveToLargePages();

    qint32* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_ready = 0;    // entries that may be written (the rest of the space is not usable yet)
    qsizetype m_reserved = 0; // entries of address space held
    qsizetype m_expected = 0;
    bool m_large = false;     // in the space set aside for large pages
};

}
