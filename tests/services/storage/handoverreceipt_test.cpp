#include "services/storage/handoverreceipt.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace lintora::services;

namespace {

// Something to read (or the end) waits on the descriptor.
bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

}

// Only a socket pair of the named waiter counts, so a wrong or stale value never writes into a
// descriptor that means something else; the waiter's own gets one receipt, then its end.
TEST(HandOverReceipt, OnlyThePairOfTheNamedWaiterGetsTheReceipt)
{
    int pair[2];
    int pipeEnds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    const struct {
        const char* what;
        QByteArray value;
        int peer; // the other end, which must stay silent; -1 for none
    } refused[] = {
        {"a pair of another process", handOverReceiptValue(pair[1], ::getppid()), pair[0]},
        {"a pipe", handOverReceiptValue(pipeEnds[1], ::getpid()), pipeEnds[0]},
        {"no process named", QByteArray::number(pair[1]), pair[0]},
        {"no number", QByteArrayLiteral("x:1"), -1},
        {"a descriptor not open", handOverReceiptValue(999, ::getpid()), -1},
        {"empty", QByteArray(), -1},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        qputenv(kHandOverReceiptVariable, c.value);
        EXPECT_FALSE(TakeHandOverReceipt());
        EXPECT_FALSE(qEnvironmentVariableIsSet(kHandOverReceiptVariable));
        SendHandOverReceipt();
        if (c.peer >= 0) {
            EXPECT_FALSE(readable(c.peer));
        }
    }

    qputenv(kHandOverReceiptVariable, handOverReceiptValue(pair[1], ::getpid()));
    ASSERT_TRUE(TakeHandOverReceipt());
    EXPECT_FALSE(qEnvironmentVariableIsSet(kHandOverReceiptVariable));
    EXPECT_EQ(::fcntl(pair[1], F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "a program this one starts would hold it";
    SendHandOverReceipt();
    SendHandOverReceipt();
    char bytes[8];
    EXPECT_EQ(::recv(pair[0], bytes, sizeof bytes, MSG_DONTWAIT), 1);
    EXPECT_EQ(::recv(pair[0], bytes, sizeof bytes, MSG_DONTWAIT), 0) << "the channel ends after the receipt";
    ::close(pair[0]);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}
