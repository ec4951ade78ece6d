#pragma once

class QWidget;
class QString;

namespace lintora::app {

// What the reading controller asks of the window it serves; each main window answers in its own
// way.
class ReadingWindow {
public:
    virtual ~ReadingWindow() = default;

    // Shows the name of the open document (without folder and extension) in the window's title
    // label.
    virtual void SetDocumentCaption(const QString& caption) = 0;
    // Names a text read from the clipboard or handed over, which has no document of its own, in
    // the title label; a window that does more for a document than show its name does only that.
    virtual void SetTextCaption(const QString& caption) { SetDocumentCaption(caption); }
    // A text was opened: the reading area replaces the start page when it is not shown yet.
    virtual void ShowReadingArea() = 0;
    // The command and status bars show their hints exactly when on.
    virtual void SetButtonHints(bool on) = 0;
    // Minimises the program.
    virtual void MinimizeWindow() = 0;
    // The window that owns the controller's message boxes.
    virtual QWidget* MessageBoxOwner() = 0;
};

}
