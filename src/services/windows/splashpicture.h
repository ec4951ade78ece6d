#pragma once

#include <QByteArrayView>

namespace lintora::services {

// The splash window's picture, a 702 x 480 JPEG drawn for this program at build time.
QByteArrayView splashPictureJpeg();

}
