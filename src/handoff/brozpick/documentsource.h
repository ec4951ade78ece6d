#pragma once

#include <QString>

#include <optional>

// The browser's page as brozpick reaches it from outside the browser's process.
class DocumentSource {
public:
    // What the one look for the page found.
    enum class Found {
        NoBrowser,  // no browser holding a page (or no way to ask): the dialog closes by itself
        NoDocument, // a browser, but its page could not be obtained: nothing can be handed over
        Ready,      // the page is held; GetDocumentText may read it
    };

    virtual ~DocumentSource() = default;

    // Looks for the page of the top-most browser window; called once, at start. Also notes what
    // has the focus in the page then, for mode 2. Never blocks for long and never throws.
    virtual Found GetIEDocument() = 0;

    // Reads the page as it is now: mode 1 the whole text, 2 the text of the element that had the
    // focus at start, 3 the selected text ("" when nothing is selected). Lines are separated by
    // CR LF. Nothing when the text could not be read (no page, no focused element, the browser
    // did not answer in time or went away). May throw; the caller treats that as nothing.
    virtual std::optional<QString> GetDocumentText(int mode) = 0;
};
