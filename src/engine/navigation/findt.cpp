/*
 * Builds the navigation dialog over a FindSource and turns its controls into jumps. A search
 * result or a user action on the scroll bar gives an index, which clampedJumpTarget limits to
 * 0..IndexCount and jumpTo hands to GoToIndex; the position field then shows it. A one-second
 * timer pulls the source's current index back into the bar and the field. ShowFindDialog runs the
 * dialog modally and reports whether it closed through the bookmarks button.
 */
#include "engine/navigation/findt.h"

#include "engine/formfont.h"
#include "platform/codepage.h"
#include "platform/windowplacement.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <optional>

using lintora::engine::translated;

namespace lintora::engine {

// Created on the first call and shared by every dialog, so the new-search choice carries over
// between openings.
FindFlags& findFlags()
{
    static FindFlags flags;
    return flags;
}

}

namespace {

// Empty with no source or an empty text (IndexCount below 0), which also keeps clamp's low bound
// from passing its high bound. Otherwise the index is clamped: with IndexCount 40, -3 becomes 0
// and 55 becomes 40.
std::optional<int> clampedJumpTarget(const lintora::engine::FindSource* source, int index)
{
    if (!source)
        return std::nullopt;
    const int last = source->IndexCount();
    if (last < 0)
        return std::nullopt;
    return std::clamp(index, 0, last);
}

}

TFindT_::TFindT_(QWidget* parent, lintora::engine::FindSource* source, lintora::engine::TranslateFunc translate)
    : QDialog(parent)
    , m_source(source)
{
    const auto tr = [&translate](const char* utf8) { return translated(translate, QString::fromUtf8(utf8)); };
    setObjectName(QStringLiteral("FindT_"));
    setWindowTitle(tr("Навигация по тексту"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(lintora::engine::formFont());
    setFixedSize(346, 206);

    auto* label1 = new QLabel(tr("Поиск"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->move(32, 24);
    label1->adjustSize();

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("find"));
    m_find->setGeometry(32, 40, 305, 21);

    m_nfind = new QCheckBox(tr("Новый поиск"), this);
    m_nfind->setObjectName(QStringLiteral("nfind"));
    m_nfind->setGeometry(32, 64, 97, 17);
    m_nfind->setChecked(lintora::engine::findFlags().NewSearch);
    connect(m_nfind, &QCheckBox::toggled, this, [this] { nfindClick(); });

    m_button1 = new QPushButton(tr("Найти"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setGeometry(264, 72, 75, 25);
    // Not auto-default, so focusing this button does not take Enter away from OK.
    m_button1->setAutoDefault(false);
    connect(m_button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    auto* label2 = new QLabel(tr("Номер позиции"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->move(32, 96);
    label2->adjustSize();

    m_enpos = new QLineEdit(this);
    m_enpos->setObjectName(QStringLiteral("enpos"));
    m_enpos->setGeometry(32, 112, 57, 21);

    m_snpos = new QScrollBar(Qt::Horizontal, this);
    m_snpos->setObjectName(QStringLiteral("snpos"));
    m_snpos->setGeometry(96, 113, 241, 19);
    // The maximum is replaced with IndexCount in FormShow.
    m_snpos->setRange(0, 100);
    // A click in the trough moves one portion.
    m_snpos->setPageStep(1);
    // A control of its own, reached with Tab; the arrow keys step the way they point.
    m_snpos->setFocusPolicy(Qt::StrongFocus);
    m_snpos->setInvertedControls(false);
    // Only the user's actions jump; positions the timer sets do not.
    connect(m_snpos, &QScrollBar::actionTriggered, this, [this](int) { snposScroll(); });

    m_button2 = new QPushButton(tr("Закладки -->"), this);
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_button2->setGeometry(264, 142, 75, 25);
    m_button2->setAutoDefault(false);
    // mrYes is what ShowFindDialog reads as a request for bookmarks.
    connect(m_button2, &QPushButton::clicked, this, [this] { done(lintora::engine::mrYes); });

    m_okBtn = new QPushButton(tr("OK"), this);
    m_okBtn->setObjectName(QStringLiteral("OKBtn"));
    m_okBtn->setGeometry(263, 173, 75, 25);
    m_okBtn->setDefault(true);
    connect(m_okBtn, &QPushButton::clicked, this, [this] { done(lintora::engine::mrOk); });

    m_timer1 = new lintora::platform::PlatformTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &lintora::platform::PlatformTimer::timeout, this, &TFindT_::Timer1Timer);
    m_timer1->start();
}

void TFindT_::FormShow()
{
    // No source is treated like an empty text: the bar is disabled and its maximum is held at 0.
    const int last = m_source ? m_source->IndexCount() : -1;
    m_snpos->setMaximum(std::max(last, 0));
    m_snpos->setEnabled(last >= 0);
    m_find->setFocus();
}

void TFindT_::Button1Click()
{
    if (!m_source)
        return;
    lintora::engine::FindFlags& flags = lintora::engine::findFlags();
    // The returned index is clamped before the jump, so a negative result jumps to 0.
    const int k = m_source->FindText(lintora::platform::toCp1251(m_find->text()), flags.NewSearch, flags.EndReached);
    if (const std::optional<int> target = clampedJumpTarget(m_source, k)) {
        jumpTo(*target);
        m_enpos->setText(QString::number(*target));
    }
    m_nfind->setChecked(flags.NewSearch);
}

void TFindT_::nfindClick()
{
    lintora::engine::findFlags().NewSearch = m_nfind->isChecked();
}

void TFindT_::snposScroll()
{
    // Reads sliderPosition rather than value, because actionTriggered fires before the action is
    // applied to value.
    const std::optional<int> target = clampedJumpTarget(m_source, m_snpos->sliderPosition());
    if (!target)
        return;
    jumpTo(*target);
    m_enpos->setText(QString::number(*target));
}

void TFindT_::Timer1Timer()
{
    if (!m_source)
        return;
    // setValue does not emit actionTriggered, so following the source never causes a jump; the
    // field shows the bar's clamped value.
    m_snpos->setValue(m_source->CurrentIndex(-1));
    m_enpos->setText(QString::number(m_snpos->value()));
}

void TFindT_::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFindT_::jumpTo(int index)
{
    m_source->GoToIndex(index);
}

void ShowFindDialog(QWidget* mainWindow, lintora::engine::FindSource* source, bool& ShowBookmarks,
                    const lintora::engine::TranslateFunc& translate)
{
    TFindT_ window(mainWindow, source, translate);
    if (mainWindow)
        lintora::platform::placeFrameAtBottomRight(&window, lintora::platform::windowFrame(mainWindow->window()));
    // Any result other than mrYes, including closing the window, leaves ShowBookmarks false.
    ShowBookmarks = window.exec() == lintora::engine::mrYes;
}
