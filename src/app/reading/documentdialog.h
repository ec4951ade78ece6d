#pragma once

#include <QString>

class QWidget;

namespace lintora::app {

// Runs the program's open dialog modally over owner: title, filter in the form
// "description|patterns|…", starting in folder, named objectName (tests find it by that name).
// The working folder stays as it was. The chosen file's full name, or empty on cancel.
QString chooseDocument(QWidget* owner, const QString& title, const QString& filter, const QString& folder,
                       const QString& objectName = QStringLiteral("OpenDialog1"));

}
