#pragma once

#include <QLocale>

class QTranslator;

namespace lintora::platform {

// Installs the toolkit's own translations (dialog buttons, the open, font and colour dialogs, the
// file system model's column names) for locale, in place of the ones this installed before, so
// the toolkit's dialogs speak the program's language rather than the desktop's. Answers the
// installed translator (owned by the application object), or null when the toolkit has no
// translations for the language: then the ones installed before are removed and the toolkit speaks
// English. Needs the application object.
QTranslator* installToolkitTranslations(const QLocale& locale);

}
