#pragma once

#include <QImage>
#include <QSize>

class QObject;
class TImageList;

namespace lintora::engine {

// Size of the reading lamp and of its images.
inline constexpr QSize kLampSize{18, 12};

// The lamp image: image 0 is the lamp at rest (dark), image 1 the lamp lit.
QImage drawLampImage(bool lit);
// The lamp's image list ("ImageList5"): the two lamp images, owned by parent.
TImageList* createLampImageList(QObject* parent);
// The speed chooser's background: a scale that widens from slow (left) to fast (right).
QImage drawSpeedScalePicture(QSize size);

}
