// The command-line words: what a first copy makes of them and what a second copy forwards.
#include "app/start/startword.h"
#include "services/conversion/textfiles.h"
#include "services/storage/lqzreg.h"
#include "platform/files/registry.h"

#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lintora::app;

namespace {

// One row of the table: the arguments, then what startedByHelper, startDocumentFor and
// forwardedMessage must give for the word parsed from them.
struct WordCase {
    const char* name;
    QStringList args;
    bool startedByHelper;
    QString startDocument;
    quint32 forwarded;
};

}

TEST(StartWords, DecideTheStartOfBothCopies)
{
    // handed is what the reader returns. Only the file-name word passes it through as the start
    // document; the other words either give a fixed document or none.
    const QString handed = QStringLiteral("/home/u/books/Война.txt");
    const WordCase cases[] = {
        {"file name", {QStringLiteral("FileNameInClipboard")}, true, handed, 0x466},
        {"handed text", {QStringLiteral("SelectTextInClipboard")}, true, QStringLiteral("@"), 0x465},
        {"other letter case is no word", {QStringLiteral("selecttextinclipboard")}, false, QString(), 0},
        {"two arguments, the first a word", {QStringLiteral("TempTextInFile"), QStringLiteral("x")}, false, QString(), 0},
        {"prepared buffer", {QStringLiteral("TempTextInFile")}, true, QStringLiteral("#TempTextInFile"), 0},
        {"language test", {QStringLiteral("test")}, false, QString(), 0},
        {"no argument", {}, false, QString(), 0},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The letter-case and two-argument rows give None, like no argument at all, so only a
        // single argument matching a word exactly counts.
        const StartWord word = startWordOf(c.args);
        EXPECT_EQ(startedByHelper(word), c.startedByHelper);
        EXPECT_EQ(startDocumentFor(word, [&] { return handed; }), c.startDocument);
        EXPECT_EQ(forwardedMessage(word), c.forwarded);
    }
}

TEST(StartWords, TheHandOverFileIsReadOnlyForTheFileNameWord)
{
    int reads = 0;
    const auto reader = [&reads] {
        ++reads;
        return QStringLiteral("x.txt");
    };
    // reads counts calls to the reader. None of the other four words may call it, while
    // FileNameInClipboard returns the reader's result unchanged.
    for (StartWord w : {StartWord::None, StartWord::SelectTextInClipboard, StartWord::TempTextInFile, StartWord::Test})
        startDocumentFor(w, reader);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(startDocumentFor(StartWord::FileNameInClipboard, reader), QStringLiteral("x.txt"));
}

TEST(StartWords, AMissingHandOverFileGivesNoStartDocument)
{
    // ReadHandedFileName goes from the FileLqzBufer registry value to the file it names. A missing
    // value, a missing file and an empty file must each give an empty start document.
    const auto fromFile = [] { return ReadHandedFileName(); };
    // No registry value at all.
    EXPECT_EQ(startDocumentFor(StartWord::FileNameInClipboard, fromFile), QString());
    // A value naming a file that is not there, then an empty file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lqzbufer.txt"));
    lintora::platform::Registry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(kLintoraKey), true));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("FileLqzBufer"), path));
    EXPECT_EQ(startDocumentFor(StartWord::FileNameInClipboard, fromFile), QString());
    lintora::test::put(path, QByteArray());
    EXPECT_EQ(startDocumentFor(StartWord::FileNameInClipboard, fromFile), QString());
    // A file holding one path ended by CRLF gives that path without the line end.
    lintora::test::put(path, "/tmp/a.txt\r\n");
    EXPECT_EQ(startDocumentFor(StartWord::FileNameInClipboard, fromFile), QStringLiteral("/tmp/a.txt"));
}
