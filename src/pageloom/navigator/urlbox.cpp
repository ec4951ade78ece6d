#include "pageloom/navigator/urlbox.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Enter goes on to the box unreported: the combo box would take it as the choice of an equal entry
// of its list as well, and the address would load twice.
class UrlEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->ignore();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

}

TUrlBox::TUrlBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setLineEdit(new UrlEdit(this));
    // Nor is leaving the field with an address equal to an entry a choice of that entry.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
    setDuplicatesEnabled(false);
    // Sized by a length, never by its entries: measuring a long list at every layout stalls the window.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(30);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
}

void TUrlBox::keyPressEvent(QKeyEvent* event)
{
    // Enter reaches the box from its edit field (which passes it on) or straight from the keyboard;
    // either way it is taken here, once, and the list takes no entry from it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit enterPressed();
        return;
    }
    QComboBox::keyPressEvent(event);
}
