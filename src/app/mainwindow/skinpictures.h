#pragma once

#include <QImage>
#include <QSize>

class TImageList;

// The pictures of the main window's skin, drawn in code: bar backgrounds and the images of the
// command buttons.

namespace lintora::app {

enum class SkinPart { BarLeft, BarMiddle, BarRight, Column };

// A skin picture of the given size for one part of a bar or of a side column.
QImage skinPicture(SkinPart part, QSize size);

// "ImageList1": 101 x 40, for each of the ten command buttons its image with the mouse over it
// (even index) and without (odd index), in the buttons' order.
void fillCommandImages(TImageList& list);

// Start and stop of reading, 37 x 37: images 0/1 start (over/not over), 2/3 stop.
void fillReadingImages(TImageList& list);

}
