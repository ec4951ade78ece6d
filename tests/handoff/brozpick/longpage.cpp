/*
 * Builds the HTML of a long test page from a fixed 30-word vocabulary, taken in a scattered but
 * repeatable order, so the same section count always gives the same bytes. longPage stacks for
 * each section a heading, three paragraphs with a link, inline code and emphasis, a code block, a
 * table and a fourth paragraph, then passes the page to titledWhenShown. That adds a script
 * setting the document title two animation frames after load, and again on focus and blur, so the
 * window title changes once the page is drawn and follows whether it has focus.
 */
#include "longpage.h"

#include <QList>

namespace lintora::test {

namespace {

const QList<QByteArray> kWords = {
    "cipher", "block", "key", "schedule", "digest", "message", "length", "buffer", "context", "update",
    "nonce", "counter", "mode", "padding", "output", "input", "state", "round", "table", "value",
    "function", "returns", "argument", "pointer", "size", "octets", "stream", "encrypt", "decrypt", "hash",
};

// The n-th word of the page's vocabulary, in a fixed scattered order.
QByteArray word(int n)
{
    // For n ≥ 0 the index stays in 0 to 29: n = 1 gives 7, "buffer", and n = 11 gives 77 + 1 = 78,
    // which is 18, "table".
    return kWords[(n * 7 + n / 11) % kWords.size()];
}

// `count` words starting at word `from`, blank-separated.
QByteArray run(int from, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += (i ? " " : "") + word(from + i);
    return out;
}

QByteArray paragraph(int section, int n)
{
    // Each paragraph uses words at to at + 84, so the paragraphs of a section, 97 apart, share
    // none, and sections start 1000 apart.
    const int at = section * 1000 + n * 97;
    const QByteArray anchor = "s" + QByteArray::number(section) + "p" + QByteArray::number(n);
    return "<p>" + run(at, 24) + " <a href=\"#" + anchor + "\">" + run(at + 24, 3) + "</a>, " + run(at + 27, 18)
        + " <code>" + word(at + 45) + "_" + word(at + 46) + "()</code> " + run(at + 47, 20) + " <em>"
        + run(at + 67, 4) + "</em> " + run(at + 71, 14) + ".</p>\n";
}

QByteArray codeBlock(int section)
{
    QByteArray out = "<pre><code>";
    for (int line = 0; line < 6; ++line) {
        const int at = section * 500 + line * 13;
        // "&amp;" is the escape that shows "&ctx" on the page.
        out += word(at) + "_" + word(at + 1) + " (&amp;ctx, " + word(at + 2) + ", " + word(at + 3) + ");\n";
    }
    return out + "</code></pre>\n";
}

QByteArray table(int section)
{
    QByteArray out = "<table border=\"1\"><tr><th>Name</th><th>Size</th><th>Meaning</th></tr>\n";
    for (int row = 0; row < 4; ++row) {
        const int at = section * 300 + row * 17;
        // The Size column doubles from row to row: 16, 32, 64, 128.
        out += "<tr><td>" + word(at) + "</td><td>" + QByteArray::number(16 << row) + "</td><td>" + run(at + 1, 6)
            + "</td></tr>\n";
    }
    return out + "</table>\n";
}

}

QByteArray longPage(int sections)
{
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Long page</title></head><body>\n"
                      "<h1>Long page</h1>\n";
    for (int s = 0; s < sections; ++s) {
        html += "<h2 id=\"s" + QByteArray::number(s) + "\">Section " + QByteArray::number(s + 1) + " " + run(s * 31, 3)
            + "</h2>\n";
        for (int p = 0; p < 3; ++p)
            html += paragraph(s, p);
        html += codeBlock(s) + table(s) + paragraph(s, 3);
    }
    // With no separate leftTitle, the title reads "Long page shown" whether the window has focus
    // or not.
    return titledWhenShown(html + "<p>End of the long page.</p>\n</body></html>\n", "Long page shown");
}

QByteArray titledWhenShown(QByteArray html, const QByteArray& title, const QByteArray& leftTitle)
{
    const QByteArray left = leftTitle.isEmpty() ? title : leftTitle;
    // Two frames after the load event the page has been drawn.
    const QByteArray script = "<script>addEventListener('load', () => requestAnimationFrame(() => requestAnimationFrame(() => {\n"
                              "  document.title = document.hasFocus() ? '" + title + "' : '" + left + "';\n"
                              "  addEventListener('focus', () => { document.title = '" + title + "'; });\n"
                              "  addEventListener('blur', () => { document.title = '" + left + "'; });\n"
                              "})));</script>\n";
    const qsizetype end = html.lastIndexOf("</body>");
    // The script goes in before the last "</body>", or at the end when there is none.
    return html.insert(end < 0 ? html.size() : end, script);
}

}
