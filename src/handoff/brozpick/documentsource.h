#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// Why the browser's page, or a text of it, could not be read.
enum class ReadFailure {
    NoAnswer,         // the browser gave no answer for a long while: it stopped answering
    TooLong,          // the browser kept answering, but the read ran past its overall bound
    TooManyObjects,   // the page holds more objects than a page a reader reads
    ErrorAnswer,      // the browser answered a call with an error (a part of the page went away)
    BrowserGone,      // the browser ended or left the bus during the read
    NoFocusedElement, // mode 2, and nothing in the page had the focus
    Cancelled,        // the read was cancelled (the window was closed)
};

// A look or read that failed, and why.
class ReadError : public std::runtime_error {
public:
    ReadError(ReadFailure why, const char* what) : std::runtime_error(what), m_why(why) {}
    ReadFailure why() const { return m_why; }

private:
    ReadFailure m_why;
};

// The browser's page as brozpick reaches it from outside the browser's process. The look and the
// reads may take a while on a busy machine; the dialog runs them away from its own thread, one
// after the other.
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
    // has the focus in the page then, for mode 2. Throws ReadError when a browser was found but
    // its page could not be obtained (that is NoDocument, and the error says why).
    virtual Found GetIEDocument() = 0;

    // Reads the page as it is now: mode 1 the whole text, 2 the text of the element that had the
    // focus at start, 3 the selected text ("" when nothing is selected). Lines are separated by
    // CR LF. A text is given only when every part of it was read. Throws ReadError saying why when
    // it could not be read; nothing when there is no page to read.
    virtual std::optional<QString> GetDocumentText(int mode) = 0;

    // Makes a look or read that runs now, or starts later, end soon with ReadFailure::Cancelled.
    // Safe to call from any thread.
    virtual void cancel() {}
};
