// A window of another program for the real drag tests, at (700, 100), 300 x 300:
//   drag_peer_tool receive   takes any drop of URLs; prints "drop <action>" and "url <url>" lines
//   drag_peer_tool send F..  a left-button drag from it offers the files as file URLs (copy or
//                            move, as file managers do); prints "dragged <action>" when it ends
// Prints "ready" once its window is shown.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Peer : public QWidget {
public:
    QList<QUrl> toSend;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasUrls())
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        if (e->mimeData()->hasUrls())
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        e->acceptProposedAction();
        say("drop " + QByteArray::number(int(e->dropAction())));
        for (const QUrl& url : e->mimeData()->urls())
            say("url " + url.toEncoded());
    }
    void mousePressEvent(QMouseEvent* e) override { m_press = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (toSend.isEmpty() || !(e->buttons() & Qt::LeftButton) || (e->position().toPoint() - m_press).manhattanLength() < 10)
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(toSend);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        say("dragged " + QByteArray::number(int(action)));
    }

private:
    QPoint m_press;
};

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    Peer peer;
    peer.setWindowTitle(QStringLiteral("drag peer"));
    if (args.value(1) == QLatin1String("send")) {
        for (const QString& file : args.mid(2))
            peer.toSend.append(QUrl::fromLocalFile(file));
    } else {
        peer.setAcceptDrops(true);
    }
    peer.setGeometry(700, 100, 300, 300);
    peer.show();
    QMetaObject::invokeMethod(&app, [] { say("ready"); }, Qt::QueuedConnection);
    return app.exec();
}
