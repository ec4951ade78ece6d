#pragma once

#include <QByteArray>

namespace lintora::engine {

// What the text navigation window uses of the text source: its portions and its search.
// Portions are numbered 0..IndexCount().
class FindSource {
public:
    virtual ~FindSource() = default;

    // Number of the last portion; -1 for an empty text.
    virtual int IndexCount() const = 0;
    // The portion that holds the read position (-1 at the very start); Default when no file is open.
    virtual int CurrentIndex(int Default) const = 0;
    // Jumps to the end of portion Index and reports the portion's text to the owning window.
    virtual void GoToIndex(int Index) = 0;
    // Searches Text (Windows-1251 bytes) from the read position, or from the start when NewSearch
    // is set; NewSearch is cleared as the search starts. Returns the portion that holds the hit,
    // or the last portion when there is none. NewSearch and EndReached are set when nothing was
    // found or the hit lies in the last chunk.
    virtual int FindText(const QByteArray& Text, bool& NewSearch, bool& EndReached) = 0;
};

}
