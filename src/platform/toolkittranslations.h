#pragma once

#include <QLocale>

class QTranslator;

namespace lintora::platform {

// Installs the toolkit's own translations (dialog buttons, the open, font and colour dialogs, the
// file system model's column names and the kinds of entry it names itself, such as a folder) for
// locale, in place of the ones this installed before, so the toolkit's dialogs speak the
// program's language rather than the desktop's; locale also becomes the default locale, which
// names the types of files. Answers the installed translator (owned by the application object), or
// null when the toolkit has no translations for the language: then the ones installed before are
// removed and the toolkit speaks English. Needs the application object.
QTranslator* installToolkitTranslations(const QLocale& locale);

}
