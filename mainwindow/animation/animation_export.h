// The animation window's numbers and files that need no window: the playback timing, the
// CSV export of the frame labels or of a MOPAC grid scan, and the JPEG frame names.
#pragma once

#include <string>
#include <vector>

namespace qm::mopac {
struct MopacGrid;
}

namespace animation {

// The wait between frames in ms for the speed slider's position (0 .. 1000).
int PlaybackWaitMs(int trackBarPosition);
// The delay of a GIF frame in ms; the file keeps hundredths (11 at the design position 990,
// 1 at 1000).
int GifFrameDelayMs(int trackBarPosition);

// The CSV file to write in `folder`: the first of temp1.csv .. temp30.csv that does not
// exist, or the oldest of them when all 30 do, so a user's recent export is not overwritten
// first.
std::string ChooseTempCsv(const std::string& folder);
// ";" where numbers are written with a decimal comma, "," otherwise.
std::string CsvSeparator();
// One line per frame: the file name, the frame number from 1 and each label token, numbers
// in the locale's decimal form.
std::string CsvOfLabels(const std::string& fileName, const std::vector<std::string>& labels,
                        const std::string& separator);
// One line per grid point, rows outer: file name, row, column, both axis values, the value.
std::string CsvOfGrid(const std::string& fileName, const qm::mopac::MopacGrid& grid,
                      const std::string& separator);
// The grid as a matrix: the column axis after an empty cell, then a row per row axis value.
std::string CsvOfGridMatrix(const qm::mopac::MopacGrid& grid, const std::string& separator);

// A stem for the frame pictures that names no other folder and matches no other files:
// not empty, without path separators and without wildcard characters.
bool IsSafeImageStem(const std::string& stem);
// stem + "_" + (frame + 1) + ".jpg".
std::string FrameImageName(const std::string& stem, int frame);
// Deletes the earlier pictures of the stem in the folder (stem + "_" + digits + ".jpg" only);
// returns how many went. The stem must be safe.
int DeleteFrameImages(const std::string& folder, const std::string& stem);

}  // namespace animation
