#include "mainwindow/animation/animation_export.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engines/qm/mopac/mopac_scan.h"
#include "model/number_text.h"
#include "model/text_tokens.h"

namespace animation {

namespace fs = std::filesystem;

namespace {

constexpr int kTempCsvCount = 30;

std::string localeNumber(double value) {
  // A spreadsheet where the decimal sign is a comma reads numbers only in that form.
  return model::ToLocaleDecimal(model::FloatToStrDot(value));
}

std::size_t index(int i) {
  return static_cast<std::size_t>(i);
}

}  // namespace

int PlaybackWaitMs(int trackBarPosition) {
  // The slider's right end is fastest: no wait between frames.
  return 1000 - std::clamp(trackBarPosition, 0, 1000);
}

int GifFrameDelayMs(int trackBarPosition) {
  // Ten times the playback span; the fastest, 10 ms, is a GIF's smallest delay unit.
  return 10010 - 10 * std::clamp(trackBarPosition, 0, 1000);
}

std::string ChooseTempCsv(const std::string& folder) {
  std::string oldest;
  fs::file_time_type oldestTime = fs::file_time_type::max();
  for (int n = 1; n <= kTempCsvCount; ++n) {
    const std::string path = (fs::path(folder) / ("temp" + std::to_string(n) + ".csv")).string();
    std::error_code ec;
    // A free name first; when all 30 exist the oldest is reused, so the latest exports survive.
    if (!fs::exists(path, ec)) return path;
    const fs::file_time_type t = fs::last_write_time(path, ec);
    if (!ec && t < oldestTime) {
      oldestTime = t;
      oldest = path;
    }
  }
  // No time could be read for any of them: the first name.
  return oldest.empty() ? (fs::path(folder) / "temp1.csv").string() : oldest;
}

std::string CsvSeparator() {
  // Where the decimal sign is a comma, spreadsheets separate fields with ";".
  return model::IsDecimalComma() ? ";" : ",";
}

std::string CsvOfLabels(const std::string& fileName, const std::vector<std::string>& labels,
                        const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    out += fileName + separator + std::to_string(i + 1);
    std::string rest = labels[i], token;
    for (;;) {
      model::CutToken(rest, token);
      if (token.empty()) break;
      out += separator + model::ToLocaleDecimal(token);
    }
    out += "\n";
  }
  return out;
}

std::string CsvOfGrid(const std::string& fileName, const qm::mopac::MopacGrid& grid,
                      const std::string& separator) {
  std::string out;
  for (int p = 1; p <= grid.GridRows; ++p)
    for (int q = 1; q <= grid.GridCols; ++q)
      out += fileName + separator + std::to_string(p) + separator + std::to_string(q) + separator +
             localeNumber(grid.GridAxis1[index(p)]) + separator +
             localeNumber(grid.GridAxis2[index(q)]) + separator +
             localeNumber(grid.GridValue[index(p)][index(q)]) + "\n";
  return out;
}

std::string CsvOfGridMatrix(const qm::mopac::MopacGrid& grid, const std::string& separator) {
  std::string out;
  // The head row: an empty corner, then the second axis's values over the columns.
  for (int q = 1; q <= grid.GridCols; ++q)
    out += separator + localeNumber(grid.GridAxis2[index(q)]);
  out += "\n";
  for (int p = 1; p <= grid.GridRows; ++p) {
    out += localeNumber(grid.GridAxis1[index(p)]);
    for (int q = 1; q <= grid.GridCols; ++q)
      out += separator + localeNumber(grid.GridValue[index(p)][index(q)]);
    out += "\n";
  }
  return out;
}

bool IsSafeImageStem(const std::string& stem) {
  if (stem.empty() || stem == "." || stem == "..") return false;
  // A wildcard would let the deletion of old pictures match the user's other files.
  return stem.find_first_of("/\\*?[]") == std::string::npos;
}

std::string FrameImageName(const std::string& stem, int frame) {
  return stem + "_" + std::to_string(frame + 1) + ".jpg";
}

int DeleteFrameImages(const std::string& folder, const std::string& stem) {
  if (!IsSafeImageStem(stem)) return 0;
  const std::string head = stem + "_";
  int deleted = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= head.size() + 4 || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - 4, 4, ".jpg") != 0)
      continue;
    const std::string digits = name.substr(head.size(), name.size() - head.size() - 4);
    // Only digits after the stem: a picture the user named "stem_old.jpg" is left alone.
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
      continue;
    std::error_code removeError;
    // Only regular files go.
    if (entry.is_regular_file(removeError) && fs::remove(entry.path(), removeError)) ++deleted;
  }
  return deleted;
}

}  // namespace animation
