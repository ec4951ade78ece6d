/*
 * Builds the setup window from the designer form and handles its simple controls: close, the
 * options toggle, the remove-mode and default-folder boxes, and the folder chooser. The
 * constructor sets the ChooseFolder, Ask, Inform and ShowTerms hooks to real dialogs; they may be
 * replaced before use. It connects the controls before calling FormCreate, so a change FormCreate
 * makes to ChPF already reaches ChPFClick.
 */
#include "setup/form1.h"

#include "engine/formfont.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "services/windows/jpegimage.h"
#include "setup/setupfolders.h"
#include "setup/setuppicture.h"
#include "setup/showlic.h"
#include "ui_form1.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>

QString SourceFolder;

namespace {

// The main button's glyph: a tick, with its own grey image for the disabled button.
QIcon tickGlyph()
{
    QIcon icon;
    // One pixmap per state, added as Normal and Disabled, so the disabled BitBtn1 shows the grey
    // tick rather than a dimmed green one.
    for (const bool enabled : {true, false}) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(enabled ? QColor(0, 128, 0) : QColor(128, 128, 128), 2.5, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        p.end();
        icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

QFont titleFont()
{
    QFont font(QStringLiteral("Courier"));
    // The TypeWriter hint picks a monospaced font where Courier is missing.
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(24);
    font.setBold(true);
    return font;
}

QString chooseFolderWithDialog(QWidget* owner, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}

int showTermsDialog(QWidget* owner)
{
    Tshowlic_ dialog(owner);
    TranslateForm(&dialog);
    return dialog.exec();
}

}

TForm1::TForm1(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , ChooseFolder(chooseFolderWithDialog)
    , Ask([this](const QString& text, const QString& caption) {
        // Only Yes gives true; No, or dismissing the box, gives false.
        return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    })
    , Inform([this](const QString& text, const QString& caption, QMessageBox::Icon icon) {
        QMessageBox(icon, caption, text, QMessageBox::Ok, this).exec();
    })
    , ShowTerms([this] { return showTermsDialog(this); })
    , ui(std::make_unique<Ui::TForm1>())
{
    setFont(lintora::engine::formFont());
    ui->setupUi(this);
    ui->Panel10->setFont(titleFont());
    ui->Image1->setPixmap(QPixmap::fromImage(lintora::services::decodeJpeg(lintora::setup::setupPictureJpeg())));
    ui->BitBtn1->setIcon(tickGlyph());

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setFixedWidth(50);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setFixedWidth(1000);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1);
    ui->FormLayout->addWidget(StatusBar1);

    // Covers the primary screen's available area; without a screen the designer size stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // Never smaller than the form's minimum size, even on a smaller screen.
    resize(size().expandedTo(minimumSize()));

    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(ui->ChDel, &QCheckBox::toggled, this, &TForm1::ChDelClick);
    connect(ui->ChPF, &QCheckBox::toggled, this, &TForm1::ChPFClick);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    SourceFolder = QDir::currentPath();
    ui->edir->setText(GetProgramFilesFolder());
    ui->ChPF->setChecked(true);
}

void TForm1::SpeedButton2Click() { close(); }

void TForm1::SpeedButton3Click()
{
    // isVisibleTo(this) reads the panel's own state, which is correct even before the window is
    // shown, when isVisible would be false.
    ui->Panel5->setVisible(!ui->Panel5->isVisibleTo(this));
    ui->SpeedButton3->setText(ui->Panel5->isVisibleTo(this) ? QStringLiteral("<<") : QStringLiteral(">>"));
}

void TForm1::ChDelClick()
{
    const bool remove = ui->ChDel->isChecked();
    ui->Panel6->setVisible(!remove);
    ui->BitBtn1->setText(remove ? T("Удалить") : T("Установить"));
}

void TForm1::ChPFClick()
{
    // Unchecking leaves edir as it is; only checking resets it.
    if (ui->ChPF->isChecked())
        ui->edir->setText(GetProgramFilesFolder());
}

void TForm1::SpeedButton1Click()
{
    // Without a chooser, or when the user cancels, the result is empty and nothing changes.
    const QString folder = ChooseFolder ? ChooseFolder(this, ui->Label1->text(), ui->edir->text()) : QString();
    if (folder.isEmpty())
        return;
    // Unchecked first, so ChPFClick sees an unchecked box and leaves the chosen folder in edir
    // alone.
    ui->ChPF->setChecked(false);
    ui->edir->setText(QDir::toNativeSeparators(folder));
}

void TForm1::SetStatusText(const QString& Text)
{
    StatusPanel1->setText(Text);
    // Repainted at once because BitBtn1Click calls this between copy steps without returning to
    // the event loop.
    StatusBar1->repaint();
}
