#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The multi-line input window: a fixed 313 x 214 dialog with the memo Memo1, the default button
// "OK" (accepts) and "Закрыть" (cancels).
class TLqInputM_ : public QDialog {
    Q_OBJECT
public:
    explicit TLqInputM_(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* ButtonOK;
    QPushButton* ButtonClose;
};

// Shows the window translated and modally, centred on the screen, captioned
// T("Комментарии к закладке"), with Text in the memo (lines split at CR LF, LF or CR). On OK
// Text takes the memo's lines joined with CR LF and the answer is 1; otherwise Text is unchanged
// and the answer is 2.
int EditCommentDialog(QString& Text);
