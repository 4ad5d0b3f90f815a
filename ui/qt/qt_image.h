// Conversion between the layer's bitmaps and Qt images.
#pragma once

#include <QImage>

#include "ui/bitmap.h"

namespace ui::qt {

QImage toQImage(const Bitmap& bitmap);
Bitmap fromQImage(const QImage& image);

}  // namespace ui::qt
