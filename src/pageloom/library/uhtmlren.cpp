/*
 * The rename dialog's OK step chooses between rewriting the old file in place (same file name) and
 * writing a new file, then removing the old one. If the old file cannot be removed, it deletes the
 * new file again. Names are compared by file name only.
 */
#include "pageloom/library/uhtmlren.h"

#include "pageloom/library/urlfile.h"
#include "platform/files/atomicfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A name counts as taken by anything under it, a dangling link included.
bool nameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

}

TUhtmlRen_::TUhtmlRen_(const QString& libDir, const QString& oldPath, QWidget* parent)
    : LinkDialog(libDir, parent), OldPath(oldPath)
{
    setObjectName(QStringLiteral("TUhtmlRen_"));
    setWindowTitle(QString::fromUtf8("Изменить название и адрес библиотеки"));
}

bool TUhtmlRen_::OKBtnClick()
{
    const QString path = typedPath();
    if (path.isEmpty())
        return false;
    const QByteArray bytes = lintora::pageloom::urlFileBytes(urlText(), false);
    // The comparison is exact, case included, so "News.url" against "news.url" counts as a new
    // name.
    const bool sameName = QFileInfo(path).fileName() == QFileInfo(OldPath).fileName();
    if (!sameName && nameTaken(path)) {
        warn("Библиотека с таким названием уже есть!");
        return false;
    }
    // With the name kept, OldPath is rewritten. Otherwise the new file is written with
    // writeNewFileAtomically, and an existing file that appears first is not overwritten.
    bool written = sameName ? lintora::platform::writeFileAtomically(OldPath, bytes)
                            : lintora::platform::writeNewFileAtomically(path, bytes);
    // The new file stands; the old one goes, or the new one goes again.
    if (written && !sameName && !QFile::remove(OldPath) && nameTaken(OldPath)) {
        // This runs only when OldPath survived a failed remove; the new file goes again so no copy
        // is left. If OldPath is already gone, the rename stands.
        QFile::remove(path);
        written = false;
    }
    if (!written) {
        warn("Ошибка записи файла!");
        return false;
    }
    WrittenPath = sameName ? OldPath : path;
    return true;
}
