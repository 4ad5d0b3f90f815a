// The services of the view picture other windows call: the input box, the copy to the
// clipboard, the picture file, and the picking of atoms on the screen.
#pragma once

#include <string>

#include "model/store_molecules.h"

namespace ui {
class Bitmap;
}

namespace view {

class MainView;

// The modal one-line input ("OK", "Cancel", at most 255 characters) pre-filled with value;
// true and the new text on OK.
bool InputValueDialog(const std::string& caption, const std::string& prompt, std::string& value);

// A 24-bit picture of width × height with the view bitmap at (0, 0), on the clipboard.
void CopyViewToClipboard(const ui::Bitmap& view, int width, int height);
// The same picture as a BMP file when the extension is "bmp" (any case), else as JPEG.
// Throws std::runtime_error naming the file when it cannot be written.
void SaveViewImage(const ui::Bitmap& view, int width, int height, const std::string& fileName);

// The atom under the pixel: the one whose drawn position is nearest relative to its drawn
// radius (element radius, 0.1 when 0, × max(AtomR, 0.2)), below 1; 0 when none. With the
// Backbone view only backbone atoms (classes 1 to 3) are hit.
int FindAtomAtScreenPos(const MainView& view, int x, int y);
// Where each atom is drawn, for MarkAtomsInRect.
model::ScreenProjection screenProjection(const MainView& view);

}  // namespace view
