#pragma once

#include <QFileSystemModel>

class QFileDialog;
class QFileInfo;
class QTreeView;

namespace lintora::platform {

// The toolkit's own file dialog (not the desktop's) shows sizes and dates in the default locale,
// as its captions and types are (see installToolkitTranslations), rather than in the desktop's,
// its columns fitted to them (fitFileColumns). Call before it is shown.
void followDefaultLocale(QFileDialog& dialog);

// A file system model whose size and date columns speak the default locale; the plain model takes
// the desktop's, which the program cannot change once it runs.
class DefaultLocaleFileModel : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The text of a file's size (column 1: empty for a folder) or date (column 3) in the default
// locale; a null value for the other columns.
QVariant defaultLocaleFileText(const QFileInfo& info, int column);

// Gives the size and date columns of a view over a file system model the width the default
// locale's longest texts there need (a large size, a date late in the year), so they are never
// cut, and the type column the width of the types in sight, up to a third of the view; the name
// column takes what the view has beyond them. The view's model is set before.
void fitFileColumns(QTreeView& view);

}
