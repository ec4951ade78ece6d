#pragma once

#include "platform/datetime.h"
#include "engine/history/propertytextfile.h"
#include "engine/translatefunc.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QScrollArea;

// A label of the list window that also holds its entry's values and reports a left click.
class TMyLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QString DocName;
    int32_t Position = 0;
    TDateTime ReadDateTime = 0;
    int32_t TextLength = 0;
    TTime ReadDuration = 0;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// "Список открытых ранее текстов": the list of read texts, one block of five labels per entry;
// a click on a name offers "Продолжить чтение" and "Открыть заново".
class TLqSpOpens_ : public QDialog {
    Q_OBJECT
public:
    // translate turns the window's Russian texts into the interface language.
    explicit TLqSpOpens_(QWidget* parent = nullptr, lintora::engine::TranslateFunc translate = {});

    // The history shown (not owned); set before the window is shown.
    void SetPropertyTextFile(TPropertyTextFile* history) { m_history = history; }
    // The name a stored document name is shown under before it is listed (listedDocName); an empty
    // function shows it as stored. The choice keeps the stored name.
    void SetShownName(std::function<QString(const QString&)> shownName) { m_shownName = std::move(shownName); }

    // Builds the labels of the entries in use (also when the window is shown).
    void FormShow();
    // An entry's name was clicked: it becomes the choice and the menu pops up at the cursor.
    void EntryClick(TMyLabel* label);
    // "Продолжить чтение": close with OK and the chosen entry's position.
    void N24Click();
    // "Открыть заново": position 0, close with OK.
    void N25Click();

    // The choice: file name, position (0 for "Открыть заново") and reading time.
    QString ChosenFileName() const { return m_fileName; }
    int ChosenPosition() const { return m_position; }
    TTime ChosenDuration() const { return m_duration; }

    QScrollArea* ScrollBox1() const { return m_scrollBox; }
    QMenu* PopupOpenOld() const { return m_popup; }
    QAction* N24() const { return m_n24; }
    QAction* N25() const { return m_n25; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* addLabel(const QString& text, int top, const QColor& color, QLabel* label = nullptr);

    lintora::engine::TranslateFunc m_translate;
    std::function<QString(const QString&)> m_shownName;
    QPointer<TPropertyTextFile> m_history;
    QScrollArea* m_scrollBox;
    QWidget* m_content;
    QMenu* m_popup;
    QAction* m_n24;
    QAction* m_n25;
    QString m_fileName;
    int m_position = 0;
    TTime m_duration = 0;
};

// Shows the list window modally over history, the names shown as shownName gives them (see
// TLqSpOpens_::SetShownName). On OK: FileName, Position and Duration become the choice (Position
// 0: read from the start). Otherwise FileName becomes the name the window held (empty when none
// was clicked) and Position -1; Duration stays.
void ShowOpenedTextsList(TPropertyTextFile* history, int& Position, TTime& Duration, QString& FileName,
                         QWidget* parent = nullptr, const lintora::engine::TranslateFunc& translate = {},
                         const std::function<QString(const QString&)>& shownName = {});

namespace lintora::engine {
// The name a history entry is listed under: the file name without folder ("/" or "\") and
// without its extension.
QString listedDocName(const QString& docName);
}
