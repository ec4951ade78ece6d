// lintora_encoding_corpus: how well the clean-up copy tells how a plain text is stored, on texts
// no one here wrote. Hand-run; needs msgunfmt (gettext) and gzip.
//   lintora_encoding_corpus [--show ROW] [--locale DIR] [--man DIR] [--doc DIR]
// Texts: the machine's translations (DIR/{ru,uk,bg,be}/LC_MESSAGES/*.mo, default /usr/share/locale)
// as single words of two letters or more, single lines, whole catalogues and the same in capitals; the Russian and
// Ukrainian manual pages (default /usr/share/man); English texts of /usr/share/doc, also with « »
// — № and no-break blanks put in, and the UTF-8 texts there that hold characters 1251 lacks.
// Each text is stored with iconv(3) in 1251, 866, UTF-8, UTF-8 with a byte-order mark and UTF-16
// LE/BE with a byte-order mark (where the page has all its characters) and counts as right when
// its reading buffer is that of the encoding it is stored in. Prints right/all per row and
// encoding; --show ROW (a row's name, or "all") lists the wrong ones of that row.

#include "platform/textencoding.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using lintora::platform::TextEncoding;

struct Storage {
    const char* name;
    const char* iconvName;
    QByteArray prefix;
    TextEncoding encoding;
};

const Storage kStorages[] = {
    {"1251", "CP1251", {}, TextEncoding::Cp1251},
    {"866", "CP866", {}, TextEncoding::Cp866},
    {"UTF-8", "UTF-8", {}, TextEncoding::Utf8},
    {"UTF-8 BOM", "UTF-8", QByteArray("\xEF\xBB\xBF"), TextEncoding::Utf8},
    {"UTF-16LE", "UTF-16LE", QByteArray("\xFF\xFE"), TextEncoding::Utf16Le},
    {"UTF-16BE", "UTF-16BE", QByteArray("\xFE\xFF"), TextEncoding::Utf16Be},
};

// The text in the encoding, nothing when it holds a character the encoding lacks.
std::optional<QByteArray> store(const QString& text, const Storage& storage)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open(storage.iconvName, "UTF-8");
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1) || inLeft != 0)
        return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return storage.prefix + out;
}

QByteArray buffer(const QByteArray& bytes, TextEncoding encoding)
{
    lintora::platform::To1251 to1251(encoding);
    QByteArray out(bytes.size() + 8, '\0');
    qsizetype n = to1251.decode(bytes, out.data());
    n += to1251.finish(out.data() + n);
    out.truncate(n);
    return out;
}

TextEncoding verdict(const QByteArray& bytes)
{
    lintora::platform::TextEvidence evidence(bytes.size());
    evidence.feed(bytes);
    return evidence.encoding();
}

const char* nameOf(TextEncoding e)
{
    switch (e) {
    case TextEncoding::Cp1251: return "1251";
    case TextEncoding::Cp866: return "866";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16Le: return "UTF-16LE";
    case TextEncoding::Utf16Be: return "UTF-16BE";
    }
    return "?";
}

QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

QString unescapePo(QStringView s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\\') || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const QChar c = s[++i];
        out += c == QLatin1Char('n') ? QChar(u'\n') : c == QLatin1Char('t') ? QChar(u'\t') : c;
    }
    return out;
}

// The translations of a catalogue, from msgunfmt's output.
QStringList translations(const QString& mo)
{
    const QString po = QString::fromUtf8(run(QStringLiteral("msgunfmt"), {mo}));
    QStringList result;
    QString current;
    bool inStr = false;
    static const QRegularExpression msgstr(QStringLiteral(R"(^msgstr(\[\d+\])? \"(.*)\"$)"));
    static const QRegularExpression more(QStringLiteral(R"(^\"(.*)\"$)"));
    const auto flush = [&] {
        if (inStr && !current.isEmpty())
            result << current;
        current.clear();
        inStr = false;
    };
    for (const QString& line : po.split(QLatin1Char('\n'))) {
        if (const auto m = msgstr.match(line); m.hasMatch()) {
            flush();
            inStr = true;
            current = unescapePo(m.capturedView(2));
        } else if (const auto m2 = more.match(line); m2.hasMatch()) {
            if (inStr)
                current += unescapePo(m2.capturedView(1));
        } else {
            flush();
        }
    }
    flush();
    return result;
}

bool hasCyrillic(const QString& s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x400 && c.unicode() <= 0x4FF; });
}

bool isWordChar(const QString& s, qsizetype i)
{
    const QChar c = s[i];
    if (c.isLetter())
        return true;
    // An apostrophe inside a word (Ukrainian and Belarusian write one).
    const bool apostrophe = c == QLatin1Char('\'') || c == QChar(0x2019) || c == QChar(0x02BC);
    return apostrophe && i > 0 && i + 1 < s.size() && s[i - 1].isLetter() && s[i + 1].isLetter();
}

QStringList wordsOf(const QString& text)
{
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool in = i < text.size() && isWordChar(text, i);
        if (in && start < 0)
            start = i;
        if (!in && start >= 0) {
            words << text.mid(start, i - start);
            start = -1;
        }
    }
    return words;
}

struct Row {
    QString name;
    std::vector<QString> texts;
};

void addUnique(Row& row, QSet<QString>& seen, const QString& text)
{
    if (!text.isEmpty() && hasCyrillic(text) && !seen.contains(text)) {
        seen.insert(text);
        row.texts.push_back(text);
    }
}

void catalogueRows(const QString& localeDir, std::vector<Row>& rows)
{
    for (const char* lang : {"ru", "uk", "bg", "be"}) {
        const QString l = QLatin1String(lang);
        Row words{l + QStringLiteral(" word"), {}}, lines{l + QStringLiteral(" line"), {}},
            whole{l + QStringLiteral(" catalogue"), {}}, capsLines{l + QStringLiteral(" CAPS line"), {}},
            capsWhole{l + QStringLiteral(" CAPS catalogue"), {}};
        QSet<QString> seenWords, seenLines, seenCaps;
        QDir dir(localeDir + QLatin1Char('/') + l + QStringLiteral("/LC_MESSAGES"));
        for (const QString& mo : dir.entryList({QStringLiteral("*.mo")}, QDir::Files, QDir::Name)) {
            const QStringList strings = translations(dir.filePath(mo));
            QString catalogue;
            for (const QString& s : strings) {
                catalogue += s;
                catalogue += QLatin1Char('\n');
                for (const QString& line : s.split(QLatin1Char('\n'))) {
                    addUnique(lines, seenLines, line.trimmed());
                    addUnique(capsLines, seenCaps, line.trimmed().toUpper());
                    // A word of one letter tells nothing: the evidence is in pairs.
                    for (const QString& w : wordsOf(line)) {
                        if (w.size() > 1)
                            addUnique(words, seenWords, w);
                    }
                }
            }
            if (hasCyrillic(catalogue)) {
                whole.texts.push_back(catalogue);
                capsWhole.texts.push_back(catalogue.toUpper());
            }
        }
        for (Row* r : {&words, &lines, &whole, &capsLines, &capsWhole})
            rows.push_back(std::move(*r));
    }
}

void manRows(const QString& manDir, std::vector<Row>& rows)
{
    for (const char* lang : {"ru", "uk"}) {
        Row row{QLatin1String(lang) + QStringLiteral(" man page"), {}};
        QDirIterator it(manDir + QLatin1Char('/') + QLatin1String(lang), {QStringLiteral("*.gz")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(run(QStringLiteral("gzip"), {QStringLiteral("-dc"), it.next()}));
            if (!utf8.hasError() && hasCyrillic(text))
                row.texts.push_back(text);
        }
        std::sort(row.texts.begin(), row.texts.end());
        rows.push_back(std::move(row));
    }
}

// An English text set as a Russian typist would: « » for straight double quotes, a no-break blank
// and an em dash for a spaced hyphen, № for "No.", a no-break blank after single-letter words.
QString typeset(QString text)
{
    static const QRegularExpression open(QStringLiteral(R"((^|[\s(])\")"));
    static const QRegularExpression close(QStringLiteral(R"(\")"));
    text.replace(open, QStringLiteral("\\1\u00AB"));
    text.replace(close, QStringLiteral("\u00BB"));
    text.replace(QStringLiteral(" - "), QStringLiteral("\u00A0\u2014 "));
    text.replace(QStringLiteral(" -- "), QStringLiteral("\u00A0\u2014 "));
    text.replace(QStringLiteral("No. "), QStringLiteral("\u2116\u00A0"));
    text.replace(QStringLiteral("(c)"), QStringLiteral("\u00A9"));
    static const QRegularExpression single(QStringLiteral(R"((\s)([aAI]) )"));
    text.replace(single, QStringLiteral("\\1\\2\u00A0"));
    return text;
}

void docRows(const QString& docDir, std::vector<Row>& rows)
{
    Row english{QStringLiteral("English doc"), {}}, typeset1251{QStringLiteral("English doc « » — № nbsp"), {}},
        beyond{QStringLiteral("UTF-8 doc beyond 1251"), {}};
    QDirIterator it(docDir, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (name.endsWith(QLatin1String(".gz")) || name.endsWith(QLatin1String(".html")))
            continue;
        if (QFileInfo(path).size() > 512 * 1024 || QFileInfo(path).isSymLink())
            continue;
        files << path;
    }
    files.sort();
    const Storage& cp1251 = kStorages[0];
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        if (bytes.contains('\0'))
            continue;
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        if (utf8.hasError() || text.isEmpty())
            continue;
        if (hasCyrillic(text))
            continue;
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        if (!ascii && !store(text, cp1251))
            beyond.texts.push_back(text);
        if (ascii && english.texts.size() < 400 && (path.contains(QLatin1String("README"))
                                                    || path.endsWith(QLatin1String("/copyright"))))
            english.texts.push_back(text);
        if (typeset1251.texts.size() < 400 && store(typeset(text), cp1251) && typeset(text) != text)
            typeset1251.texts.push_back(typeset(text));
    }
    rows.push_back(std::move(english));
    rows.push_back(std::move(typeset1251));
    rows.push_back(std::move(beyond));
}

QString shortened(const QString& text)
{
    QString s = text.left(70);
    s.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    return s;
}

}

int main(int argc, char** argv)
{
    QString show, localeDir = QStringLiteral("/usr/share/locale"), manDir = QStringLiteral("/usr/share/man"),
                  docDir = QStringLiteral("/usr/share/doc");
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString key = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (key == QLatin1String("--show"))
            show = value;
        else if (key == QLatin1String("--locale"))
            localeDir = value;
        else if (key == QLatin1String("--man"))
            manDir = value;
        else if (key == QLatin1String("--doc"))
            docDir = value;
    }
    std::vector<Row> rows;
    catalogueRows(localeDir, rows);
    manRows(manDir, rows);
    docRows(docDir, rows);

    std::printf("%-28s", "texts");
    for (const Storage& s : kStorages)
        std::printf(" %13s", s.name);
    std::printf("\n");
    for (const Row& row : rows) {
        std::printf("%-28s", qPrintable(row.name));
        for (const Storage& s : kStorages) {
            int all = 0, right = 0;
            // An 866 text without Cyrillic letters reads as its 1251 bytes: nothing to tell.
            const bool cyrillic = std::all_of(row.texts.begin(), row.texts.end(), hasCyrillic);
            for (const QString& text : row.texts) {
                if (s.encoding == TextEncoding::Cp866 && !cyrillic)
                    break;
                const std::optional<QByteArray> bytes = store(text, s);
                if (!bytes)
                    continue;
                ++all;
                const TextEncoding found = verdict(*bytes);
                if (buffer(*bytes, found) == buffer(*bytes, s.encoding)) {
                    ++right;
                } else if (show == row.name || show == QLatin1String("all")) {
                    std::fprintf(stderr, "%s | %s as %s | %s\n", qPrintable(row.name), s.name, nameOf(found),
                                 qPrintable(shortened(text)));
                }
            }
            if (all == 0)
                std::printf(" %13s", "-");
            else
                std::printf(" %6d/%-6d", right, all);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
