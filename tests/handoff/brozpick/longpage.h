#pragma once

#include <QByteArray>

namespace lintora::test {

// A page as long as a long manual, made up here so that no package has to provide one: `sections`
// sections, each a heading, paragraphs with links, inline code and emphasis, a code block and a
// table, 400 words a section. Its title is "Long page" and its last words are "End of the
// long page." The same number of sections gives the same page.
QByteArray longPage(int sections);

// Sections enough for at least 40,000 words.
constexpr int kLongPageSections = 104;

}
