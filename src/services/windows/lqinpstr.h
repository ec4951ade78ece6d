#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The one-line input window: a fixed 341 x 146 dialog with the edit field Edit1, the default
// button "OK" (accepts) and "Закрыть" (cancels).
class TLqInpStr_ : public QDialog {
    Q_OBJECT
public:
    explicit TLqInpStr_(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QPushButton* ButtonOK;
    QPushButton* ButtonClose;
};

// Shows the window translated and modally, centred on the screen, with Caption (translated by
// the caller) and Text in the edit field, at most MaxLength characters (0: no limit). On OK Text
// takes the edit field's text and the answer is 1; otherwise Text is unchanged and the answer is 2.
int InputLineDialog(const QString& Caption, QString& Text, int MaxLength);
