#include "platform/application.h"
#include "platform/ioerror.h"
#include "platform/toolkittranslations.h"

#include <QCoreApplication>
#include <QTimer>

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

TEST(ToolkitTranslations, EachLanguageReplacesTheOneBefore)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_EQ(cancel(), QStringLiteral("Cancel"));
    // Each language replaces the one before; one the toolkit has no translations for leaves it
    // speaking English.
    struct Case {
        QLocale locale;
        bool found;
        const char* cancel;
    } cases[] = {{QLocale(QLocale::Russian), true, "Отмена"},
                 {QLocale(QLocale::Bulgarian), true, "Отказ"},
                 {QLocale(QLocale::Russian), true, "Отмена"},
                 {QLocale(QLocale::Esperanto), false, "Cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(installToolkitTranslations(c.locale) != nullptr, c.found);
        EXPECT_EQ(cancel(), QString::fromUtf8(c.cancel));
    }
}
