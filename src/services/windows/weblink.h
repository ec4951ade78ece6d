#pragma once

#include <QString>
#include <QUrl>

namespace lintora::services {

// The address as a URL when it is an http or https address with a host; an empty URL otherwise.
QUrl webAddressUrl(const QString& address);

// Opens an http or https address (with a host) with the desktop's opener; any other address is
// refused. True when it was handed to the opener and the opener accepted it.
bool openWebAddress(const QString& address);

}
