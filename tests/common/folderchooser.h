#pragma once

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

namespace lintora::test {

// Types path into a file or folder chooser (the toolkit's own dialog) and presses its choose
// button, as a user does; true when the chooser took it and closed. Typing, not selectFile(): once
// the chooser is active its name box has the focus, and selectFile() leaves a focused name box
// alone. A chooser without its name line or choose button fails the test and is cancelled.
inline bool choosePathIn(QFileDialog& chooser, const QString& path)
{
    auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!name || !buttons || !buttons->button(QDialogButtonBox::Open)) {
        ADD_FAILURE() << "a chooser without its name line or choose button";
        chooser.reject();
        return false;
    }
    name->setText(path);
    buttons->button(QDialogButtonBox::Open)->click();
    return !chooser.isVisible();
}

inline void chooseFolderIn(QFileDialog& chooser, const QString& folder)
{
    choosePathIn(chooser, folder);
}

}
