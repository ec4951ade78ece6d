/*
 * Ties a TZakladkiTextFile to a row of tabs and a TZakladka view. Each change goes to the list and
 * is saved, then FillTabs reloads the list from its file and rebuilds one tab per bookmark, so the
 * tabs show what the file holds. A tab is then selected again and its bookmark is shown in the
 * view. m_filling mutes the tab bar's currentChanged during a rebuild, and m_rememberedIndex
 * carries the selection across SetComment. A click on the view's text is forwarded as OnViborZakl
 * and starts a timer whose tick stops it and raises OnStartTime.
 */
#include "engine/bookmarks/zakladki.h"

#include "platform/codepage.h"
#include "platform/color.h"

#include <QTabBar>
#include <QVBoxLayout>

using lintora::platform::fromCp1251;

namespace {

// clSkyBlue, the selected tab's colour.
const QColor kSelectedTab(0xA6, 0xCA, 0xF0);

// Unselected tabs take the panel's colour and the selected one is sky blue. The -1 right margin
// makes neighbouring tabs overlap by one pixel, so they share a single border line.
QString tabStyle(const QColor& background)
{
    return QStringLiteral("QTabBar { background: %1; }"
                          "QTabBar::tab { background: %1; border: 1px solid #808080; border-top: none;"
                          " padding: 1px 6px 2px 6px; margin-right: -1px; }"
                          "QTabBar::tab:selected { background: %2; }")
        .arg(background.name(), kSelectedTab.name());
}

}

TZakladki::TZakladki(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);

    m_view = new TZakladka(this);
    // The view's callback is turned into the panel's own, with the panel as sender.
    m_view->OnViborZakl = [this](QObject*, const QByteArray& caption, const QByteArray& text,
                                 const QByteArray& comment, TDateTime when, int pos) {
        ViewViborZakl(caption, text, comment, when, pos);
    };
    m_view->OnCloseButtonClick = [this](QObject*) {
        if (OnCloseButtonClick)
            OnCloseButtonClick(this);
    };

    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // The tab bar reports -1 when no tab is current. The changes caused by removing and adding
        // tabs inside FillTabs are ignored, so the view stays cleared.
        if (!m_filling && index >= 0)
            ShowBookmark(index);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_tabs);

    m_timer = new lintora::platform::PlatformTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &lintora::platform::PlatformTimer::timeout, this, &TZakladki::TimerTick);

    // Applies the default colour to the view's parts and the tab row at creation.
    SetColor(m_color);
}

int TZakladki::SelectItemIndex()
{
    m_rememberedIndex = m_tabs->currentIndex();
    return m_rememberedIndex;
}

void TZakladki::SetSelectItemIndex(int n)
{
    const int tabs = m_tabs->count();
    if (tabs == 0)
        return;
    // Example: with 3 tabs, 7 becomes 2 and -4 becomes 0.
    n = std::clamp(n, 0, tabs - 1);
    m_rememberedIndex = n;
    selectTab(n);
}

int TZakladki::Count() const
{
    return m_list ? m_list->Count() : 0;
}

void TZakladki::SetHintClose(const QString& hint)
{
    m_hintClose = hint;
    m_view->SetHintClose(hint);
}

void TZakladki::SetColor(TColor color)
{
    m_color = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, lintora::platform::toQColor(color, pal));
    setPalette(pal);
    // A panel paints its own colour; left transparent, the parent's shows through.
    setAutoFillBackground(true);
    // A style sheet above the panel (the reading area's splitters carry one) keeps a palette from
    // passing down, so the view and its parts get the colour each.
    const QColor window = pal.color(QPalette::Window);
    // findChildren searches all descendants, not only direct children, so nested parts such as the
    // label inside the scroll area get the colour too.
    QList<QWidget*> parts = m_view->findChildren<QWidget*>();
    parts << m_view;
    for (QWidget* part : parts) {
        QPalette own = part->palette();
        own.setColor(QPalette::Window, window);
        part->setPalette(own);
    }
    m_tabs->setStyleSheet(tabStyle(pal.color(QPalette::Window)));
}

void TZakladki::FillTabs()
{
    if (!m_list)
        return;
    // The style is rebuilt from the current palette, so the tab row matches the panel colour at
    // the time of the rebuild.
    m_tabs->setStyleSheet(tabStyle(palette().color(QPalette::Window)));
    m_filling = true;
    // The view shows a bookmark of the tabs only; whoever rebuilds them selects one again.
    m_view->Clear();
    // Removing from the end avoids shifting the indexes of the tabs still to be removed.
    while (m_tabs->count() > 0)
        m_tabs->removeTab(m_tabs->count() - 1);
    m_list->Load(); // a file that cannot be read shows no tabs
    for (int n = 0; n < m_list->Count(); ++n) {
        QString caption = fromCp1251(m_list->GetItem(n)->Caption);
        // The ampersand is doubled because QTabBar otherwise takes a single & as a shortcut marker
        // and hides it.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        m_tabs->addTab(caption);
    }
    m_filling = false;
}

bool TZakladki::AddBookmark(const QByteArray& caption, const QByteArray& text, int position, TDateTime dateTime,
                            const QByteArray& comment)
{
    if (!m_list)
        return true;
    m_list->Add(caption, text, position, dateTime, comment);
    const bool saved = m_list->Save();
    FillTabs();
    // If the save failed, the reload drops the new bookmark, so the tab selected is the file's
    // last bookmark instead.
    SetSelectItemIndex(m_tabs->count() - 1);
    return saved;
}

bool TZakladki::DeleteBookmark(int n)
{
    if (!m_list)
        return true;
    m_view->Clear();
    // The saved line gets del=-1 and the reload drops it, so the tab count falls by one.
    m_list->MarkDeleted(n);
    const bool saved = m_list->Save();
    FillTabs();
    // Example: deleting tab 2 of 3 leaves 2 tabs, so tab 1 is selected. Deleting the only tab
    // selects nothing. If the save failed, the count stays 3 and tab 2 is selected again.
    if (n >= m_tabs->count()) {
        if (m_tabs->count() == 0)
            return saved;
        n = n - 1;
    }
    SetSelectItemIndex(n);
    return saved;
}

bool TZakladki::ClearBookmarks()
{
    if (!m_list)
        return true;
    m_view->Clear();
    m_list->Clear();
    const bool saved = m_list->Save();
    FillTabs();
    return saved;
}

bool TZakladki::SetComment(const QByteArray& comment, int n)
{
    if (!m_list)
        return true;
    m_list->SetComment(comment, n);
    const bool saved = m_list->Save();
    FillTabs();
    // FillTabs cleared the view, so the tab last read or set is selected again and shown.
    SetSelectItemIndex(m_rememberedIndex);
    return saved;
}

QByteArray TZakladki::GetComment(int n) const
{
    return m_list ? m_list->GetComment(n) : QByteArray();
}

int TZakladki::CountByName(const QByteArray& name) const
{
    return m_list ? m_list->CountByName(name) : 0;
}

QByteArray TZakladki::GetLastName() const
{
    return m_list ? m_list->GetLastName() : QByteArray();
}

void TZakladki::ShowBookmark(int n)
{
    if (!m_list)
        return;
    const TZakladkaTextFile* item = m_list->GetItem(n);
    // GetItem gives null for an index outside the list.
    if (!item)
        return;
    m_view->SetZText(item->Text);
    m_view->SetZCaption(item->Caption);
    m_view->SetZComment(item->Comment);
    m_view->SetZDatetime(item->DateTime);
    m_view->SetZPosition(item->Position);
    // Replaces the tooltip that SetZComment built from the stored form with the comment whose line
    // breaks are restored.
    m_view->setToolTip(fromCp1251(m_list->GetComment(n)));
}

void TZakladki::ViewViborZakl(const QByteArray& caption_, const QByteArray& text_, const QByteArray& comment_,
                              TDateTime datetime_, int pos_)
{
    // The callback may destroy the panel; the guard then keeps the timer from being touched.
    const QPointer<TZakladki> self(this);
    if (OnViborZakl)
        OnViborZakl(this, caption_, text_, comment_, datetime_, pos_);
    if (self)
        m_timer->start(); // already on: keeps its time
}

void TZakladki::TimerTick()
{
    // The timer is stopped first, so each start leads to one tick.
    m_timer->stop();
    if (OnStartTime)
        OnStartTime(this);
}

void TZakladki::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Only the first show fills the tabs; later shows keep the current selection.
    if (m_created)
        return;
    m_created = true;
    FillTabs();
    if (m_tabs->count() > 0)
        SetSelectItemIndex(0);
}

void TZakladki::selectTab(int n)
{
    // setCurrentIndex with the current index emits no currentChanged, so that bookmark is shown
    // directly.
    if (m_tabs->currentIndex() == n)
        ShowBookmark(n);
    else
        m_tabs->setCurrentIndex(n);
}
