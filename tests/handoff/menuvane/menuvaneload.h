#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace lintora::test {

// A load of SetText calls on menuvane through a bus where the activation file is in place. Each
// caller has a thread and a connection of its own and makes rounds of calls, one after another,
// with texts of the given sizes (bytes in Windows-1251, taken in turn). Between two rounds the
// callers wait until the copy that holds the name has given it back, then all fire at once: the
// bus starts a new copy while the old one is still there. Half of the callers are bound to the
// copy that holds the name (they ask the bus for its owner before each call and call that owner
// itself); their first call after the release goes to the old copy, as from callers that had not
// heard of the release yet, with the smallest text.
struct MenuvaneLoad {
    int callers = 8;
    int rounds = 3;
    int callsPerRound = 2;
    QList<qsizetype> sizes;
    // How long a caller waits for each answer: hand-overs follow one another, so with many large
    // texts at once the last answers come after all the others.
    int callLimitMs = 120000;
};

struct MenuvaneLoadCounts {
    int calls = 0;
    int answered = 0;            // answered with success
    QMap<QString, int> errors;   // error name: how many calls got it
    int copies = 0;              // times a copy took the name
    int toOldCopy = 0;           // calls sent to a copy after it had given the name back
    int starts = 0;              // starts of the receiving program
    int whole = 0;               // starts that found one whole text of a call, with the word
    qint64 bytes = 0;            // text bytes handed over
    QString lastFile;            // "whole" or what the hand-over file holds at the end
};

// Names a hand-over file and a receiving program in `folder` in the registry (the program records
// what it finds), runs the load against busAddress while this thread's events are handled, and
// counts once every start of the receiving program has been recorded (or a time-out has passed).
MenuvaneLoadCounts runMenuvaneLoad(const QString& busAddress, const QString& folder, const MenuvaneLoad& load);

// The counts on a few lines, for a test's or a benchmark's output.
QString describe(const MenuvaneLoadCounts& counts);

}
