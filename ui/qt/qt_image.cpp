#include "ui/qt/qt_image.h"

namespace ui::qt {

QImage toQImage(const Bitmap& bitmap) {
  // RGB32: the layer's bitmaps have no alpha.
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TColor c = bitmap.pixel(x, y);
      line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }
  }
  return image;
}

Bitmap fromQImage(const QImage& source) {
  // Whatever format the picture came in, one loop reads it as 32-bit RGB.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  Bitmap out(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      out.setPixel(x, y, RGB(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
  }
  return out;
}

}  // namespace ui::qt
