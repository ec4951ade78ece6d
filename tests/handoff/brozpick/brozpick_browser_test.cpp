// brozpick on the browsers people use: Debian's Chromium and Firefox ESR with their accessibility
// on, each on the test's own X display and session bus with the accessibility bus, showing small
// pages of our own. For each page and mode: the words handed over, each once, in page order,
// none glued to its neighbour, the same from both browsers.
#include "brozpickrun.h"
#include "platform/codepage.h"
#include "realbrowser.h"
#include "testutil.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>

using lintora::test::kEarlier;
using lintora::test::readBytes;
using lintora::test::RealBrowser;
using lintora::test::waitUntilReads;
using Kind = RealBrowser::Kind;

namespace {

struct PageCase {
    const char* page;        // in fixtures/browser; its script focuses and selects
    const char* title;       // the title its script sets when it has run
    const char* doubleClick; // the word a user double-clicks before reading, if any
    const char* words[3];    // handed over in modes 1 to 3, separated by blanks
};

const PageCase kPages[] = {
    {"inline.html", "Inline ready", nullptr,
     {"Inline words Start of a sentence with a link inside and bold words here. Закрывающий абзац.",
      "Start of a sentence with a link inside and bold words here.", "sentence with a link inside and bold"}},
    {"list.html", "List ready", nullptr,
     {"• First item • Second item here After the list.", "• First item • Second item here", "item • Second"}},
    {"table.html", "Table ready", nullptr,
     {"Имя Возраст Анна 30 Под таблицей.", "Имя Возраст Анна 30", "Имя Возраст Анна 30 Под таблицей."}},
    // The password field has the focus and its text is selected: neither is ever read.
    {"form.html", "Form ready", nullptr, {"Логин Пароль После формы.", "", ""}},
    // Nothing has the focus but the page itself.
    {"paragraphs.html", "Paragraphs ready", nullptr,
     {"First paragraph with a link in it. Second paragraph bold end. Third paragraph.",
      "First paragraph with a link in it. Second paragraph bold end. Third paragraph.",
      "paragraph with a link in it. Second paragraph bo"}},
    {"word.html", "Word ready", "Second",
     {"First words here. Alpha Second Gamma", "First words here. Alpha Second Gamma", "Second"}},
    // All selected; what lies deeper than brozpick reads is left out, the rest is handed over.
    {"deep.html", "Deep ready", nullptr,
     {"Top words. After the nesting.", "Top words. After the nesting.", "Top words. After the nesting."}},
};

const char* const kModes[] = {"whole page", "focused element", "selection"};

// The words of a text, one blank between each two.
std::string words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(QLatin1Char(' ')).toStdString();
}

class OnTheBrowsersPeopleUse : public lintora::test::BrozpickTest, public ::testing::WithParamInterface<Kind> {
protected:
    // readThroughBrozpick, run again when nothing was handed over: brozpick gives up on a bus or
    // browser that takes longer than a second to answer a call, and on a loaded machine of two
    // cores that now and then happens. Three runs at most.
    QByteArray readPatiently(int mode)
    {
        for (int run = 1; run <= 3; ++run) {
            lintora::test::Brozpick brozpick;
            const bool wentWell = brozpick.readsAndEnds(mode);
            const QByteArray handedOver = readBytes(file);
            if (wentWell && handedOver != kEarlier)
                return handedOver;
            std::printf("run %d of mode %d handed nothing over: the bus or browser was slow to answer\n", run, mode);
        }
        ADD_FAILURE() << "nothing handed over in three runs";
        return kEarlier;
    }
};

}

namespace lintora::test {

// The browser's name in the test's description.
void PrintTo(RealBrowser::Kind kind, std::ostream* out)
{
    *out << RealBrowser::name(kind).toStdString();
}

}

TEST_P(OnTheBrowsersPeopleUse, EachModeHandsEveryWordOverOnceInPageOrder)
{
    ASSERT_TRUE(lintora::test::turnAccessibilityOn());
    RealBrowser browser(GetParam());
    const QString name = RealBrowser::name(GetParam());
    // The table of what was handed over, printed however the test ends.
    struct Table {
        QStringList rows;
        ~Table() { std::printf("browser | page | mode | words handed over\n%s\n", rows.join(QLatin1Char('\n')).toUtf8().constData()); }
    } table;
    int starts = 0;
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(browser.open(lintora::test::fixture(LINTORA_FIXTURES_DIR, QStringLiteral("browser/") + QString::fromLatin1(c.page))));
        ASSERT_EQ(browser.waitForTitle(QString::fromLatin1(c.title)), QString::fromLatin1(c.title));
        const QString firstWord = QString::fromUtf8(c.words[0]).section(QLatin1Char(' '), 0, 0);
        ASSERT_TRUE(waitUntilReads(1, firstWord));
        if (c.doubleClick) {
            ASSERT_TRUE(browser.doubleClickWord(QString::fromLatin1(c.doubleClick)));
            ASSERT_TRUE(waitUntilReads(3, QString::fromLatin1(c.doubleClick)));
        }
        for (int mode = 1; mode <= 3; ++mode) {
            SCOPED_TRACE(kModes[mode - 1]);
            // The user comes back from the last run's window to the browser and starts brozpick
            // once the page is there again.
            ASSERT_TRUE(browser.focus());
            ASSERT_TRUE(waitUntilReads(mode, QString()));
            ASSERT_TRUE(lintora::test::writeBytes(file, kEarlier));
            const QByteArray handedOver = readPatiently(mode);
            ASSERT_EQ(program->waitForStarts(++starts).count(QStringLiteral("done")), starts) << "handed over";
            EXPECT_TRUE(handedOver.endsWith("\r\n"));
            const std::string got = words(lintora::platform::fromCp1251(handedOver));
            EXPECT_EQ(got, words(QString::fromUtf8(c.words[mode - 1])));
            table.rows += QStringLiteral("%1 | %2 | %3 | %4").arg(name, QString::fromLatin1(c.page), QString::fromLatin1(kModes[mode - 1]),
                                                              QString::fromStdString(got));
        }
    }
    // Last, the same browser stopped: nothing is handed over and the window closes all the same.
    ASSERT_TRUE(lintora::test::writeBytes(file, kEarlier));
    ::kill(pid_t(browser.pid()), SIGSTOP);
    EXPECT_EQ(readThroughBrozpick(1), kEarlier) << "stopped browser";
    EXPECT_EQ(program->record().count(QStringLiteral("done")), starts);
}

INSTANTIATE_TEST_SUITE_P(Browsers, OnTheBrowsersPeopleUse, ::testing::Values(Kind::Chromium, Kind::Firefox),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Chromium ? std::string("Chromium") : std::string("FirefoxEsr");
                         });
