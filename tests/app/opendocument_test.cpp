// Opening documents in the main window: what opens, what is refused with a message, and what the
// refusal leaves open.
#include "apptestkit.h"
#include "testutil.h"
#include "ui_tmflintora.h"

#include "app/tmflintora.h"
#include "services/storage/readsys.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lintora::test;

namespace {

// Answers the next message box with OK and keeps its text.
class MessageCatcher {
public:
    // A message box runs its own modal event loop. This timer fires inside that loop every 20 ms,
    // keeps the box's text and accepts it, so the call that opened the box can return.
    MessageCatcher()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_texts << box->text();
                box->accept();
            }
        });
        m_timer.start();
    }
    const QStringList& texts() const { return m_texts; }

private:
    QTimer m_timer;
    QStringList m_texts;
};

// A second file opened while a first text is open. opens says whether OpenDocument must succeed.
// message is the start of the one box expected on refusal, and the path follows it after a space.
struct OpenCase {
    const char* name;
    QByteArray content; // empty with makeFile false: no file at all
    bool makeFile;
    bool opens;
    const char* message;
};

TEST(OpenDocument, OpensTextsAndRefusesWhatItCannotReadLeavingTheOpenTextAlone)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString first = docs.filePath(QStringLiteral("first.txt"));
    put(first, "first  text.\r\n");

    // The .txt extension is matched in any case. A .pdf and a name with no extension are refused
    // by type. A missing file, and a folder named as a .txt file, are refused as unreadable.
    const OpenCase cases[] = {
        {"f.tXt", "a  b\r\n\r\nc.\r\n", true, true, nullptr},
        {"UPPER.TXT", "a  b\r\n\r\nc.\r\n", true, true, nullptr},
        {"g.pdf", "%PDF-1.4", true, false, "Программа не читает файлы этого типа:"},
        {"h", "plain", true, false, "Программа не читает файлы этого типа:"},
        {"missing.txt", {}, false, false, "Файл не найден или не читается:"},
        {"folder.txt", {}, true, false, "Файл не найден или не читается:"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMFLintora w(true);
        MessageCatcher catcher;
        ASSERT_TRUE(w.Controller().OpenDocument(first));
        const QString doc = docs.filePath(QString::fromUtf8(c.name));
        // The folder case needs a directory under the .txt name, not a file.
        if (c.makeFile && QByteArray(c.name) == "folder.txt")
            QDir().mkpath(doc);
        else if (c.makeFile)
            put(doc, c.content);
        // The buffer as the first text left it, so a refusal can be shown to leave the buffer
        // untouched.
        const QByteArray bufferBefore = readBytes(GetReadBufferPath(QStringLiteral("t")));

        EXPECT_EQ(w.Controller().OpenDocument(doc), c.opens);
        QApplication::processEvents();
        TReadTextFile& source = w.Controller().ReadTextFile1();
        if (c.opens) {
            EXPECT_TRUE(catcher.texts().isEmpty());
            // The opened text reaches the buffer with its runs of spaces made single and its blank
            // line dropped: "a  b\r\n\r\nc.\r\n" becomes "a b\r\nc.\r\n".
            EXPECT_EQ(readBytes(GetReadBufferPath(QStringLiteral("t"))), QByteArray("a b\r\nc.\r\n"));
            EXPECT_EQ(source.FileNameDoc(), doc);
            EXPECT_TRUE(w.form().LCaption->text().contains(QFileInfo(doc).completeBaseName()));
        } else {
            ASSERT_EQ(catcher.texts().size(), 1);
            EXPECT_EQ(catcher.texts().constFirst(), QString::fromUtf8(c.message) + QLatin1Char(' ') + doc);
            // A refusal leaves the first document open and named as before.
            EXPECT_EQ(source.FileNameDoc(), first);
            EXPECT_TRUE(source.OpenedFile());
            EXPECT_EQ(readBytes(GetReadBufferPath(QStringLiteral("t"))), bufferBefore);
        }
    }
}

}
