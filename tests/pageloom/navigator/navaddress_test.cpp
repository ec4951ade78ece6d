/*
 * Checks pageUrl and isPageAddress together. pageUrl trims blanks, lower-cases the scheme, makes a
 * bare path a file URL and a bare host an http URL. isPageAddress accepts http, https, file and
 * ftp and refuses script, data, about, view-source, blob, qrc and mail addresses.
 */
#include "pageloom/navigator/navaddress.h"

#include <gtest/gtest.h>

using lintora::pageloom::isPageAddress;
using lintora::pageloom::pageUrl;

TEST(NavAddress, OnlyPageSchemesAreAddressesToLoad)
{
    struct Case {
        const char* typed;
        const char* url; // as the browser gets it
        bool loads;
    };
    const Case cases[] = {
        {"http://h/a", "http://h/a", true},
        {"  HTTPS://h/  ", "https://h/", true},
        {"file:///tmp/a.htm", "file:///tmp/a.htm", true},
        {"/tmp/a.htm", "file:///tmp/a.htm", true},
        {"ftp://h/f", "ftp://h/f", true},
        {"lib.example/page", "http://lib.example/page", true},
        {"localhost:8080", "http://localhost:8080", true},
        {"javascript:document.body.innerHTML=location.href", nullptr, false},
        {" JavaScript:alert(1)", nullptr, false},
        {"data:text/html,<b>x</b>", nullptr, false},
        {"DATA:text/html;base64,PGI+eDwvYj4=", nullptr, false},
        {"about:blank", nullptr, false},
        {"view-source:http://h/", nullptr, false},
        {"blob:http://h/1", nullptr, false},
        {"qrc:/x", nullptr, false},
        {"mailto:a@h", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QUrl url = pageUrl(QString::fromUtf8(c.typed));
        EXPECT_EQ(isPageAddress(url), c.loads);
        // Refused addresses have no fixed form to compare, so only accepted ones check the URL
        // text.
        if (c.url) {
            EXPECT_EQ(url.toString(), QString::fromUtf8(c.url));
        }
    }
    // Empty or blank input gives an invalid URL, which is never a page address.
    EXPECT_FALSE(pageUrl(QString()).isValid());
    EXPECT_FALSE(pageUrl(QStringLiteral("   ")).isValid());
    EXPECT_FALSE(isPageAddress(QUrl()));
}
