#pragma once

// The navigator's back/forward history: addresses in the order visited and a current index (-1
// when empty). Lookups are exact but ignore case. Qt Core only.

#include <QString>
#include <QStringList>

#include <optional>

namespace lintora::pageloom {

class NavHistory {
public:
    // An address already held (ignoring case) becomes current; otherwise every entry after the
    // current one is dropped (all of them when the index is -1), the address is appended and
    // becomes current.
    void AddToHistory(const QString& address);

    // Steps the current index back (forward) by one and answers the entry now current; nothing,
    // and no change, at the first (last) entry or when empty.
    std::optional<QString> stepBack();
    std::optional<QString> stepForward();
    // Puts the current index back where a failed step found it (-1 .. size - 1, else ignored).
    void setIndex(int index);

    int index() const { return m_index; }
    const QStringList& entries() const { return m_entries; }

private:
    QStringList m_entries;
    int m_index = -1;
};

}
