#include "platform/application.h"
#include "platform/ioerror.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace lintora::platform;

namespace {
class Thrower : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            ++handled;
            throw EInOutError(5, QStringLiteral("Access denied"));
        }
        return QObject::event(e);
    }
};
}

TEST(Application, IoErrorFromAHandlerIsShownAndTheLoopGoesOn)
{
    ASSERT_NE(qobject_cast<LintoraApplication*>(qApp), nullptr);
    QStringList shown;
    LintoraApplication::setErrorPresenter([&](const QString& m) { shown << m; });
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool loopWentOn = false;
    QTimer::singleShot(0, [&] { loopWentOn = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(thrower.handled, 2);
    EXPECT_TRUE(loopWentOn);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Access denied"), QStringLiteral("Access denied")}));
    LintoraApplication::setErrorPresenter({});
}

TEST(Application, TheToolkitsDialogsSpeakTheDesktopsLanguage)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_EQ(cancel(), QStringLiteral("Cancel"));
    struct Case {
        const char* locale;
        const char* cancel;
    } cases[] = {{"ru_RU", "Отмена"}, {"bg_BG", "Отказ"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QTranslator* t = LintoraApplication::installToolkitTranslations(QLocale(QString::fromLatin1(c.locale)));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(cancel(), QString::fromUtf8(c.cancel));
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    // A language the toolkit has no translations for changes nothing.
    EXPECT_EQ(LintoraApplication::installToolkitTranslations(QLocale(QLocale::Esperanto)), nullptr);
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}
