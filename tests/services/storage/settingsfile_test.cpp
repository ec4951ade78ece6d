/*
 * Exercises TDisplaySettings as a raw byte image on disk: a save writes 56704 bytes, a load
 * accepts only a file of exactly that size, and a failed save leaves the previous file. The
 * helpers fill every byte of the record, padding included, and compare with memcmp, so any byte a
 * load or save alters or skips shows. Also checks the alignment-byte helpers and the fallback to
 * the distribution's default record when the data folder has no settings file.
 */
#include "services/storage/readsys.h"
#include "services/storage/settingsfile.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {
// A record with a recognisable byte pattern everywhere, reserved bytes included.
TDisplaySettings patterned(uint8_t seed)
{
    TDisplaySettings s;
    // Byte i becomes i*31 + seed, cut to 8 bits: with seed 7 the record starts 7, 38, 69.
    auto* b = reinterpret_cast<unsigned char*>(&s);
    for (size_t i = 0; i < sizeof s; ++i)
        b[i] = static_cast<unsigned char>(i * 31 + seed);
    return s;
}

bool sameBytes(const TDisplaySettings& a, const TDisplaySettings& b)
{
    // Compares raw bytes, reserved and padding bytes included, which is why patterned fills them
    // all.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}

TEST(SettingsFile, SaveLoadSaveIsByteIdentical)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a/ssread.dat"));
    const QString second = dir.filePath(QStringLiteral("ssread2.dat"));
    QDir().mkpath(dir.filePath(QStringLiteral("a")));
    const TDisplaySettings original = patterned(7);
    ASSERT_TRUE(SaveSettingsFile(first, original));
    // Pre-filled with another pattern, so any byte the load does not overwrite fails the
    // comparison.
    TDisplaySettings loaded = patterned(99);
    ASSERT_TRUE(LoadSettingsFile(first, loaded));
    EXPECT_TRUE(sameBytes(loaded, original));
    ASSERT_TRUE(SaveSettingsFile(second, loaded));
    const QByteArray a = readBytes(first), b = readBytes(second);
    EXPECT_EQ(a.size(), 56704);
    EXPECT_EQ(a, b);
}

TEST(SettingsFile, WrongSizesLoadAsFailureTouchingOnlyStatusIndicators)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ssread.dat"));
    // One byte short, one byte long, empty, and a much smaller size.
    for (int size : {56703, 56705, 0, 192}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(writeBytes(path, QByteArray(size, '\x55')));
        TDisplaySettings before = patterned(3);
        before.StatusIndicators = 1;
        TDisplaySettings s = before;
        EXPECT_FALSE(LoadSettingsFile(path, s));
        // A failed load still clears StatusIndicators to 0; putting it back and comparing proves
        // every other byte untouched.
        EXPECT_EQ(s.StatusIndicators, 0);
        s.StatusIndicators = before.StatusIndicators;
        EXPECT_TRUE(sameBytes(s, before));
    }
}

TEST(SettingsFile, MissingFileOrFolderLeavesTheRecordAlone)
{
    QTemporaryDir dir;
    TDisplaySettings before = patterned(4);
    before.StatusIndicators = 1;
    TDisplaySettings s = before;
    EXPECT_FALSE(LoadSettingsFile(dir.filePath(QStringLiteral("none.dat")), s));
    EXPECT_FALSE(LoadSettingsFile(dir.path(), s));
    // Unlike a wrong size, a missing file or a folder leaves even StatusIndicators at 1.
    EXPECT_TRUE(sameBytes(s, before));
}

TEST(SettingsFile, ASaveThatCannotCompleteLeavesThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ssread.dat"));
    ASSERT_TRUE(SaveSettingsFile(path, patterned(1)));
    const QByteArray before = readBytes(path);
    {
        lintora::test::FileSizeLimit limit(1000);
        // The limit in this scope stops the 56704-byte write from completing; the check after it
        // shows the old file survives byte for byte.
        EXPECT_FALSE(SaveSettingsFile(path, patterned(2)));
    }
    EXPECT_EQ(readBytes(path), before);
    // A missing folder is not made for the save.
    EXPECT_FALSE(SaveSettingsFile(dir.filePath(QStringLiteral("no/such/ssread.dat")), patterned(2)));
}

TEST(SettingsFile, DataFolderRoundTripAndTheDefaultRecord)
{
    TDisplaySettings s = patterned(5);
    ASSERT_TRUE(SaveSettings(s));
    EXPECT_EQ(readBytes(GetSettingsPath()).size(), 56704);
    TDisplaySettings t = zeroDisplaySettings();
    ASSERT_TRUE(LoadSettings(t));
    EXPECT_TRUE(sameBytes(s, t));

    // The record a first start copies: readable, within every range the windows use.
    TDisplaySettings d = zeroDisplaySettings();
    ASSERT_TRUE(LoadSettingsFile(QStringLiteral(LINTORA_DIST_DIR "/tunes/ssread.dat"), d));
    // A negative lfHeight asks LOGFONT for a character height rather than a cell height; Delay
    // must stay within 1 to 401 and the text must differ from the panel's colour.
    EXPECT_EQ(d.Font.lfCharSet, 204);
    EXPECT_GT(std::strlen(d.Font.lfFaceName), 0u);
    EXPECT_LT(d.Font.lfHeight, 0);
    EXPECT_GT(d.Delay, 0);
    EXPECT_LE(d.Delay, 401);
    EXPECT_GE(d.LineCount, 1);
    EXPECT_GE(d.CharsPerStep, 1);
    EXPECT_NE(d.ColorText, d.ColorPanel);
    EXPECT_EQ(d.WindowStyle, 0);
}

TEST(SettingsFile, AlignmentBytes)
{
    uint16_t a = 0x0001;
    // Index 0 is the low byte and 1 the high: 0x0001 with byte 1 set to 2 gives 0x0201, then byte
    // 0 set to 0 gives 0x0200. An index outside 0 and 1 changes nothing when setting and returns
    // the whole value when getting.
    SetAlignByte(a, 1, 2);
    EXPECT_EQ(a, 0x0201);
    SetAlignByte(a, 0, 0);
    EXPECT_EQ(a, 0x0200);
    SetAlignByte(a, 7, 1);
    EXPECT_EQ(a, 0x0200);
    EXPECT_EQ(GetAlignByte(0x0201, 0), 1);
    EXPECT_EQ(GetAlignByte(0x0201, 1), 2);
    EXPECT_EQ(GetAlignByte(0x0201, 5), 0x0201);
    EXPECT_EQ(GetAlignByte(0x0201, -1), 0x0201);
}

// A data folder that setup never prepared holds no "ssread.dat": the record then takes the default
// file's font, not a zero one (whose character set 0 draws 1251 text as Latin-1), and its profile
// of the standard window, not a zero one (lintoras at its least size without menu and tool bar);
// the rest of it stays as the window made it.
TEST(SettingsFile, WithoutASettingsFileTheDefaultFilesFontAndStandardWindowAreUsed)
{
    const QString path = GetSettingsPath();
    ASSERT_FALSE(path.isEmpty());
    // Removed first, so the fallback is the path taken.
    QFile::remove(path);
    TDisplaySettings s = patterned(3);
    // Returns false even though the defaults were put in.
    EXPECT_FALSE(LoadSettingsOrDefaults(s));
    const QByteArray defaultFile = readBytes(QStringLiteral(LINTORA_DIST_DIR "/tunes/ssread.dat"));
    ASSERT_EQ(defaultFile.size(), qsizetype(sizeof(TDisplaySettings)));
    TDisplaySettings defaults;
    // The expected record is the patterned one with only the font and the standard profile taken
    // from the default file's raw bytes.
    std::memcpy(&defaults, defaultFile.constData(), sizeof defaults);
    TDisplaySettings expected = patterned(3);
    expected.Font = defaults.Font;
    expected.Profiles[wpStandard] = defaults.Profiles[wpStandard];
    EXPECT_TRUE(sameBytes(s, expected));
    EXPECT_EQ(s.Font.lfCharSet, 204);
    const TWindowProfile& standard = s.Profiles[wpStandard];
    EXPECT_EQ(standard.ShowMainMenu, 1);
    EXPECT_EQ(standard.ShowToolBar, 1);
    EXPECT_GE(standard.Width, 750);
    EXPECT_GE(standard.Height, 235);
    // The fallback fills the record but writes no file.
    EXPECT_FALSE(QFile::exists(path));

    // A file there, even one of the wrong size, is read as before.
    const TDisplaySettings saved = patterned(4);
    ASSERT_TRUE(SaveSettings(saved));
    TDisplaySettings t = patterned(5);
    EXPECT_TRUE(LoadSettingsOrDefaults(t));
    EXPECT_TRUE(sameBytes(t, saved));
    ASSERT_TRUE(writeBytes(path, QByteArray(100, 'x')));
    TDisplaySettings u = patterned(6);
    EXPECT_FALSE(LoadSettingsOrDefaults(u));
    // A wrong-size file counts as present: the load fails without putting the default font in.
    EXPECT_EQ(u.Font.lfCharSet, patterned(6).Font.lfCharSet);
}
