#pragma once

#include "platform/tcolor.h"
#include "platform/timer.h"
#include "engine/bookmarks/zakladka.h"
#include "engine/bookmarks/zakladkitextfile.h"

#include <QFrame>
#include <QPointer>

class QTabBar;

// The bookmark panel: one tab per bookmark of the linked list at the bottom, the chosen
// bookmark's view above them. Every change goes to the file and the tabs are rebuilt from it.
// Operations do nothing (and return true, 0 or empty) while no list is linked.
class TZakladki : public QFrame {
    Q_OBJECT
public:
    explicit TZakladki(QWidget* parent = nullptr);

    // The bookmark list shown (linked, not owned; forgotten when it is destroyed).
    TZakladkiTextFile* ZakladkiTextFile() const { return m_list; }
    void SetZakladkiTextFile(TZakladkiTextFile* list) { m_list = list; }

    // The selected tab; reading it also remembers it. Setting clamps n to the tabs, selects and
    // shows that bookmark, and remembers n; nothing happens while there is no tab.
    int SelectItemIndex();
    void SetSelectItemIndex(int n);
    // Number of bookmarks of the linked list.
    int Count() const;
    QString HintClose() const { return m_hintClose; }
    void SetHintClose(const QString& hint);
    // The panel's colour (background of the view and the tab row).
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    // Reloads the list from its file (a failed read is ignored), rebuilds the tabs and clears the
    // view.
    void FillTabs();
    void Reload() { FillTabs(); }
    // Each change saves the list and rebuilds the tabs; false when the save failed (the file
    // keeps its old content; the tabs show the file).
    bool AddBookmark(const QByteArray& caption, const QByteArray& text, int position, TDateTime dateTime,
                     const QByteArray& comment);
    bool DeleteBookmark(int n);
    bool ClearBookmarks();
    bool SetComment(const QByteArray& comment, int n);
    QByteArray GetComment(int n) const;
    int CountByName(const QByteArray& name) const;
    QByteArray GetLastName() const;

    // Shows bookmark n in the view (the tab set's change).
    void ShowBookmark(int n);
    // The view's text was clicked: OnViborZakl, then the one-shot timer (not restarted while on).
    void ViewViborZakl(const QByteArray& caption_, const QByteArray& text_, const QByteArray& comment_,
                       TDateTime datetime_, int pos_);
    // The one-shot timer's tick: switches it off and raises OnStartTime.
    void TimerTick();

    TOnViborZakl OnViborZakl;
    TNotifyEvent OnStartTime;      // 1000 ms after a bookmark was chosen
    TNotifyEvent OnCloseButtonClick;

    // Parts, for the owner and tests.
    QTabBar* tabSet() const { return m_tabs; }
    TZakladka* view() const { return m_view; }
    lintora::platform::PlatformTimer* timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void selectTab(int n);

    QPointer<TZakladkiTextFile> m_list;
    QTabBar* m_tabs;
    TZakladka* m_view;
    lintora::platform::PlatformTimer* m_timer;
    QString m_hintClose;
    TColor m_color = lintora::platform::clBtnFace;
    int m_rememberedIndex = 0;
    bool m_filling = false;
    bool m_created = false;
};
