// The page picker's whole-document read (what "Читать" costs in mode 1: the page over the
// accessibility bus, its text, the 1251 bytes and the hand-over file) on generated pages of 100,
// 1,000 and 10,000 paragraphs, next to the same page's document.body.innerText read inside the
// browser. Also the look for the page at start (the browser, its document, the focused element).
// Runs on an X display and session bus of its own. Prints medians; run by hand:
//   build/bench/brozpick_bench [repetitions]
#include "handoff/brozpick/atspidocumentsource.h"
#include "handoff/handover.h"
#include "pagebus.h"
#include "platform/codepage.h"
#include "platform/files/registry.h"
#include "privatedisplay.h"
#include "services/storage/lqzreg.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QByteArray page(int paragraphs)
{
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><h1>Bench</h1>\n";
    for (int i = 0; i < paragraphs; ++i)
        html += "<p>Абзац " + QByteArray::number(i) + ": <b>несколько</b> слов текста, which a reader reads.</p>\n";
    return html + "</body></html>\n";
}

bool waitReadable(const QString& last)
{
    for (int tries = 0; tries < 600; ++tries) {
        AtspiDocumentSource source;
        if (source.GetIEDocument() == DocumentSource::Found::Ready) {
            const std::optional<QString> text = source.GetDocumentText(1);
            if (text && text->contains(last))
                return true;
        }
        QThread::msleep(100);
    }
    return false;
}

}

int main(int argc, char** argv)
{
    lintora::test::setUpIsolatedEnvironment();
    lintora::test::PrivateDisplay display;
    if (!display.isRunning()) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    qputenv("DISPLAY", display.name().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    if (!lintora::test::PageBus::start()) {
        std::fprintf(stderr, "no accessibility bus\n");
        return 1;
    }
    QTemporaryDir dir;
    {
        lintora::platform::Registry reg;
        reg.OpenKey(QString::fromLatin1(kLintoraKey), true);
        reg.WriteString(QStringLiteral("FileLqzBufer"), dir.filePath(QStringLiteral("bufer.dat")));
    }
    std::printf("%-11s %10s %12s %12s %12s %12s\n", "paragraphs", "bytes", "find ms", "read ms", "hand-over ms",
                "innerText ms");
    for (const int paragraphs : {100, 1000, 10000}) {
        const QString file = dir.filePath(QStringLiteral("page%1.html").arg(paragraphs));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(page(paragraphs)) < 0)
            return 1;
        out.close();
        lintora::test::PageBrowser browser(file, QStringLiteral("Bench"));
        if (!browser.waitLoaded() || !waitReadable(QStringLiteral("Абзац %1:").arg(paragraphs - 1))) {
            std::fprintf(stderr, "page of %d paragraphs not readable\n", paragraphs);
            return 1;
        }
        std::vector<double> find, read, handOver, innerText;
        qsizetype bytes = 0;
        for (int r = 0; r < repetitions; ++r) {
            AtspiDocumentSource source;
            QElapsedTimer timer;
            timer.start();
            if (source.GetIEDocument() != DocumentSource::Found::Ready)
                return 1;
            find.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            const std::optional<QString> text = source.GetDocumentText(1);
            read.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!text)
                return 1;
            const QByteArray encoded = lintora::platform::toCp1251(*text);
            WriteBufferFile(encoded);
            handOver.push_back(double(timer.nsecsElapsed()) / 1e6);
            bytes = encoded.size();
            const QList<QByteArray> answer = browser.command("innertext", "innertext").split(' ');
            innerText.push_back(answer.value(1).toDouble());
        }
        std::printf("%-11d %10lld %12.1f %12.1f %12.1f %12.2f\n", paragraphs, static_cast<long long>(bytes),
                    median(find), median(read), median(handOver), median(innerText));
        std::fflush(stdout);
    }
    return 0;
}
