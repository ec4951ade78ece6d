#pragma once

class QFileDialog;

namespace lintora::platform {

// The toolkit's own file dialog (not the desktop's) shows sizes and dates in the default locale,
// as its captions and types are (see installToolkitTranslations), rather than in the desktop's.
// Call before it is shown.
void followDefaultLocale(QFileDialog& dialog);

}
