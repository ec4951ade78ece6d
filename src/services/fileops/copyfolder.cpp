/*
 * Keeps a folder dialog inside a fixed root. isFolderUnder compares canonical paths, and
 * chooseFolderUnder applies it to the start folder, to every folder entered and to the final
 * choice.
 */
#include "services/fileops/copyfolder.h"

#include "platform/filedialoglocale.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString LastCopyFolder;

namespace lintora::services {

bool isFolderUnder(const QString& path, const QString& root)
{
    const QString p = QFileInfo(path).canonicalFilePath();
    const QString r = QFileInfo(root).canonicalFilePath();
    if (p.isEmpty() || r.isEmpty())
        return false;
    // The added slash stops "/data/ab" from passing as under "/data/a"; a root that already ends
    // in a slash, such as "/", is used as it is.
    return p == r || p.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/'));
}

bool chooseFolderUnder(QWidget* owner, const QString& caption, const QString& root, QString& folder)
{
    // The root must exist, since a missing root has no canonical path and isFolderUnder would
    // refuse every folder.
    QDir().mkpath(root);
    const QString start = !folder.isEmpty() && isFolderUnder(folder, root) ? folder : root;
    QFileDialog dialog(owner, caption, start);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    lintora::platform::followDefaultLocale(dialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setSidebarUrls({QUrl::fromLocalFile(root)});
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, root](const QString& entered) {
        // Stepping outside the root sends the dialog back to it.
        if (!isFolderUnder(entered, root))
            dialog.setDirectory(root);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().constFirst();
    // Checked again because a path typed into the dialog need not have passed through
    // directoryEntered.
    if (!isFolderUnder(chosen, root))
        return false;
    folder = chosen;
    return true;
}

}
