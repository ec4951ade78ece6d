/*
 * Builds the fixed multi-line comment dialog. EditCommentDialog turns the caller's CR LF text into
 * the LF lines the memo uses, and turns them back again on OK.
 */
#include "services/windows/lqinputm.h"

#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "services/windows/windowutil.h"

#include <QPlainTextEdit>
#include <QPushButton>

TLqInputM_::TLqInputM_(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LqInputM_"));
    setFixedSize(313, 214);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 297, 158);
    // Tab moves focus on to the buttons instead of typing a tab character.
    Memo1->setTabChangesFocus(true);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(70, 176, 81, 27);
    ButtonOK->setDefault(true);
    ButtonClose = new QPushButton(QString::fromUtf8("Закрыть"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setGeometry(162, 176, 81, 27);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

int EditCommentDialog(QString& Text)
{
    TLqInputM_ form;
    TranslateForm(&form);
    form.setWindowTitle(T("Комментарии к закладке"));
    QString lines = Text;
    // CR LF is replaced first; replacing lone CRs first would turn each CR LF into two line
    // breaks, so "a\r\nb" would become "a\n\nb".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    form.Memo1->setPlainText(lines);
    form.Memo1->setFocus();
    lintora::services::centerOnScreen(&form);
    if (form.exec() != QDialog::Accepted)
        return lintora::services::kModalCancel;
    // Only LF is left in the memo, so "a\nb" comes back as "a\r\nb".
    Text = form.Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return lintora::services::kModalOk;
}
