#pragma once

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

namespace lintora::test {

// Types folder into a folder chooser (the toolkit's own dialog) and presses its choose button, as
// a user does. A chooser without its name line or choose button fails the test and is cancelled.
inline void chooseFolderIn(QFileDialog& chooser, const QString& folder)
{
    auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!name || !buttons || !buttons->button(QDialogButtonBox::Open)) {
        ADD_FAILURE() << "a folder chooser without its name line or choose button";
        chooser.reject();
        return;
    }
    name->setText(folder);
    buttons->button(QDialogButtonBox::Open)->click();
}

}
