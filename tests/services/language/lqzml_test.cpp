/*
 * Tests TranslateText and its T shorthand against a fake hook, along with the byte shifts applied
 * to texts on their way to the hook. The fixture member installs the fake for every test, and
 * individual cases then swap TranslationHook for plain functions. Texts reach the hook as cp1251
 * and must come back unchanged whenever no usable translation is given.
 */
#include "fakehook.h"

#include "platform/codepage.h"
#include "services/language/lqzml.h"

#include <gtest/gtest.h>

using lintora::platform::cp1251;
using lintora::test::FakeHook;

namespace {
class TranslateTextTest : public ::testing::Test {
protected:
    lintora::test::InstalledFakeHook m_hook;
};

// This hook claims success without moving the pointer. The original source must come back, not a
// text decoded again from its cp1251 form.
bool answersTrueButKeepsThePointer(std::uint16_t, const char**, std::uint16_t*) { return true; }
// This hook succeeds but sets the pointer to null, and the null pointer must not be read.
bool clearsThePointer(std::uint16_t, const char** text, std::uint16_t*)
{
    *text = nullptr;
    return true;
}
}

TEST_F(TranslateTextTest, TranslationComesFromTheHookInCp1251)
{
    FakeHook::answers.insert(cp1251("Закрыть"), cp1251("Затвори"));
    EXPECT_EQ(T("Закрыть"), QString::fromUtf8("Затвори"));
    EXPECT_EQ(FakeHook::asked, QList<QByteArray> {cp1251("Закрыть")});

    // The translate function hands line breaks over as they are.
    FakeHook::asked.clear();
    EXPECT_EQ(T("Строка\r\nещё"), QString::fromUtf8("Строка\r\nещё"));
    EXPECT_EQ(FakeHook::asked, QList<QByteArray> {cp1251("Строка\r\nещё")});
}

TEST_F(TranslateTextTest, WithoutATranslationTheSourceStaysExactly)
{
    struct Case {
        const char* name;
        TGetPerevodFunc hook;
        bool throws;
    } cases[] = {
        {"no hook", nullptr, false},
        {"hook without translation", &FakeHook::hook, false},
        {"hook that throws", &FakeHook::hook, true},
        {"hook that answers true and keeps the text", &answersTrueButKeepsThePointer, false},
        {"hook that clears the pointer", &clearsThePointer, false},
    };
    // "☺" has no place in 1251: the source comes back as it was, not as its 1251 form.
    const QString source = QString::fromUtf8("Внимание! ☺");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranslationHook = c.hook;
        // The throws flag only affects FakeHook::hook, and any exception it raises is expected not
        // to escape TranslateText.
        FakeHook::throws = c.throws;
        EXPECT_EQ(TranslateText(source), source);
    }
}

TEST_F(TranslateTextTest, EmptyTextNeverReachesTheHook)
{
    EXPECT_EQ(TranslateText(QString()), QString());
    // Both the null and the empty string return empty without the hook being asked.
    EXPECT_EQ(T(""), QString());
    EXPECT_TRUE(FakeHook::asked.isEmpty());
}

TEST(ShiftControlChars, LineBreaksTravelAsFourAndOne)
{
    struct Case {
        QByteArray text;
        QByteArray down;
    } cases[] = {
        {QByteArray("A\r\nB\r\n"), QByteArray("A\x04\x01" "B\x04\x01")},
        {QByteArray("\t \x1F"), QByteArray("\t \x16")},
        {QByteArray("\x01\x08\x12"), QByteArray("\xF8\xFF\x09")},
        {cp1251("Яя"), cp1251("Яя")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toHex(' ').constData());
        QByteArray s = c.text;
        ShiftControlCharsDown(s);
        EXPECT_EQ(s, c.down);
    }
    // This input is already in shifted form. Only part of it is restored, as the message below
    // states.
    QByteArray up("X\x04\x01Y\t\x16\xF8");
    ShiftControlCharsUp(up);
    EXPECT_EQ(up, QByteArray("X\r\nY\t\x1F\xF8")) << "bytes 1 to 8 and 18 do not come back";
}
