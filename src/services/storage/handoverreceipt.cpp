/*
 * Keeps the receipt channel that a waiting program handed down and answers on it once.
 * TakeHandOverReceipt parses and checks the environment value, then stores the descriptor in
 * g_channel; SendHandOverReceipt swaps it out, so only one caller sends on it and closes it.
 */
#include "services/storage/handoverreceipt.h"

#include <QList>

#include <atomic>
#include <cstdlib>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintora::services {

namespace {

// The descriptor that was taken, or -1 while none is held; it is exchanged atomically so two
// senders cannot both close it.
std::atomic<int> g_channel{-1};

// A descriptor this process was started with stands for the waiter's pair only when its peer is
// that waiter: a wrapper in between may have reused the number for something else.
bool isReceiptChannel(int fd, qint64 waiter)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == waiter
        && peer.uid == ::geteuid();
}

}

QByteArray handOverReceiptValue(int descriptor, qint64 waiter)
{
    return QByteArray::number(descriptor) + ':' + QByteArray::number(waiter);
}

bool TakeHandOverReceipt()
{
    const QByteArray value = qgetenv(kHandOverReceiptVariable);
    ::unsetenv(kHandOverReceiptVariable);
    const QList<QByteArray> parts = value.split(':');
    bool fdOk = false;
    bool pidOk = false;
    // Anything but exactly one colon, or a part that is not a number, leaves an ok flag false;
    // "5:1234" gives descriptor 5 and waiter 1234.
    const int fd = parts.size() == 2 ? parts[0].toInt(&fdOk) : -1;
    const qint64 waiter = parts.size() == 2 ? parts[1].toLongLong(&pidOk) : 0;
    if (!fdOk || !pidOk || fd < 0 || !isReceiptChannel(fd, waiter))
        return false;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // A second successful take replaces the earlier descriptor and closes it.
    const int earlier = g_channel.exchange(fd);
    if (earlier >= 0)
        ::close(earlier);
    return true;
}

void SendHandOverReceipt()
{
    const int fd = g_channel.exchange(-1);
    if (fd < 0)
        return;
    const char receipt = 'R';
    ::send(fd, &receipt, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
}

}
