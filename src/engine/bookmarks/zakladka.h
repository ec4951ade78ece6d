#pragma once

#include "platform/datetime.h"

#include <QByteArray>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <functional>

class QScrollArea;
class QToolButton;

namespace lintora::engine {
class PanelControl;

// The bookmark text: a label that reports a click of the left button.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}

using TNotifyEvent = std::function<void(QObject* Sender)>;
// A bookmark was chosen: its caption, text and comment (Windows-1251 bytes, the comment in its
// stored form with bytes 3 and 1 for CR and LF), date and time, and position.
using TOnViborZakl = std::function<void(QObject* Sender, const QByteArray& caption_, const QByteArray& text_,
                                        const QByteArray& comment_, TDateTime datetime_, int pos_)>;

// The view of one bookmark: a top bar with its date and time and a close button, and below it
// the bookmark's text, which the user clicks to go to the bookmark. Texts are Windows-1251 bytes.
class TZakladka : public QFrame {
    Q_OBJECT
public:
    explicit TZakladka(QWidget* parent = nullptr);

    QByteArray ZText() const { return m_text; }
    void SetZText(const QByteArray& text);           // also the label's text
    QByteArray ZCaption() const { return m_caption; }
    void SetZCaption(const QByteArray& caption);
    QByteArray ZComment() const { return m_comment; }
    void SetZComment(const QByteArray& comment);     // also the view's hint
    TDateTime ZDatetime() const { return m_dateTime; }
    void SetZDatetime(TDateTime value);              // also the date panel's caption
    int ZPosition() const { return m_position; }
    void SetZPosition(int position);
    QString HintClose() const { return m_hintClose; }
    void SetHintClose(const QString& hint);

    // Empties every text, date 0, position -1; a click on the text then raises nothing.
    void Clear();
    // True after Clear (and at creation) until a bookmark's value is set.
    bool IsEmpty() const { return m_empty; }

    // The click on the text: OnViborZakl with the shown bookmark, unless the view is empty.
    void TextClick();
    void CloseButtonClick();

    TNotifyEvent OnCloseButtonClick;
    TOnViborZakl OnViborZakl;

    // Parts, for the owner and tests.
    lintora::engine::PanelControl* datePanel() const { return m_datePanel; }
    QToolButton* closeButton() const { return m_closeButton; }
    lintora::engine::ClickLabel* textLabel() const { return m_label; }
    QScrollArea* scrollBox() const { return m_scrollBox; }

private:
    QByteArray m_text;
    QByteArray m_caption;
    QByteArray m_comment;
    TDateTime m_dateTime = 0;
    int m_position = -1;
    QString m_hintClose;
    bool m_empty = true;

    lintora::engine::PanelControl* m_topBar;
    lintora::engine::PanelControl* m_buttonHolder;
    QToolButton* m_closeButton;
    lintora::engine::PanelControl* m_datePanel;
    QScrollArea* m_scrollBox;
    lintora::engine::ClickLabel* m_label;
};
