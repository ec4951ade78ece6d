#pragma once

#include "pageloom/library/linkdialog.h"

// The rename dialog "Изменить название и адрес библиотеки" over the file OldPath. OK writes the
// new address (without a CR LF after the last line) under the new name and then removes the old
// file; with the name unchanged the file is rewritten in place. A name another file already has
// is refused before anything is written, and no step ever replaces another file. Every failure
// is told, leaves the files as they were and keeps the dialog open.
class TUhtmlRen_ : public lintora::pageloom::LinkDialog {
    Q_OBJECT
public:
    // libDir: the library folder with a trailing "/"; OldPath: the file whose name and address
    // are edited.
    TUhtmlRen_(const QString& libDir, const QString& OldPath, QWidget* parent = nullptr);

    const QString OldPath;

protected:
    bool OKBtnClick() override;
};
