/*
 * Helpers shared by the settings dialogs: selecting a stored index in a list, making and running
 * one reusable toolkit colour dialog, and binding the two step bars to a display panel. The panel
 * is looked up through a QPointer at every change, which lets it arrive after the bars are bound.
 */
#include "app/settings/storedvalues.h"

#include "engine/display/videopanel.h"

#include <QColorDialog>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>

namespace lintora::app {

void selectStoredItem(QComboBox* list, qint64 index)
{
    // A negative or too large index gives -1, no selection; 5 in a three-item list gives -1.
    // setCurrentIndex emits no activated signal.
    list->setCurrentIndex(index >= 0 && index < list->count() ? static_cast<int>(index) : -1);
}

QColorDialog* makeColorDialog(QWidget* owner)
{
    auto* dialog = new QColorDialog(owner);
    dialog->setObjectName(QStringLiteral("ColorDialog1"));
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    return dialog;
}

bool runColorDialog(QColorDialog* dialog, const QColor& current, QColor& chosen)
{
    dialog->setCurrentColor(current);
    // On cancel chosen is left untouched.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    chosen = dialog->currentColor();
    return true;
}

void bindMarginBars(QObject* context, QScrollBar* hhag, QScrollBar* vhag, const QPointer<TVideoPanel>& panel)
{
    // The lambdas keep the address of panel, not a copy, so they see a panel set after binding.
    const QPointer<TVideoPanel>* slot = &panel;
    QObject::connect(hhag, &QScrollBar::valueChanged, context, [slot](int position) {
        (*slot)->Settings().Hhag = position;
        (*slot)->SetHhag(position);
    });
    QObject::connect(vhag, &QScrollBar::valueChanged, context, [slot](int position) {
        (*slot)->Settings().Vhag = position;
        (*slot)->SetVhag(position);
    });
}

}
