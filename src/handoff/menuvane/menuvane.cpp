#include "handoff/menuvane/menuvane.h"

#include "handoff/menuvane/application.h"
#include "handoff/menuvane/menuvaneregistration.h"
#include "handoff/menuvane/menuvaneserver.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace lintora::handoff {

namespace {
constexpr std::chrono::milliseconds kLife{1000};
// Long enough for a large call already on its way to this copy, on a busy bus, to arrive.
constexpr std::chrono::milliseconds kLinger{5000};

int serve(QCoreApplication& app)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 0;
    TApplication object(::geteuid(), QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                    QStringLiteral("menuvane-asking")));
    MenuvaneServer server(bus, &object, kLife, kLinger);
    QObject::connect(&server, &MenuvaneServer::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    const MenuvaneServer::Outcome outcome = server.start();
    // Also without the name: the calls taken before the bus answered are answered before the end.
    if (!server.hasEnded())
        app.exec();
    return outcome == MenuvaneServer::Outcome::Failed ? 1 : 0;
}
}

int MenuvaneMain(QCoreApplication& app)
{
    const QString self = QCoreApplication::applicationFilePath();
    switch (menuvaneStartMode(app.arguments().mid(1))) {
    case MenuvaneStartMode::RegServer: {
        QString error;
        if (registerMenuvane(self, &error))
            return 0;
        std::fprintf(stderr, "menuvane: cannot register: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    case MenuvaneStartMode::UnregServer:
        unregisterMenuvane();
        return 0;
    case MenuvaneStartMode::Serve:
        registerMenuvane(self);
        return serve(app);
    }
    return 0;
}

}
