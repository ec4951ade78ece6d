#include "pageloom/urlbox.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

TUrlBox::TUrlBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
    setDuplicatesEnabled(false);
    // Sized by a length, never by its entries: measuring a long list at every layout stalls the window.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(30);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    connect(lineEdit(), &QLineEdit::returnPressed, this, &TUrlBox::enterPressed);
}

void TUrlBox::keyPressEvent(QKeyEvent* event)
{
    // The edit field has raised enterPressed already; the combo box would hand Enter to it again.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
