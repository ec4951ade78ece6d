/*
 * Shows the setup's terms and turns the user's choice into the dialog's result. The constructor
 * loads the text through FormCreate and wires the controls. Clicks on the two labels arrive
 * through the event filter and check the matching radio button. Each radio button's handler stores
 * the result that OKBtn will later hand to done() and enables OKBtn.
 */
#include "setup/showlic.h"

#include "engine/formfont.h"
#include "platform/files/atomicfile.h"
#include "platform/codepage.h"
#include "services/language/lqzml.h"
#include "services/windows/windowutil.h"
#include "ui_showlic.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>

using lintora::services::kModalCancel;
using lintora::services::kModalOk;

Tshowlic_::Tshowlic_(QWidget* parent, const QString& TermsFolder)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::Tshowlic_>())
    , m_okResult(kModalCancel)
{
    setFont(lintora::engine::formFont());
    ui->setupUi(this);
    setFixedSize(476, 286);
    // The labels have no click signal. The filter installed here turns a left-button release on
    // them into checking their radio button.
    ui->Label2->installEventFilter(this);
    ui->Label3->installEventFilter(this);
    connect(ui->RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        // toggled fires on both the button being unchecked and the one being checked. Acting only
        // on "on" means that switching choices runs exactly one handler.
        if (on)
            RadioButton1Click();
    });
    connect(ui->RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2Click();
    });
    connect(ui->OKBtn, &QPushButton::clicked, this, &Tshowlic_::OKBtnClick);
    // An empty TermsFolder falls back to the folder of the running executable.
    FormCreate(TermsFolder.isEmpty() ? QCoreApplication::applicationDirPath() : TermsFolder);
    lintora::services::centerOnScreen(this);
}

Tshowlic_::~Tshowlic_() = default;

void Tshowlic_::FormCreate(const QString& TermsFolder)
{
    const auto bytes = lintora::platform::readWholeFile(QDir(TermsFolder).filePath(QStringLiteral("readme.txt")));
    if (!bytes)
        return;
    // A memo takes text up to its first NUL. The distribution's terms are UTF-8, which any Linux
    // viewer shows; a Windows-1251 file of an older distribution still reads.
    const qsizetype nul = bytes->indexOf('\0');
    // With no NUL, the whole file is decoded. For a 10-byte file with a NUL at index 4, only bytes
    // 0–3 are decoded.
    QString text = lintora::platform::fromUtf8OrCp1251(QByteArrayView(*bytes).first(nul < 0 ? bytes->size() : nul));
    // The terms name this window's controls by their Russian captions: they are named as shown.
    for (const char* caption : {"я принимаю условия", "я не принимаю условия", "Установить", "Закрыть"}) {
        const QString quoted = QLatin1Char('"') + QString::fromUtf8(caption) + QLatin1Char('"');
        // Each quoted caption in the terms is swapped for its translation in quotes. Unquoted
        // occurrences are left as they are.
        text.replace(quoted, QLatin1Char('"') + T(caption) + QLatin1Char('"'));
    }
    // Windows line ends become "\n" before the text reaches the memo.
    ui->texls->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Tshowlic_::Label2Click() { ui->RadioButton1->setChecked(true); }
void Tshowlic_::Label3Click() { ui->RadioButton2->setChecked(true); }

void Tshowlic_::RadioButton1Click()
{
    ui->OKBtn->setText(T("Установить"));
    m_okResult = kModalOk;
    ui->OKBtn->setEnabled(true);
}

void Tshowlic_::RadioButton2Click()
{
    ui->OKBtn->setText(T("Закрыть"));
    m_okResult = kModalCancel;
    ui->OKBtn->setEnabled(true);
}

void Tshowlic_::OKBtnClick() { done(m_okResult); }

// Escape and the close box both go through reject, so both answer cancel whatever radio button is
// checked.
void Tshowlic_::reject() { done(kModalCancel); }

bool Tshowlic_::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ui->Label2)
            Label2Click();
        else if (watched == ui->Label3)
            Label3Click();
    }
    // The label click is not consumed; the event still goes on to the normal handling.
    return QDialog::eventFilter(watched, event);
}
