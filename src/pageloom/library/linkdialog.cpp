/*
 * Base of the add and rename dialogs. It builds the shared form, centres it and sends OK through
 * the subclass's OKBtnClick, so the dialog closes only when that method answers true. typedPath
 * turns the typed name into a file path inside the library folder; when it cannot, it warns the
 * user and answers empty.
 */
#include "pageloom/library/linkdialog.h"

#include "pageloom/library/urlfile.h"
#include "ui_linkdialog.h"
#include "services/language/lqzml.h"

#include <QDir>
#include <QMessageBox>
#include <QScreen>

namespace lintora::pageloom {

LinkDialog::LinkDialog(const QString& libDir, QWidget* parent)
    : QDialog(parent), m_libDir(libDir), ui(std::make_unique<Ui::LinkDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog is centred on its parent's screen, or on its own screen when it has no parent.
    if (const QScreen* shown = parent ? parent->screen() : screen()) {
        QRect frame = rect();
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
    // accept runs only after a successful OKBtnClick; on failure the subclass has already warned
    // the user and the dialog stays open.
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtnClick())
            accept();
    });
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    ui->name->setFocus();
}

LinkDialog::~LinkDialog() = default;

void LinkDialog::setTexts(const QString& name, const QString& address)
{
    ui->name->setText(name);
    ui->eurl->setText(address);
}

QString LinkDialog::nameText() const { return ui->name->text(); }
QString LinkDialog::urlText() const { return ui->eurl->text(); }

QString LinkDialog::typedPath()
{
    // An empty base is refused before any path is built.
    const QString base = linkFileBaseName(nameText());
    if (base.isEmpty()) {
        warn("Не указано название библиотеки!");
        return {};
    }
    // Without a library folder a name would land wherever the process happens to be.
    if (!QDir::isAbsolutePath(m_libDir)) {
        warn("Ошибка записи файла!");
        return {};
    }
    // m_libDir is joined without a separator, so it must end in "/". For example, "/lib/" + "News"
    // + ".url" gives "/lib/News.url".
    return m_libDir + base + QStringLiteral(".url");
}

void LinkDialog::warn(const char* text)
{
    QMessageBox::warning(this, T("Внимание!"), T(text));
}

}
