#include "platform/filedialoglocale.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace lintora::platform {

namespace {

constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// The file dialog's own model, seen through a proxy: the dialog makes its model itself.
class DefaultLocaleFileView : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QVariant text = defaultLocaleFileText(files->fileInfo(mapToSource(index)), index.column());
            if (!text.isNull())
                return text;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The widest of the texts in the view's font with the room a cell keeps around its text, and at
// least the width the column's heading needs.
int columnWidth(const QTreeView& view, int column, const QStringList& texts)
{
    const QFontMetrics metrics(view.font());
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text) + margin + 2);
    return std::max(widest, view.header()->sectionSizeHint(column));
}

// Type names have no longest one to know in advance: the type column takes the width the names in
// sight need (so a folder of many thousand files stays quick), but no more than a third of the
// view, which leaves the names room; a wider view gives it more. Follows the view's size, its rows
// and its scrolling.
class TypeColumnFitter : public QObject {
public:
    explicit TypeColumnFitter(QTreeView& view)
        : QObject(&view)
        , m_view(view)
    {
        m_fit.setSingleShot(true);
        m_fit.setInterval(0);
        connect(&m_fit, &QTimer::timeout, this, &TypeColumnFitter::fit);
        view.header()->setResizeContentsPrecision(0);
        view.viewport()->installEventFilter(this);
        const auto later = [this] { m_fit.start(); };
        connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, later);
        if (QAbstractItemModel* model = view.model()) {
            connect(model, &QAbstractItemModel::rowsInserted, this, later);
            connect(model, &QAbstractItemModel::layoutChanged, this, later);
            connect(model, &QAbstractItemModel::modelReset, this, later);
            connect(model, &QAbstractItemModel::dataChanged, this, later);
        }
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_fit.start();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        QHeaderView* header = m_view.header();
        const int heading = header->sectionSizeHint(kTypeColumn);
        // The tree view's own measure, public in its base class.
        const auto& items = static_cast<const QAbstractItemView&>(m_view);
        const int wanted = std::max(heading, items.sizeHintForColumn(kTypeColumn));
        header->resizeSection(kTypeColumn, std::max(heading, std::min(wanted, m_view.viewport()->width() / 3)));
    }

    QTreeView& m_view;
    QTimer m_fit;
};

}

QVariant defaultLocaleFileText(const QFileInfo& info, int column)
{
    if (column == kDateColumn)
        return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    if (column == kSizeColumn)
        return info.isDir() ? QString() : QLocale().formattedDataSize(info.size());
    return {};
}

QVariant DefaultLocaleFileModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole) {
        const QVariant text = defaultLocaleFileText(fileInfo(index), index.column());
        if (!text.isNull())
            return text;
    }
    return QFileSystemModel::data(index, role);
}

void fitFileColumns(QTreeView& view)
{
    QHeaderView* header = view.header();
    const QLocale locale;
    // Sizes whose figures and unit names run longest, and a late hour of a late day and month.
    QStringList sizes;
    for (qint64 unit = 1; unit <= qint64(1) << 40; unit <<= 10)
        sizes << locale.formattedDataSize(unit * 1000 - 1);
    const QDateTime late(QDate(2000, 12, 28), QTime(23, 58, 58));
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const int column : {kSizeColumn, kTypeColumn, kDateColumn})
        header->setSectionResizeMode(column, QHeaderView::Fixed);
    header->resizeSection(kSizeColumn, columnWidth(view, kSizeColumn, sizes));
    header->resizeSection(kDateColumn, columnWidth(view, kDateColumn, {locale.toString(late, QLocale::ShortFormat)}));
    new TypeColumnFitter(view);
}

void followDefaultLocale(QFileDialog& dialog)
{
    dialog.setProxyModel(new DefaultLocaleFileView(&dialog));
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        fitFileColumns(*files);
}

}
