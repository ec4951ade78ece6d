#pragma once

#include "handoff/brozpick/documentsource.h"

#include <QDialog>

#include <memory>
#include <optional>

class QPushButton;
class QRadioButton;
class QTimer;

// brozpick's one window: which text of the browser's page to read (the whole document, the
// element that has the focus, the selection), and "Читать" to hand it over and close.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    // Takes the page source; runs FormCreate, which looks for the page once.
    explicit TForm1(std::unique_ptr<DocumentSource> source, QWidget* parent = nullptr);
    ~TForm1() override;

    // Looks for the page: with no browser TimerClose is started (the window closes after a
    // second); with a browser but no page the window stays, and "Читать" only closes it.
    void FormCreate();
    // The text of the checked radio button's mode from the page; nothing when there is no page or
    // it could not be read. May throw (the source's errors).
    std::optional<QString> GetChosenText();
    // "Читать": hands the chosen text over (in 1251 as HandOverBytes makes it) and starts the
    // reading program, unless it could not be read; then closes the window. Never throws.
    void Button1Click();
    // Closes the window.
    void TimerCloseTimer();

    // What FormCreate found.
    DocumentSource::Found state() const { return m_state; }

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QPushButton* Button1;
    QTimer* TimerClose;

private:
    std::unique_ptr<DocumentSource> m_source;
    DocumentSource::Found m_state = DocumentSource::Found::NoBrowser;
};
