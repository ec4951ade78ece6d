/*
 * Tests postWindowMessage and deliverPostedMessage. A posted message waits in the event queue
 * until the loop runs, and the receiver's event() passes it to handleMessage, which records it.
 * Messages must arrive in posting order, also inside a nested loop, and never reach a receiver
 * deleted before delivery.
 */
#include "platform/copies/windowmessage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace lintora::platform;

namespace {

struct Seen {
    quint32 msg;
    WPARAM w;
    LPARAM l;
    bool operator==(const Seen&) const = default;
};

class Receiver : public QObject, public WindowMessageReceiver {
public:
    std::vector<Seen> seen;
    // Points at the receiver's own list by default; the deletion test points two receivers at one
    // shared log.
    std::vector<Seen>* log = &seen;

    LRESULT handleMessage(quint32 msg, WPARAM w, LPARAM l) override
    {
        log->push_back({msg, w, l});
        return 0;
    }

    // deliverPostedMessage consumes the event when it carries a posted message; every other event
    // goes on to QObject.
    bool event(QEvent* e) override { return deliverPostedMessage(e, *this) || QObject::event(e); }
};

}

TEST(PostedMessage, ArrivesLaterInOrderWithItsParameters)
{
    Receiver window;
    postWindowMessage(&window, WM_USER + 2, 1000, 0);
    postWindowMessage(&window, WM_USER + 3, 1000, -7);
    EXPECT_TRUE(window.seen.empty()) << "posting returns before the message is handled";
    QCoreApplication::processEvents();
    // WM_USER + 2 and WM_USER + 3 arrive as 0x402 and 0x403, with the negative lParam kept.
    const std::vector<Seen> expected = {{0x402, 1000, 0}, {0x403, 1000, -7}};
    EXPECT_EQ(window.seen, expected);
}

TEST(PostedMessage, IsHandledByANestedModalLoop)
{
    Receiver window;
    QEventLoop modal;
    // The post and the quit are both queued from inside the nested loop, so only that loop can
    // deliver the message.
    QTimer::singleShot(0, &modal, [&] {
        postWindowMessage(&window, 0x403, 1000, 0);
        QTimer::singleShot(0, &modal, &QEventLoop::quit);
    });
    modal.exec();
    ASSERT_EQ(window.seen.size(), 1u);
    EXPECT_EQ(window.seen[0].msg, 0x403u);
}

TEST(PostedMessage, WindowGoneBeforeDeliveryReceivesNothing)
{
    // Both windows write into one log: a message handed to the window that is gone, or handled
    // while posting, would show there.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    std::vector<Seen> log;
    auto* gone = new Receiver;
    gone->log = &log;
    Receiver stays;
    stays.log = &log;
    postWindowMessage(gone, 0x402, 1000, 1);
    postWindowMessage(nullptr, 0x402, 1000, 2); // no window at all: dropped without a word
    postWindowMessage(&stays, 0x403, 1000, 3);
    delete gone;
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    const std::vector<Seen> expected = {{0x403, 1000, 3}};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('|')).toStdString();
}
