#pragma once

#include "pageloom/library/linkdialog.h"

// The add dialog "Добавить библиотеку": OK writes LibDir + the name + ".url" with the address,
// replacing a file of that name. The name is made safe first (linkFileBaseName); an empty name
// or a failed write is told and keeps the dialog open.
class TUhtml3_ : public lintora::pageloom::LinkDialog {
    Q_OBJECT
public:
    // libDir: the library folder with a trailing "/".
    explicit TUhtml3_(const QString& libDir, QWidget* parent = nullptr);

protected:
    bool OKBtnClick() override;
};
