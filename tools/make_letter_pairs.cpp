// lintora_make_letter_pairs: how often each pair of Cyrillic letters stands side by side in words,
// counted in the toolkit's own Russian, Ukrainian and Bulgarian translations (Qt's .qm files and
// the web engine's locale .pak files), as the table src/platform/letterpairs.inc. Hand-run when
// the table is to be made again:
//   build/tools/lintora_make_letter_pairs /usr/share/qt6/translations > src/platform/letterpairs.inc
// A pair is common (2) when it makes at least 1 in 100,000 pairs of one language's words, seen (1)
// at 1 in 300,000, and none (0) below. The rarer letters ё ґ ї є, which the translations hold too
// seldom to count, are seen at least where е г і е are. Belarusian, which the translations lack,
// is given its ў (b): common after a vowel and before a consonant in Belarusian texts, which 866
// does not hold.

#include <QDir>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

const QString kLetters = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюяёіїєґў");
constexpr int kCount = 38;
using Counts = std::array<std::array<double, kCount>, kCount>;

quint32 be32(const QByteArray& d, qsizetype at)
{
    return qFromBigEndian<quint32>(d.constData() + at);
}

// The translations of a .qm file: the messages block holds tagged fields, the translation (tag 3)
// in UTF-16 big-endian.
QStringList translations(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray d = f.readAll();
    QStringList out;
    qsizetype i = 16; // the magic number
    while (i + 5 <= d.size()) {
        const auto tag = uchar(d[i]);
        const qsizetype length = be32(d, i + 1);
        const qsizetype begin = i + 5;
        i = begin + length;
        if (tag != 0x69 || i > d.size())
            continue;
        for (qsizetype j = begin; j < i;) {
            const auto field = uchar(d[j++]);
            if (field == 1)
                continue;
            if (field == 5) {
                j += 4;
                continue;
            }
            if (field < 2 || field > 8 || j + 4 > i)
                break;
            const quint32 n = be32(d, j);
            j += 4;
            if (n == 0xFFFFFFFF)
                continue;
            if (field == 3) {
                QString text;
                for (quint32 k = 0; k + 1 < n; k += 2)
                    text += QChar(char16_t((uchar(d[j + k]) << 8) | uchar(d[j + k + 1])));
                out << text;
            }
            j += n;
        }
    }
    return out;
}

// The web engine's strings: UTF-8 among the .pak file's other bytes.
QString pakText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Each language's share of every pair.
Counts shares(const QString& folder, const QString& language)
{
    QStringList texts;
    const QDir dir(folder);
    for (const QString& qm : dir.entryList({QStringLiteral("*_") + language + QStringLiteral(".qm")}, QDir::Files))
        texts << translations(dir.filePath(qm));
    texts << pakText(dir.filePath(QStringLiteral("qtwebengine_locales/") + language + QStringLiteral(".pak")));
    Counts c{};
    double all = 0;
    for (const QString& t : texts) {
        const QString lower = t.toLower();
        for (qsizetype k = 0; k + 1 < lower.size(); ++k) {
            const qsizetype a = kLetters.indexOf(lower[k]);
            const qsizetype b = kLetters.indexOf(lower[k + 1]);
            if (a >= 0 && b >= 0) {
                c[size_t(a)][size_t(b)] += 1;
                all += 1;
            }
        }
    }
    for (auto& row : c) {
        for (double& v : row)
            v = all > 0 ? v / all : 0;
    }
    return c;
}

// The letter whose pairs a seldom one shares: ё as е, ґ as г, ї as і, є as е.
int base(int letter)
{
    const qsizetype at = QStringLiteral("ёґїє").indexOf(kLetters[letter]);
    return at < 0 ? letter : int(kLetters.indexOf(QStringLiteral("егіе")[at]));
}

bool isVowel(QChar c)
{
    return QStringLiteral("аеёиіоуыэюяєї").contains(c);
}

}

int main(int argc, char** argv)
{
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/share/qt6/translations");
    Counts most{};
    for (const char* language : {"ru", "uk", "bg"}) {
        const Counts c = shares(folder, QLatin1String(language));
        for (int a = 0; a < kCount; ++a) {
            for (int b = 0; b < kCount; ++b)
                most[size_t(a)][size_t(b)] = std::max(most[size_t(a)][size_t(b)], c[size_t(a)][size_t(b)]);
        }
    }
    std::printf("// Made by tools/make_letter_pairs.cpp from the toolkit's Russian, Ukrainian and Bulgarian\n"
                "// translations: for each pair of small Cyrillic letters (first letter the row, second the\n"
                "// column, both in the order of kLetterPairLetters) 2 when common in words, 1 when seen, 0 when\n"
                "// not, b for Belarusian ў where 1251 has it.\n");
    std::printf("constexpr char16_t kLetterPairLetters[] = u\"%s\";\n", kLetters.toUtf8().constData());
    std::printf("constexpr const char* kLetterPairRows[] = {\n");
    for (int a = 0; a < kCount; ++a) {
        std::printf("    \"");
        for (int b = 0; b < kCount; ++b) {
            const double share = most[size_t(a)][size_t(b)];
            const double asBase = std::max({most[size_t(base(a))][size_t(b)], most[size_t(a)][size_t(base(b))],
                                            most[size_t(base(a))][size_t(base(b))]});
            const bool belarusian = (kLetters[b] == QChar(u'ў') && isVowel(kLetters[a]))
                || (kLetters[a] == QChar(u'ў') && !isVowel(kLetters[b]) && kLetters[b] != QChar(u'ь')
                    && kLetters[b] != QChar(u'ъ') && kLetters[b] != QChar(u'ў'));
            std::printf("%c", share >= 1e-5 ? '2' : share >= 3e-6 || asBase >= 3e-6 ? '1' : belarusian ? 'b' : '0');
        }
        std::printf("\", // %s\n", kLetters.mid(a, 1).toUtf8().constData());
    }
    std::printf("};\n");
    return 0;
}
