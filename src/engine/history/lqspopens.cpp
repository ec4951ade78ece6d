/*
 * Builds and runs the modal list of texts read before. Each time it is shown, the dialog reads
 * entries from a TPropertyTextFile and lays out one name label and four detail labels per used
 * entry inside a fixed-size scroll area. The choice takes two steps: a click on a name only
 * records that entry's values and pops up a menu, and only a menu item closes the dialog with OK.
 * ShowOpenedTextsList wraps this sequence and copies the choice into its output parameters.
 */
#include "engine/history/lqspopens.h"

#include "engine/formfont.h"
#include "platform/files/pathpart.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>

using lintora::engine::translated;

namespace lintora::engine {

QString listedDocName(const QString& docName)
{
    const QString name = platform::fileNamePart(docName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The text after the last dot is cut off, so "book.old.txt" lists as "book.old", a name
    // without a dot stays whole, and ".txt" lists as an empty string.
    return dot < 0 ? name : name.left(dot);
}

}

namespace {

const QColor kNavy(0, 0, 128);
const QColor kGray(128, 128, 128);
constexpr int kRowHeight = 80;

}

void TMyLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release counts as a click only while the cursor is still over the label, so pressing and
    // then dragging off the label does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TLqSpOpens_::TLqSpOpens_(QWidget* parent, lintora::engine::TranslateFunc translate)
    : QDialog(parent)
    , m_translate(std::move(translate))
{
    setObjectName(QStringLiteral("LqSpOpens_"));
    setWindowTitle(translated(m_translate, QString::fromUtf8("Список открытых ранее текстов")));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(lintora::engine::formFont());
    setFixedSize(414, 449);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setGeometry(0, 0, 414, 449);
    // The content widget keeps the size that FormShow gives it, and the scroll bars come from that
    // size.
    m_scrollBox->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_scrollBox->setWidget(m_content);
    m_scrollBox->viewport()->setAutoFillBackground(false);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupOpenOld"));
    m_n24 = m_popup->addAction(translated(m_translate, QString::fromUtf8("Продолжить чтение")));
    m_n24->setObjectName(QStringLiteral("N24"));
    m_n25 = m_popup->addAction(translated(m_translate, QString::fromUtf8("Открыть заново")));
    m_n25->setObjectName(QStringLiteral("N25"));
    m_popup->setDefaultAction(m_n24);
    connect(m_n24, &QAction::triggered, this, &TLqSpOpens_::N24Click);
    connect(m_n25, &QAction::triggered, this, &TLqSpOpens_::N25Click);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The fixed size is already set at this point, so centring on the primary screen uses the
        // final width and height.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

QLabel* TLqSpOpens_::addLabel(const QString& text, int top, const QColor& color, QLabel* label)
{
    if (!label)
        label = new QLabel(m_content);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->adjustSize();
    label->move(10, top);
    label->show();
    return label;
}

void TLqSpOpens_::FormShow()
{
    // Removes the labels of an earlier showing so that labels are not duplicated; their click
    // connections go with them.
    qDeleteAll(m_content->findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
    int right = 0;
    int bottom = 0;
    const int count = m_history ? m_history->GetCount() : 0;
    for (int b = 0; b < count; ++b) {
        TTextHistoryEntry entry{};
        if (!m_history->GetEntry(b, entry) || entry.Used == 0)
            continue;
        // Rows are placed by entry index, not by how many rows are shown, so an unused entry
        // leaves an 80-pixel gap; entry 2 starts at 160.
        const int top = b * kRowHeight;
        auto* name = new TMyLabel(m_content);
        name->DocName = lintora::engine::entryDocName(entry);
        name->Position = entry.Position;
        name->ReadDateTime = entry.ReadDateTime;
        name->TextLength = entry.TextLength;
        name->ReadDuration = entry.ReadDuration;
        name->setCursor(Qt::PointingHandCursor);
        // The shown-name function is applied before the folder and extension are stripped, while
        // DocName keeps the stored name that becomes the choice.
        addLabel(lintora::engine::listedDocName(m_shownName ? m_shownName(name->DocName) : name->DocName), top + 10,
                 kNavy, name);
        connect(name, &TMyLabel::clicked, this, [this, name] { EntryClick(name); });
        right = std::max(right, name->geometry().right());
        const QString details[4] = {
            translated(m_translate, QString::fromUtf8("Дата и время чтения:")) + QLatin1Char(' ')
                + DateTimeToStr(entry.ReadDateTime),
            translated(m_translate, QString::fromUtf8("Объем текста  (зн):")) + QLatin1Char(' ')
                + QString::number(entry.TextLength),
            translated(m_translate, QString::fromUtf8("Прочитано текста  (зн):")) + QLatin1Char(' ')
                + QString::number(entry.Position),
            translated(m_translate, QString::fromUtf8("Продолжительность чтения:")) + QLatin1Char(' ')
                + TimeToStr(entry.ReadDuration),
        };
        for (int i = 0; i < 4; ++i) {
            // Details fall at top+25, 40, 55 and 70, which fits inside the 80-pixel row.
            const QLabel* detail = addLabel(details[i], top + 25 + 15 * i, kGray);
            right = std::max(right, detail->geometry().right());
            bottom = std::max(bottom, detail->geometry().bottom());
        }
    }
    // QRect's right and bottom are inclusive, hence the +1; the height comes only from detail
    // labels, which always lie below their name.
    m_content->resize(right + 1, bottom + 1);
}

void TLqSpOpens_::EntryClick(TMyLabel* label)
{
    m_fileName = label->DocName;
    m_position = label->Position;
    m_duration = label->ReadDuration;
    // If the menu is dismissed, the recorded choice stays and the dialog stays open, so a later
    // cancel still reports this file name.
    m_popup->popup(QCursor::pos());
}

void TLqSpOpens_::N24Click()
{
    done(QDialog::Accepted);
}

void TLqSpOpens_::N25Click()
{
    m_position = 0;
    done(QDialog::Accepted);
}

void TLqSpOpens_::showEvent(QShowEvent* event)
{
    // The labels are rebuilt before the base class shows the window, so each showing reflects the
    // current history.
    FormShow();
    QDialog::showEvent(event);
}

void ShowOpenedTextsList(TPropertyTextFile* history, int& Position, TTime& Duration, QString& FileName,
                         QWidget* parent, const lintora::engine::TranslateFunc& translate,
                         const std::function<QString(const QString&)>& shownName)
{
    TLqSpOpens_ window(parent, translate);
    window.SetPropertyTextFile(history);
    window.SetShownName(shownName);
    if (window.exec() == QDialog::Accepted) {
        FileName = window.ChosenFileName();
        Position = window.ChosenPosition();
        Duration = window.ChosenDuration();
    } else {
        FileName = window.ChosenFileName();
        // On cancel the position is -1 so the caller can tell it from 0, "read from the start";
        // Duration is left untouched.
        Position = -1;
    }
}
