/*
 * Keeps the back/forward list as a QStringList with an index, and cuts off the forward part when a
 * new address is added.
 */
#include "pageloom/navigator/navhistory.h"

namespace lintora::pageloom {

void NavHistory::AddToHistory(const QString& address)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        // A match anywhere, even ahead of the index, only moves the index; the list is unchanged.
        if (m_entries.at(i).compare(address, Qt::CaseInsensitive) == 0) {
            m_index = i;
            return;
        }
    }
    // With 5 entries at index 2, entries 3 and 4 are dropped; at index -1 the list is emptied.
    m_entries.resize(m_index + 1);
    m_entries.append(address);
    m_index = static_cast<int>(m_entries.size()) - 1;
}

std::optional<QString> NavHistory::stepBack()
{
    if (m_index <= 0)
        return std::nullopt;
    return m_entries.at(--m_index);
}

std::optional<QString> NavHistory::stepForward()
{
    if (m_index + 1 >= m_entries.size())
        return std::nullopt;
    return m_entries.at(++m_index);
}

void NavHistory::setIndex(int index)
{
    // -1 is accepted because it is the empty-history index.
    if (index >= -1 && index < m_entries.size())
        m_index = index;
}

}
