#pragma once

#include <QString>

namespace lintora::services {

// Opens an http or https address (with a host) with the desktop's opener; any other address is
// refused. True when it was handed to the opener and the opener accepted it.
bool openWebAddress(const QString& address);

}
