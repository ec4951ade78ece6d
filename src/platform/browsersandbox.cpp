/*
 * Sets QTWEBENGINE_DISABLE_SANDBOX to 1 for an effective root user, unless the variable is already
 * set.
 */
#include "platform/browsersandbox.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace lintora::platform {

void allowBrowserForRoot()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}

}
