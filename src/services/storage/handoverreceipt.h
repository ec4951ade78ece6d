#pragma once

#include <QByteArray>

// The receipt a reading program gives for a handed-over text it has read. A program that hands a
// text over and waits for it (handoff/handover.h) starts the reading program with one end of a
// socket pair of its own and names it in the environment variable kHandOverReceiptVariable as
// "<descriptor>:<process id of the waiting program>". Only the processes that inherited that end
// can answer on it, so nothing another program does to the hand-over file counts as a read.

namespace lintora::services {

inline constexpr const char* kHandOverReceiptVariable = "LINTORA_HANDOVER_RECEIPT";

// The variable's value for the end `descriptor` of a pair made by process `waiter`.
QByteArray handOverReceiptValue(int descriptor, qint64 waiter);

// Takes the receipt channel this process was started with, if any: the descriptor counts only
// when it is a socket whose peer is the named process of this user. It is kept from the programs
// this one starts, and the variable is removed. Call once, at the start, before other threads
// exist. True when a channel was taken.
bool TakeHandOverReceipt();

// Tells the waiting program that its hand-over file has been read (by this program, or by the
// running copy that took the word from it), and closes the channel: only the first call sends.
// Nothing without a channel. Never blocks; a waiter that is gone costs nothing (no SIGPIPE).
void SendHandOverReceipt();

}
