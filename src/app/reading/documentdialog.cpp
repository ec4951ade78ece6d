#include "app/reading/documentdialog.h"

#include "services/conversion/textfiles.h"
#include "platform/filedialoglocale.h"

#include <QDir>
#include <QFileInfo>
#include <QFileDialog>

namespace lintora::app {

QString chooseDocument(QWidget* owner, const QString& title, const QString& filter, const QString& folder,
                       const QString& objectName)
{
    // The dialog may change the working folder; relative names elsewhere rely on it.
    const QString current = QDir::currentPath();
    // A start folder that does not exist would be offered as a file name; start in the working folder.
    QFileDialog dialog(owner, title, QFileInfo(folder).isDir() ? folder : QString());
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    lintora::platform::followDefaultLocale(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(lintora::services::toQtNameFilters(filter));
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    QDir::setCurrent(current);
    return chosen ? dialog.selectedFiles().constFirst() : QString();
}

}
