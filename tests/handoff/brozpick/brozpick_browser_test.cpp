// brozpick on the browsers people use: Debian's Chromium and Firefox ESR with their accessibility
// on, each on the test's own X display and session bus with the accessibility bus, showing pages
// of our own. For each page and mode: the words handed over, each once, in page order, none glued
// to its neighbour, the same from both browsers where both show the same. Selections a user makes
// with the mouse and keys are read against what the browser itself copies of them (Ctrl+C, X
// clipboard). A long page on a core kept busy is handed over whole every time, also when the pick
// is the first to ask the browser anything, and a browser stopped partway through a read gives
// nothing and a message that says so.
#include "brozpickrun.h"
#include "handoff/brozpick/accessibilitybus.h"
#include "loadedcore.h"
#include "longpage.h"
#include "pagebus.h"
#include "platform/codepage.h"
#include "realbrowser.h"
#include "testutil.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using lintora::test::kEarlier;
using lintora::test::readBytes;
using lintora::test::RealBrowser;
using lintora::test::waitUntilReads;
using Kind = RealBrowser::Kind;

namespace {

// A selection made as a user makes it, then read in mode 3.
struct Selecting {
    enum How { DoubleClick, TripleClick, DragFromBeyondEnds, SelectAll } how;
    const char* from;  // the word clicked, or the text whose line the drag starts right of
    const char* to;    // the text whose line the drag ends right of
    const char* words; // handed over; nullptr: what the browser itself copies
    const char* chromium = nullptr; // handed over in Chromium, where that differs
};

struct PageCase {
    const char* page;        // in fixtures/browser; its script focuses and selects
    const char* title;       // the title its script sets when it has run
    const char* doubleClick; // the word a user double-clicks before reading, if any
    const char* words[3];    // handed over in modes 1 to 3, separated by blanks; nullptr: not read
    std::vector<Selecting> selecting = {}; // then, one after the other
    const char* readsAs = nullptr; // what its text holds once readable; the first word by default
    const char* chromiumWhole = nullptr; // handed over in mode 1 in Chromium, where that differs
};

const PageCase kPages[] = {
    {"inline.html", "Inline ready", nullptr,
     {"Inline words Start of a sentence with a link inside and bold words here. Закрывающий абзац.",
      "Start of a sentence with a link inside and bold words here.", "sentence with a link inside and bold"}},
    // The browsers draw the bullets and copy none; a no-break space they copy as a blank.
    {"list.html", "List ready", nullptr,
     {"First item Second item here After the list. Next: Top [Index]", "First item Second item here", "item Second"},
     {{Selecting::SelectAll, nullptr, nullptr, nullptr}}},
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
    // Characters beyond U+FFFF before links and at the ends of paragraphs: each one '?'.
    {"astral.html", "Astral ready", nullptr,
     {"??? Smileys first, then FIRSTLINK and text, then SECONDLINK and paragraph end. Math ??? and a link THIRDLINK after it. Last words here.",
      "??? Smileys first, then FIRSTLINK and text, then SECONDLINK and paragraph end. Math ??? and a link THIRDLINK after it. Last words here.",
      nullptr},
     {{Selecting::TripleClick, "Smileys", nullptr, nullptr}, {Selecting::TripleClick, "Last", nullptr, nullptr}},
     "Smileys"},
    // Selections that start at the end of a block hold nothing of it.
    {"blocks.html", "Blocks ready", nullptr,
     {"Heading One Here First paragraph alpha beta gamma. Second paragraph delta epsilon zeta. Third paragraph eta theta iota.",
      "Heading One Here First paragraph alpha beta gamma. Second paragraph delta epsilon zeta. Third paragraph eta theta iota.",
      nullptr},
     {{Selecting::DragFromBeyondEnds, "gamma.", "iota.", nullptr}, {Selecting::TripleClick, "Second", nullptr, nullptr}}},
    {"article.html", "Article ready", nullptr,
     {"Заметка о чтении Быстрое чтение начинается с внимания: глаза охватывают строку целиком, а не слово за словом. "
      "Упражнения повторяют каждый день по несколько минут, и скорость растёт сама. Вот и всё, что нужно знать в начале. И вот ? конец.",
      "Заметка о чтении Быстрое чтение начинается с внимания: глаза охватывают строку целиком, а не слово за словом. "
      "Упражнения повторяют каждый день по несколько минут, и скорость растёт сама. Вот и всё, что нужно знать в начале. И вот ? конец.",
      nullptr},
     {{Selecting::SelectAll, nullptr, nullptr, nullptr}}},
    // A letter and its combining mark, zero-width characters, inner list levels,
    // cells of no-break spaces, a field's value: none of it as noise. (Chromium copies the value
    // of a field the selection passes over; Firefox does not, nor does the page's own text.)
    {"noise.html", "Noise ready", nullptr,
     {"Ёлка и ёж, zerowidthjoined. One Nested two Deeper three Cell Field: and a link text.",
      "Ёлка и ёж, zerowidthjoined. One Nested two Deeper three Cell Field: and a link text.", nullptr},
     {{Selecting::DragFromBeyondEnds, "Cell", "link text.", "Field: and a link text."},
      {Selecting::DoubleClick, "value", nullptr, nullptr}},
     "Ёлка"},
    // Emoji and mathematical letters ending paragraphs, plain and with code inside: Chromium loses
    // its own report of the selection there.
    {"emoji.html", "Emoji ready", nullptr,
     {"Alpha one two three four Bravo five six seven ? Charlie eight nine ten ?? Delta eleven twelve thirteen ? Golf end",
      "Alpha one two three four Bravo five six seven ? Charlie eight nine ten ?? Delta eleven twelve thirteen ? Golf end",
      nullptr},
     {{Selecting::TripleClick, "Bravo", nullptr, nullptr},
      {Selecting::TripleClick, "Delta", nullptr, nullptr},
      {Selecting::DragFromBeyondEnds, "four", "Golf end", nullptr},
      {Selecting::DragFromBeyondEnds, "four", "Charlie eight nine ten", nullptr}}},
    // The page's own buttons and what its style sheet adds: Firefox's copy leaves both out, and
    // so does brozpick where Firefox marks them; Chromium's copy keeps the buttons' labels glued
    // to the code and marks no added text, which brozpick then sets apart as it stands apart.
    {"badges.html", "Badges ready", nullptr,
     {"buf.parent buffer.atob(data) blob.bytes() # The Buffers and MACs stay whole. const buf = Buffer.from('latin1'); "
      "console.log(buf.toString('utf8')); Last words here.",
      nullptr, nullptr},
     {{Selecting::SelectAll, nullptr, nullptr, nullptr,
       "buf.parent deprecated buffer.atob(data) legacy blob.bytes() # The Buffers and MACs stay whole. "
       "const buf = Buffer.from('latin1'); console.log(buf.toString('utf8')); Last words here."}},
     "Last words",
     "buf.parent deprecated buffer.atob(data) legacy blob.bytes() # The Buffers and MACs stay whole. "
     "const buf = Buffer.from('latin1'); console.log(buf.toString('utf8')); Last words here."},
};

const char* const kModes[] = {"whole page", "focused element", "selection"};

// The words of a text, one blank between each two; a no-break space shows as <NBSP>.
std::string words(const QString& text)
{
    QString shown = text;
    shown.replace(QChar(0x00A0), QStringLiteral("<NBSP>"));
    return shown.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(QLatin1Char(' ')).toStdString();
}

// What a reader is to get of a text the browser copied: in normal form C, without the zero-width
// characters, each character Windows-1251 lacks one '?' (one beyond U+FFFF too).
QString asHandedOver(const QString& copied)
{
    QString out;
    for (const char32_t c : copied.normalized(QString::NormalizationForm_C).toUcs4()) {
        if (c == 0xFEFF || (c >= 0x200B && c <= 0x200F) || c == 0x2060)
            continue;
        out += c > 0xFFFF ? QStringLiteral("?") : QString(QChar(char16_t(c)));
    }
    return lintora::platform::fromCp1251(lintora::platform::toCp1251(out));
}

QString describe(const Selecting& s)
{
    switch (s.how) {
    case Selecting::DoubleClick:
        return QStringLiteral("selection: double click on %1").arg(QString::fromUtf8(s.from));
    case Selecting::TripleClick:
        return QStringLiteral("selection: triple click on %1").arg(QString::fromUtf8(s.from));
    case Selecting::DragFromBeyondEnds:
        return QStringLiteral("selection: drag from right of \"%1\" to right of \"%2\"").arg(QString::fromUtf8(s.from), QString::fromUtf8(s.to));
    case Selecting::SelectAll:
        return QStringLiteral("selection: Ctrl+A");
    }
    return {};
}

bool select(lintora::test::RealBrowser& browser, const Selecting& s)
{
    if (!browser.focus())
        return false;
    switch (s.how) {
    case Selecting::DoubleClick:
        return browser.doubleClickWord(QString::fromUtf8(s.from));
    case Selecting::TripleClick:
        return browser.tripleClickWord(QString::fromUtf8(s.from));
    case Selecting::DragFromBeyondEnds:
        return browser.dragFromBeyondEnds(QString::fromUtf8(s.from), QString::fromUtf8(s.to));
    case Selecting::SelectAll:
        return browser.selectAll();
    }
    return false;
}

class OnTheBrowsersPeopleUse : public lintora::test::BrozpickTest, public ::testing::WithParamInterface<Kind> {
protected:
    bool chromium() const { return GetParam() == Kind::Chromium; }
    // One run of brozpick in `mode`, as a user runs it: the hand-over file's bytes after it, and
    // its exit code.
    std::pair<QByteArray, int> readOnce(int mode)
    {
        lintora::test::Brozpick brozpick;
        const bool clicked = brozpick.window() != 0 && brozpick.read(mode);
        const int code = brozpick.exitCode(300000);
        EXPECT_TRUE(clicked);
        return {readBytes(file), code};
    }
    // The generated long page shown in `browser`, once brozpick can read it to its end.
    void openLongPage(RealBrowser& browser)
    {
        const QString page = lintora::test::put(m_dir.filePath(QStringLiteral("long.html")),
                                                lintora::test::longPage(lintora::test::kLongPageSections));
        ASSERT_TRUE(browser.open(page));
        ASSERT_EQ(browser.waitForTitle(QStringLiteral("Long page shown")), QStringLiteral("Long page shown"));
        ASSERT_TRUE(waitUntilReads(1, QStringLiteral("End of the long page.")));
    }
    // The words of the whole page as the browser itself copies it (Ctrl+A, Ctrl+C), as a reader is
    // to get them; "" when it copied nothing.
    std::string copyOfWholePage(RealBrowser& browser)
    {
        EXPECT_TRUE(browser.selectAll());
        const std::optional<QString> copied = browser.copySelection();
        EXPECT_TRUE(copied) << "the browser copied nothing";
        return copied ? words(asHandedOver(*copied)) : std::string();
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
        ~Table()
        {
            std::printf("browser | page | mode | words handed over | words of the browser's own copy\n%s\n",
                        rows.join(QLatin1Char('\n')).toUtf8().constData());
        }
    } table;
    int starts = 0;
    // Reads through brozpick in `mode` and checks the words against `expected`.
    auto readAndCheck = [&](int mode, const QString& what, const std::string& expected, const QString& copy) {
        // The user comes back from the last run's window to the browser and starts brozpick
        // once the page is there again.
        ASSERT_TRUE(browser.focus());
        ASSERT_TRUE(waitUntilReads(mode, QString()));
        ASSERT_TRUE(lintora::test::writeBytes(file, kEarlier));
        const auto [handedOver, code] = readOnce(mode);
        EXPECT_EQ(code, 0);
        ASSERT_EQ(program->waitForStarts(++starts).count(QStringLiteral("done")), starts) << "handed over";
        EXPECT_TRUE(handedOver.endsWith("\r\n"));
        const std::string got = words(lintora::platform::fromCp1251(handedOver));
        EXPECT_EQ(got, expected);
        table.rows += QStringLiteral("%1 | %2 | %3 | %4").arg(name, what, QString::fromStdString(got), copy);
    };
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(browser.open(lintora::test::fixture(LINTORA_FIXTURES_DIR, QStringLiteral("browser/") + QString::fromLatin1(c.page))));
        ASSERT_EQ(browser.waitForTitle(QString::fromLatin1(c.title)), QString::fromLatin1(c.title));
        const QString readsAs = c.readsAs ? QString::fromUtf8(c.readsAs) : QString::fromUtf8(c.words[0]).section(QLatin1Char(' '), 0, 0);
        ASSERT_TRUE(waitUntilReads(1, readsAs));
        if (c.doubleClick) {
            ASSERT_TRUE(browser.doubleClickWord(QString::fromLatin1(c.doubleClick)));
            ASSERT_TRUE(waitUntilReads(3, QString::fromLatin1(c.doubleClick)));
        }
        const QString page = QString::fromLatin1(c.page);
        for (int mode = 1; mode <= 3; ++mode) {
            if (!c.words[mode - 1])
                continue;
            SCOPED_TRACE(kModes[mode - 1]);
            const char* expected = mode == 1 && chromium() && c.chromiumWhole ? c.chromiumWhole : c.words[mode - 1];
            readAndCheck(mode, page + QStringLiteral(" | ") + QString::fromLatin1(kModes[mode - 1]), words(QString::fromUtf8(expected)),
                         QString());
            if (HasFatalFailure())
                return;
        }
        for (const Selecting& s : c.selecting) {
            const QString what = describe(s);
            SCOPED_TRACE(what.toStdString());
            ASSERT_TRUE(select(browser, s));
            const std::optional<QString> copied = browser.copySelection();
            ASSERT_TRUE(copied) << "the browser copied nothing";
            const std::string copy = words(asHandedOver(*copied));
            const char* expected = chromium() && s.chromium ? s.chromium : s.words;
            readAndCheck(3, page + QStringLiteral(" | ") + what, expected ? words(QString::fromUtf8(expected)) : copy,
                         QString::fromStdString(copy));
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_P(OnTheBrowsersPeopleUse, ALongPageOnABusyCoreIsHandedOverWholeEveryTime)
{
    ASSERT_TRUE(lintora::test::turnAccessibilityOn());
    // Once its page is open, the browser shares one core with two busy loops: it answers slowly, as
    // on a busy machine.
    lintora::test::LoadedCore core;
    RealBrowser browser(GetParam(), core.cpu());
    openLongPage(browser);
    if (HasFatalFailure())
        return;
    core.start();
    ASSERT_TRUE(core.running());
    const std::string copy = copyOfWholePage(browser);
    ASSERT_GE(std::count(copy.begin(), copy.end(), ' ') + 1, 40000);
    for (int pick = 1; pick <= 5; ++pick) {
        SCOPED_TRACE(pick);
        ASSERT_TRUE(browser.focus());
        ASSERT_TRUE(lintora::test::writeBytes(file, kEarlier));
        QElapsedTimer timer;
        timer.start();
        const auto [handedOver, code] = readOnce(1);
        std::printf("%s, pick %d of the long page on a busy core: %lld ms\n", qPrintable(RealBrowser::name(GetParam())), pick,
                    static_cast<long long>(timer.elapsed()));
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(words(lintora::platform::fromCp1251(handedOver)) == copy) << "the whole page, as the browser copies it";
        EXPECT_EQ(program->waitForStarts(pick).count(QStringLiteral("done")), pick);
    }
    EXPECT_TRUE(core.running()) << "the core stayed busy throughout";
}

TEST_P(OnTheBrowsersPeopleUse, ALongManualWhosePickIsTheBrowsersFirstAccessibilityContactIsHandedOverWhole)
{
    ASSERT_TRUE(lintora::test::turnAccessibilityOn());
    // A user opens a long manual on a busy machine, sees it and picks it. Nothing has asked the
    // browser over the accessibility bus before: the pick meets what a browser does when someone
    // first asks (Firefox answers slowly, sends a signal for each of the page's objects, and does
    // not know yet where its page stands on the screen).
    lintora::test::LoadedCore core;
    RealBrowser browser(GetParam(), core.cpu());
    const QByteArray manual = readBytes(lintora::test::kNettleManual);
    ASSERT_FALSE(manual.isEmpty()) << "the package step installs nettle-dev";
    const QString shown = QStringLiteral("Nettle shown");
    const QString left = shown + QStringLiteral(", left");
    ASSERT_TRUE(browser.open(lintora::test::put(m_dir.filePath(QStringLiteral("nettle.html")),
                                                lintora::test::titledWhenShown(manual, shown.toUtf8(), left.toUtf8()))));
    ASSERT_TRUE(browser.waitForTitle(shown).startsWith(shown));
    core.start();
    ASSERT_TRUE(core.running());
    // The user turns from the browser to start the picker, so the page is in a window that is no
    // longer the active one when the picker first asks. (The focus is the X server's business, not
    // the browser's; other tests on the display only ever take it away.)
    ASSERT_TRUE(lintora::test::focusNoWindow());
    ASSERT_EQ(browser.waitForTitle(left), left);
    lintora::test::Brozpick run;
    ASSERT_NE(run.window(), 0u);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(run.read(1));
    // Should it show a message instead of handing over, its text goes to the report and the
    // message is answered.
    QString message;
    int code = -1;
    const QDeadlineTimer deadline(lintora::handoff::AccessibilityBus::kReadBoundMs + 60000);
    while ((code = run.exitCode(100)) == -1 && !run.hasEnded() && !deadline.hasExpired()) {
        if (lintora::test::windowsOf(run.pid()).size() > 1) {
            message = run.answerMessage(10000);
            code = run.exitCode();
            break;
        }
    }
    std::printf("%s, the first pick of nettle's manual on a busy core: %lld ms\n", qPrintable(RealBrowser::name(GetParam())),
                static_cast<long long>(timer.elapsed()));
    EXPECT_TRUE(message.isEmpty()) << "a message instead of the page: " << message.toStdString();
    EXPECT_EQ(code, 0);
    const QByteArray handedOver = readBytes(file);
    ASSERT_NE(handedOver, kEarlier) << "nothing handed over";
    EXPECT_EQ(program->waitForStarts(1).count(QStringLiteral("done")), 1) << "the reader started once";
    // The browser's own copy only now, so that the pick came first.
    const std::string copy = copyOfWholePage(browser);
    const std::string got = words(lintora::platform::fromCp1251(handedOver));
    EXPECT_GE(std::count(copy.begin(), copy.end(), ' ') + 1, 37000);
    EXPECT_TRUE(got == copy) << "the whole page, as the browser copies it: " << std::count(got.begin(), got.end(), ' ') + 1
                             << " words handed over, " << std::count(copy.begin(), copy.end(), ' ') + 1 << " copied";
    EXPECT_TRUE(core.running()) << "the core stayed busy throughout";
}

TEST_P(OnTheBrowsersPeopleUse, ABrowserStoppedPartwayThroughAReadGivesNothingAndAMessageSayingWhy)
{
    ASSERT_TRUE(lintora::test::turnAccessibilityOn());
    // On a busy core the long page takes a few seconds to read: the browser stops partway through.
    lintora::test::LoadedCore core;
    RealBrowser browser(GetParam(), core.cpu());
    openLongPage(browser);
    if (HasFatalFailure())
        return;
    core.start();
    ASSERT_TRUE(browser.focus());
    lintora::test::Brozpick run;
    ASSERT_NE(run.window(), 0u);
    // The window shows once brozpick has met the browser; the browser stops as soon as "Читать"
    // has been clicked, while the read's calls are under way. (Stopping it once the window shows
    // that it reads raced with a read of a few seconds: a poll of the window that took longer
    // missed the label.)
    ASSERT_TRUE(run.read(1));
    ::kill(pid_t(browser.pid()), SIGSTOP);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(lintora::test::labelShownBy(run.pid(), QString::fromUtf8("Страницата се чете..."), 60000))
        << "the window shows that it reads (as liblexikit.so beside the program says it)";
    EXPECT_EQ(run.answerMessage(lintora::handoff::AccessibilityBus::kNoAnswerMs + 60000),
              QString::fromUtf8("Браузърът спря да отговаря. Страницата не е прочетена."));
    EXPECT_GE(timer.elapsed(), lintora::handoff::AccessibilityBus::kNoAnswerMs - 1000) << "not before the browser was given its time";
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_EQ(readBytes(file), kEarlier);
    EXPECT_TRUE(program->record().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Browsers, OnTheBrowsersPeopleUse, ::testing::Values(Kind::Chromium, Kind::Firefox),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Chromium ? std::string("Chromium") : std::string("FirefoxEsr");
                         });
