#pragma once

#include <QWebEngineView>

#include <cstdint>
#include <functional>

// Raised in place of the browser's context menu: Sender, the screen point, and the menu kind.
using TOnMenuPopup = std::function<void(QObject* Sender, int X, int Y, std::uint32_t ID)>;

// The navigator's main browser: a web view whose context menu is the host's when OnMenuPopup is
// set, and the browser's own otherwise.
class TMyWebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    // The menu kinds: the page, a picture, an input control, selected text, a link.
    enum MenuKind : std::uint32_t { MenuDefault = 0, MenuImage = 1, MenuControl = 2, MenuTextSelect = 4, MenuAnchor = 5 };

    explicit TMyWebBrowser(QWidget* parent = nullptr);

    TOnMenuPopup OnMenuPopup;

    // Raises OnMenuPopup with (X, Y, ID) and answers whether a handler was set.
    virtual bool DoMenuPopup(int X, int Y, std::uint32_t ID);

private:
    void menuRequested(const QPoint& position);
    std::uint32_t menuKind() const;
};
