#pragma once

#include <QByteArray>
#include <QString>

namespace lintora::test {

// A page as long as a long manual, made up here so that no package has to provide one: `sections`
// sections, each a heading, paragraphs with links, inline code and emphasis, a code block and a
// table, 400 words a section. Its title is "Long page", "Long page shown" once it has loaded and
// been drawn, and its last words are "End of the long page." The same number of sections gives the
// same page.
QByteArray longPage(int sections);

// Sections enough for at least 40,000 words.
constexpr int kLongPageSections = 104;

// A long page people read: Debian's manual of the nettle library (package nettle-dev), about
// 37,800 words and twice the generated page's objects.
inline const QString kNettleManual = QStringLiteral("/usr/share/doc/nettle-dev/nettle.html");

// A page with a script that sets its title to `title` once it has loaded and been drawn; given
// `leftTitle`, to that one instead while the page does not have the focus. A test learns both from
// the window's title, without asking the browser's accessibility.
QByteArray titledWhenShown(QByteArray html, const QByteArray& title, const QByteArray& leftTitle = {});

}
