#pragma once

#include "engine/findsource.h"
#include "platform/timer.h"
#include "engine/translatefunc.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace lintora::engine {

// The dialog results of the navigation window: "OK" and "Закладки -->".
constexpr int mrOk = QDialog::Accepted;
constexpr int mrYes = 6;

// The search flags, shared by every opening of the navigation window for the program's life.
struct FindFlags {
    bool NewSearch = false;
    bool EndReached = false; // written by the search; nothing reads it
};
FindFlags& findFlags();

}

// "Навигация по тексту": searches the open text and jumps to any portion of it. Every jump goes
// through the text source's GoToIndex and stays within 0..IndexCount; an empty text (IndexCount
// -1) gets no jump and a disabled scroll bar.
class TFindT_ : public QDialog {
    Q_OBJECT
public:
    // source: the text source (not owned; must outlive the window). translate turns the window's
    // Russian texts into the interface language.
    explicit TFindT_(QWidget* parent = nullptr, lintora::engine::FindSource* source = nullptr,
                     lintora::engine::TranslateFunc translate = {});

    void SetReadTextFile(lintora::engine::FindSource* source) { m_source = source; }

    // Handlers, public so tests drive them directly.
    void FormShow();
    void Button1Click();
    void nfindClick();
    // A user action on snpos (never a position the timer sets): jump to the new position.
    void snposScroll();
    // Once a second: snpos and enpos follow the text source's current portion.
    void Timer1Timer();

    QLineEdit* find() const { return m_find; }
    QCheckBox* nfind() const { return m_nfind; }
    QPushButton* Button1() const { return m_button1; }
    QLineEdit* enpos() const { return m_enpos; }
    QScrollBar* snpos() const { return m_snpos; }
    QPushButton* Button2() const { return m_button2; }
    QPushButton* OKBtn() const { return m_okBtn; }
    lintora::platform::PlatformTimer* Timer1() const { return m_timer1; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void jumpTo(int index);

    lintora::engine::FindSource* m_source;
    QLineEdit* m_find;
    QCheckBox* m_nfind;
    QPushButton* m_button1;
    QLineEdit* m_enpos;
    QScrollBar* m_snpos;
    QPushButton* m_button2;
    QPushButton* m_okBtn;
    lintora::platform::PlatformTimer* m_timer1;
};

// Shows the navigation window modally in the bottom-right corner of mainWindow's frame over
// source. ShowBookmarks := true when it closed with "Закладки -->".
void ShowFindDialog(QWidget* mainWindow, lintora::engine::FindSource* source, bool& ShowBookmarks,
                    const lintora::engine::TranslateFunc& translate = {});
