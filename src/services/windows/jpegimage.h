#pragma once

#include <QByteArrayView>
#include <QImage>

namespace lintora::services {

// Decodes a JPEG picture through libjpeg into an RGB image. Any input is taken: damaged or
// foreign data gives a null image (a picture cut short keeps what was read); pictures larger than
// 16384 pixels on a side or 64 million pixels are refused.
QImage decodeJpeg(QByteArrayView data);

}
