#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace lintora::app {

// What the start function needs of a reading program's main window.
class StartedWindow {
public:
    virtual ~StartedWindow() = default;

    // The window itself (this object).
    virtual QWidget* widget() = 0;
    // The start page's author line (Label1); a window without one ignores it.
    virtual void SetAuthorLine(const QString& line) = 0;
    // The document FormShow opens: empty, a file name, "@" or "#TempTextInFile".
    virtual void SetStartDocument(const QString& document) = 0;
    virtual QString StartDocument() const = 0;
    // True once FormShow has opened the start document; messages from other copies wait until then.
    virtual bool IsReady() const = 0;

    // Raised once when the window has closed (after its FormClose).
    std::function<void()> OnClosed;
};

}
