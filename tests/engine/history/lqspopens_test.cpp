/*
 * Tests the window listing earlier-read texts, the launcher that returns the user's choice from
 * it, and the helper that shortens document paths for the list. The fixture fills a history with
 * four documents. Labels are located by their pixel rows: a name at row*80+10, then four grey
 * detail lines every 15 pixels from row*80+25. The launcher test arranges its clicks with
 * whenShown before ShowOpenedTextsList runs the modal window, then checks the values written back
 * through its reference arguments.
 */
#include "engine/history/lqspopens.h"
#include "guitestutil.h"
#include "platform/codepage.h"

#include <QMenu>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cstring>

using lintora::test::leftClick;
using lintora::test::whenShown;

namespace {

// One history entry; duration is a fraction of a day, so 0.5 / 24 is half an hour.
struct Doc {
    const char* name;
    int32_t position;
    int32_t length;
    TTime duration;
};

// Entry 0 is the first document here.
const Doc kDocs[] = {
    {"/home/u/Книги/Война.txt", 1500, 90000, 0.5 / 24},
    {"C:\\Тексты\\Мир.txt", 20, 300, 0},
    {"/t/a.b.txt", 7, 8, 1.0 / 86400},
    {"/t/noext", 0, 0, 0},
};

class OpenedTextsList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Inserted from the last document to the first so that row b lists kDocs[b], as the tests
        // expect.
        for (int i = 3; i >= 0; --i) {
            TTextHistoryEntry e{};
            lintora::engine::setEntryDocName(e, QString::fromUtf8(kDocs[i].name));
            e.Position = kDocs[i].position;
            e.TextLength = kDocs[i].length;
            e.ReadDuration = kDocs[i].duration;
            // Each entry is dated 10:00 on December 1+i, so every row's date text differs.
            e.ReadDateTime = lintora::platform::encodeDateTime(2023, 12, 1 + i, 10, 0, 0);
            history.InsertEntry(e);
        }
    }
    // Only direct children of the scroll area's content widget count, so nested labels are not
    // picked up.
    static std::vector<QLabel*> labels(const TLqSpOpens_& w)
    {
        std::vector<QLabel*> result;
        for (QLabel* l : w.ScrollBox1()->widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            result.push_back(l);
        return result;
    }
    // Returns the TMyLabel at the name row's y; row 3 gives 250. Returns null when no such label
    // exists.
    static TMyLabel* nameLabel(const TLqSpOpens_& w, int row)
    {
        for (QLabel* l : labels(w))
            if (auto* m = qobject_cast<TMyLabel*>(l); m && m->y() == row * 80 + 10)
                return m;
        return nullptr;
    }

    TPropertyTextFile history;
};

}

TEST_F(OpenedTextsList, ListsEachEntryInItsRow)
{
    // Wraps each text in brackets, so the test sees which texts go through the translation
    // function.
    const auto mark = [](const QString& s) { return QStringLiteral("[") + s + QStringLiteral("]"); };
    TLqSpOpens_ w(nullptr, mark);
    w.SetPropertyTextFile(&history);
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("[Список открытых ранее текстов]"));
    EXPECT_EQ(w.N24()->text(), QString::fromUtf8("[Продолжить чтение]"));
    EXPECT_EQ(w.PopupOpenOld()->defaultAction(), w.N24());
    EXPECT_EQ(w.size(), QSize(414, 449));
    // 20 labels are 4 rows of one name label and four detail labels each.
    ASSERT_EQ(labels(w).size(), 20u);

    const char* listed[] = {"Война", "Мир", "a.b", "noext"};
    for (int b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        TMyLabel* name = nameLabel(w, b);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QString::fromUtf8(listed[b]));
        EXPECT_EQ(name->x(), 10);
        EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_EQ(name->DocName, QString::fromUtf8(kDocs[b].name));
        const QString details[4] = {
            QString::fromUtf8("[Дата и время чтения:] ")
                + DateTimeToStr(lintora::platform::encodeDateTime(2023, 12, 1 + b, 10, 0, 0)),
            QString::fromUtf8("[Объем текста  (зн):] ") + QString::number(kDocs[b].length),
            QString::fromUtf8("[Прочитано текста  (зн):] ") + QString::number(kDocs[b].position),
            QString::fromUtf8("[Продолжительность чтения:] ") + TimeToStr(kDocs[b].duration),
        };
        for (int i = 0; i < 4; ++i) {
            const auto all = labels(w);
            // Row 1's third detail line, for example, is at 80 + 25 + 30 = 135.
            const int top = b * 80 + 25 + 15 * i;
            const auto it = std::find_if(all.begin(), all.end(), [&](QLabel* l) { return l->y() == top; });
            ASSERT_NE(it, all.end()) << top;
            EXPECT_EQ((*it)->text(), details[i]);
            EXPECT_EQ((*it)->x(), 10);
            EXPECT_EQ((*it)->palette().color(QPalette::WindowText), QColor(128, 128, 128));
        }
    }
    // Entry 3 as in the layout: its name at 250, details at 265 .. 310.
    EXPECT_EQ(nameLabel(w, 3)->y(), 250);
    // The scroll area reaches the last row.
    EXPECT_GE(w.ScrollBox1()->widget()->height(), 3 * 80 + 70 + 10);

    // A window made without a translation function and given an empty history must build no labels
    // at all.
    TPropertyTextFile empty;
    TLqSpOpens_ none;
    none.SetPropertyTextFile(&empty);
    none.FormShow();
    EXPECT_TRUE(labels(none).empty());
}

TEST_F(OpenedTextsList, ChoiceComesBackFromTheLauncher)
{
    // Closing without a choice writes position -1 and an empty name and leaves duration alone;
    // "N25" returns position 0 with the stored duration.
    struct Case {
        int row;
        const char* action; // "N24", "N25" or "close"
        int position;
        TTime duration;
        const char* fileName;
    } cases[] = {
        {0, "N24", 1500, 0.5 / 24, "/home/u/Книги/Война.txt"},
        {0, "N25", 0, 0.5 / 24, "/home/u/Книги/Война.txt"},
        {1, "N24", 20, 0, "C:\\Тексты\\Мир.txt"},
        {2, "close", -1, 9.0, "/t/a.b.txt"},
        {-1, "close", -1, 9.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.row));
        // Registered before the modal call below blocks. Clicking a name must open the popup menu
        // before an action is triggered.
        whenShown<TLqSpOpens_>([&](TLqSpOpens_* w) {
            if (c.row >= 0) {
                leftClick(nameLabel(*w, c.row));
                EXPECT_TRUE(w->PopupOpenOld()->isVisible());
            }
            if (std::strcmp(c.action, "N24") == 0)
                w->N24()->trigger();
            else if (std::strcmp(c.action, "N25") == 0)
                w->N25()->trigger();
            else
                w->close();
        });
        // Preset values that no case expects back, so each check shows the launcher wrote that
        // output (duration 9.0 is kept on close).
        int position = 77;
        TTime duration = 9.0;
        QString fileName = QStringLiteral("before");
        ShowOpenedTextsList(&history, position, duration, fileName);
        EXPECT_EQ(position, c.position);
        EXPECT_DOUBLE_EQ(duration, c.duration);
        EXPECT_EQ(fileName, QString::fromUtf8(c.fileName));
    }
}

// Folders are cut at the last slash or backslash of either kind, then the extension after the last
// dot. A dot in a folder name is ignored, and a name starting with a dot lists as empty.
TEST(ListedDocName, FolderAndExtensionAreCut)
{
    struct Case {
        const char* path;
        const char* listed;
    } cases[] = {
        {"C:\\Тексты\\Война.txt", "Война"},
        {"/home/u/книга.fb2.txt", "книга.fb2"},
        {"/home/u.v/README", "README"},
        {"mixed/sep\\name.rtf", "name"},
        {"/home/u/.hidden", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lintora::engine::listedDocName(QString::fromUtf8(c.path)), QString::fromUtf8(c.listed)) << c.path;
}
