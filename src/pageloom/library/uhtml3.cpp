/*
 * The add dialog's OK step builds the path from the typed name, writes the address there with
 * WriteUrlFile, and keeps the path in WrittenPath for the caller to read after Accepted.
 */
#include "pageloom/library/uhtml3.h"

#include "pageloom/library/urlfile.h"

TUhtml3_::TUhtml3_(const QString& libDir, QWidget* parent) : LinkDialog(libDir, parent)
{
    setObjectName(QStringLiteral("TUhtml3_"));
    setWindowTitle(QString::fromUtf8("Добавить библиотеку"));
}

bool TUhtml3_::OKBtnClick()
{
    const QString path = typedPath();
    if (path.isEmpty())
        return false;
    if (!WriteUrlFile(path, urlText())) {
        warn("Ошибка записи файла!");
        return false;
    }
    WrittenPath = path;
    return true;
}
