/*
 * Builds the fixed single-line input dialog and runs it modally through InputLineDialog, which
 * fills the edit field before showing it and reads it back only when the dialog is accepted.
 */
#include "services/windows/lqinpstr.h"

#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "services/windows/windowutil.h"

#include <QLineEdit>
#include <QPushButton>

#include <limits>

TLqInpStr_::TLqInpStr_(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LqInpStr_"));
    setFixedSize(341, 146);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(16, 40, 309, 24);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(84, 100, 81, 27);
    // Enter pressed in the edit field triggers OK.
    ButtonOK->setDefault(true);
    ButtonClose = new QPushButton(QString::fromUtf8("Закрыть"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setGeometry(176, 100, 81, 27);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(Edit1, ButtonOK);
    setTabOrder(ButtonOK, ButtonClose);
}

int InputLineDialog(const QString& Caption, QString& Text, int MaxLength)
{
    TLqInpStr_ form;
    TranslateForm(&form);
    form.setWindowTitle(Caption);
    // A MaxLength of 0 or below means no limit, passed to QLineEdit as the largest int.
    form.Edit1->setMaxLength(MaxLength > 0 ? MaxLength : std::numeric_limits<int>::max());
    form.Edit1->setText(Text);
    form.Edit1->setFocus();
    lintora::services::centerOnScreen(&form);
    // Escape and the window's own close also count as cancel, and Text is left untouched.
    if (form.exec() != QDialog::Accepted)
        return lintora::services::kModalCancel;
    Text = form.Edit1->text();
    return lintora::services::kModalOk;
}
