/*
 * Tests three parts of the application layer. LintoraApplication must catch an EInOutError thrown
 * from an event handler, pass its message to the error presenter and keep dispatching.
 * installToolkitTranslations must replace the toolkit's own translations for each locale. A
 * non-native QFileDialog set up with followDefaultLocale must show type, size and date in the
 * chosen language and size its columns to fit. All tests share the process-wide qApp and its
 * installed translations, so each one restores what it changed.
 */
#include "platform/application.h"
#include "platform/ioerror.h"
#include "platform/filedialoglocale.h"
#include "platform/toolkittranslations.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace lintora::platform;

namespace {
// Runs the event loop until done() holds, at most 20 seconds.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // Events are processed in slices of at most 50 ms, so done() is rechecked often until the 20 s
    // limit.
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

class Thrower : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            ++handled;
            // The presenter is expected to receive this message text.
            throw EInOutError(5, QStringLiteral("Access denied"));
        }
        return QObject::event(e);
    }
};
}

TEST(Application, IoErrorFromAHandlerIsShownAndTheLoopGoesOn)
{
    // The test depends on the process's application object being a LintoraApplication.
    ASSERT_NE(qobject_cast<LintoraApplication*>(qApp), nullptr);
    QStringList shown;
    // The presenter collects messages instead of showing them.
    LintoraApplication::setErrorPresenter([&](const QString& m) { shown << m; });
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // A second event checks that dispatching continues after the first handler threw.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool loopWentOn = false;
    // A zero timer queued after the events shows that the loop went on past both throws.
    QTimer::singleShot(0, [&] { loopWentOn = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(thrower.handled, 2);
    EXPECT_TRUE(loopWentOn);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Access denied"), QStringLiteral("Access denied")}));
    // The presenter lambda captures the local list by reference, so it is cleared before that list
    // goes out of scope.
    LintoraApplication::setErrorPresenter({});
}

TEST(ToolkitTranslations, EachLanguageReplacesTheOneBefore)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    // Precondition: no translation is installed yet, so the toolkit still says "Cancel".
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
        // A non-null answer means translations were found; Esperanto has none and answers null.
        EXPECT_EQ(installToolkitTranslations(c.locale) != nullptr, c.found);
        // After Esperanto, the text is English again, which shows that the Russian translation
        // installed before it was removed.
        EXPECT_EQ(cancel(), QString::fromUtf8(c.cancel));
    }
}

// Under a desktop locale of another language (the test runs with the C locale), the toolkit's file
// dialog shows types, sizes and dates in the interface language, as its captions.
TEST(ToolkitTranslations, TheFileDialogShowsTypesSizesAndDatesInTheInterfaceLanguage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QFile file(folder.filePath(QStringLiteral("a.txt")));
    // The 3000-byte size is formatted by the locale and compared below with both the locale's form
    // and the C locale's form.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(3000, 'x')) == 3000);
    file.close();
    // The time is read back from the file system so that the expected date text matches what the
    // dialog shows.
    const QDateTime when = QFileInfo(file).lastModified();
    for (const QLocale::Language language : {QLocale::Russian, QLocale::Bulgarian}) {
        const QLocale locale(language);
        SCOPED_TRACE(locale.name().toStdString());
        installToolkitTranslations(locale);
        QFileDialog dialog(nullptr, QString(), folder.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        followDefaultLocale(dialog);
        // The dialog's own file model supplies the source indexes, which are mapped through its
        // proxy to the rows shown.
        auto* files = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        const QAbstractItemModel* shown = dialog.proxyModel();
        ASSERT_NE(shown, nullptr);
        const auto row = [&](const char* name) {
            return dialog.proxyModel()->mapFromSource(files->index(folder.filePath(QString::fromLatin1(name))));
        };
        // The file model fills in asynchronously, so the test waits until both entries have rows.
        ASSERT_TRUE(waitFor([&] { return row("a.txt").isValid() && row("sub").isValid(); }));
        const auto cell = [&](const char* name, int column) { return shown->data(row(name).siblingAtColumn(column)).toString(); };
        EXPECT_EQ(cell("sub", 2), QString::fromUtf8("Папка"));
        EXPECT_EQ(cell("a.txt", 1), locale.formattedDataSize(3000));
        EXPECT_NE(cell("a.txt", 1), QLocale::c().formattedDataSize(3000));
        EXPECT_EQ(cell("a.txt", 3), locale.toString(when, QLocale::ShortFormat));
        EXPECT_NE(cell("a.txt", 2), QStringLiteral("plain text document"));

        // The size and date columns hold their texts whole at any width; the type column takes at
        // most a third of the list, and holds the types whole once the dialog is wide enough. The
        // name column takes what is left.
        dialog.show();
        auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        const QFontMetrics metrics(details->font());
        const auto whole = [&](const char* name, int column) {
            // A column counts as holding its text whole only with more than 4 pixels to spare.
            return details->columnWidth(column) > metrics.horizontalAdvance(cell(name, column)) + 4;
        };
        const int narrow = dialog.width();
        // The dialog is checked at its first width and again 600 pixels wider.
        for (const int width : {narrow, narrow + 600}) {
            SCOPED_TRACE(width);
            dialog.resize(width, dialog.height());
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents(); // the columns follow the view's new size
            for (const char* name : {"a.txt", "sub"}) {
                SCOPED_TRACE(name);
                EXPECT_TRUE(whole(name, 1));
                EXPECT_TRUE(whole(name, 3));
                // The +1 allows for rounding when taking a third of the viewport.
                EXPECT_LE(details->columnWidth(2), details->viewport()->width() / 3 + 1);
                if (width > narrow) {
                    EXPECT_TRUE(whole(name, 2));
                }
            }
            // The name column must keep more than a fifth of the viewport.
            EXPECT_GT(details->columnWidth(0), details->viewport()->width() / 5);
        }
    }
    // Resets to the C locale, which has no translations, so later tests see the toolkit's English
    // texts again.
    installToolkitTranslations(QLocale::c());
}
