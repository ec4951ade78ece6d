// The folder chooser of the copy command: a real folder dialog, driven as a user drives it, that
// must not hand back a folder outside its root.
#include "folderchooser.h"
#include "modalhelper.h"
#include "services/fileops/copyfolder.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Paths in test messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using lintora::services::chooseFolderUnder;
using lintora::services::isFolderUnder;
using lintora::test::chooseFolderIn;

// The cases mix lexical and real locations: "inner/.." resolves back to the root, "/../rootless"
// starts with the root's text but lands beside it, and "rootless" shares the root's name as a
// prefix, so a plain text-prefix check would get them wrong. A missing folder and an empty path
// both count as not under.
TEST(CopyFolder, APathIsUnderItsRootOnlyWhereItReallyLies)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root + QStringLiteral("/inner"));
    QDir().mkpath(dir.filePath(QStringLiteral("rootless")));
    const struct {
        QString path;
        bool under;
    } cases[] = {
        {root, true},
        {root + QStringLiteral("/inner"), true},
        {root + QStringLiteral("/inner/.."), true},
        {root + QStringLiteral("/../rootless"), false},
        {dir.filePath(QStringLiteral("rootless")), false},
        {root + QStringLiteral("/missing"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isFolderUnder(c.path, root), c.under) << c.path.toStdString();
    }
}

TEST(CopyFolder, TheDialogShowsItsCaptionAndNeverHandsBackAFolderOutsideItsRoot)
{
    QTemporaryDir dir;
    // canonicalPath resolves any links in the temporary folder's path, so these strings can be
    // compared directly with the absolutePath the dialog reports.
    const QString root = QDir(dir.path()).canonicalPath() + QStringLiteral("/personal");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/inner")));
    const QString outside = QDir(dir.path()).canonicalPath() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString inner = root + QStringLiteral("/inner");
    const QString caption = QString::fromUtf8("Выберите папку, в которую следует скопировать файлы");

    // A choice that is refused or cancelled must leave the caller's folder as it was. When the
    // starting folder lies outside the root, the dialog must open at the root instead.
    const struct {
        const char* name;
        QString lastFolder; // where the chooser is asked to start
        QString shownFirst;
        std::function<void(QFileDialog*)> act;
        bool chosen;
        QString folder; // what the caller's folder holds afterwards
    } cases[] = {
        {"the parent button leads out: back at the root, which is chosen", QString(), root,
         [&](QFileDialog* d) {
             // Going up from the root must not leave it. The dialog stays at the root, and Open
             // then picks the root itself.
             d->findChild<QToolButton*>(QStringLiteral("toParentButton"))->click();
             EXPECT_EQ(d->directory().absolutePath(), root);
             d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open)->click();
         },
         true, root},
        {"a folder outside typed and chosen: nothing", inner, inner,
         [&](QFileDialog* d) { chooseFolderIn(*d, outside); }, false, inner},
        {"a folder inside typed and chosen", outside, root, [&](QFileDialog* d) { chooseFolderIn(*d, inner); }, true,
         inner},
        {"cancelled", inner, inner, [](QFileDialog* d) { d->reject(); }, false, inner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString folder = c.lastFolder;
        bool shown = false;
        // The callback runs while the dialog is shown modally. It checks the caption and the
        // starting folder, then performs the case's actions.
        whenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            EXPECT_EQ(dialog->windowTitle(), caption);
            EXPECT_EQ(dialog->directory().absolutePath(), c.shownFirst);
            c.act(dialog);
            // Rejecting a dialog that is still open keeps a case whose actions did not close it
            // from blocking chooseFolderUnder.
            if (dialog->isVisible())
                dialog->reject();
        });
        // The folder is passed by reference and must change only when the call returns true.
        EXPECT_EQ(chooseFolderUnder(nullptr, caption, root, folder), c.chosen);
        EXPECT_TRUE(shown);
        EXPECT_EQ(folder, c.folder);
    }
}
