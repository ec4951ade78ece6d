#pragma once

#include <QByteArrayView>

namespace lintora::setup {

// The setup window's title picture, a 560 x 300 JPEG drawn for this program at build time.
QByteArrayView setupPictureJpeg();

}
