#include "pageloom/urlbox.h"

#include <QCompleter>
#include <QLineEdit>

TUrlBox::TUrlBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
    setDuplicatesEnabled(false);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    connect(lineEdit(), &QLineEdit::returnPressed, this, &TUrlBox::enterPressed);
}
