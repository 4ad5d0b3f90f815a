#include "crystal/cif_check.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "crystal/crystal_file.h"
#include "crystal/crystal_maker.h"
#include "model/element_symbols.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/replacing_file.h"

namespace crystal {
namespace {

namespace fs = std::filesystem;
using model::TAtom;
using model::TGroup;

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kSeparator = "-------------------------";

void writeText(const fs::path& file, const std::string& text) {
  model::WriteFileReplacing(file.string(), text);
}

std::string baseName(const std::string& name) {
  return SplitExtension(name).first;
}

double distance2(const TAtom& a, const TAtom& b) {
  return (a.m_position - b.m_position).Norm2();
}

std::string general(double v) {
  return model::FloatToStrDot(v);
}

// Reads and builds one CIF into its unit cell.
model::TCrystal build(const fs::path& file, const TCrystalMaker& maker, const THM& table) {
  model::TCrystal crystal;
  // ReadCIF answers true or throws, so its result says nothing more.
  (void)ReadCIF(file.string(), crystal, table);
  maker.Execute(crystal);
  return crystal;
}

void copyOver(const fs::path& from, const fs::path& to) {
  try {
    model::CopyFileReplacing(from.string(), to.string());
  } catch (const model::FileError&) {
    // A copy that fails leaves the failure report as it is, whole.
  }
}

}  // namespace

std::string MakeXYZ(const TGroup<TAtom>& atoms) {
  std::string text = std::to_string(atoms.GetCount()) + kLineEnd + "Comment" + kLineEnd;
  for (const TAtom& a : atoms) {
    text += model::AtomicNumberToSymbol(a.m_number);
    for (double v : {a.m_position.x, a.m_position.y, a.m_position.z}) {
      text += "  " + model::FormatFloatDot("###0.000000", v);
    }
    text += kLineEnd;
  }
  return text + kLineEnd;
}

bool ReadXYZ(const fs::path& file, TGroup<TAtom>& atoms, const MessageSink& message) {
  atoms.DeleteAll();
  if (!fs::is_regular_file(file)) {
    message("FilePath : " + file.string() + " unexists." + " Please check directory.");
    return false;
  }
  model::TFileReader reader(file.string());
  const std::vector<std::string> lines = reader.GetStringList();
  // Lines 1 and 2 of an XYZ file are the count and a comment; the atoms follow.
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    // Anything but "symbol x y z" is not an atom line (a blank line, a trailing note).
    if (tokens.size() != 4) continue;
    double xyz[3];
    bool ok = true;
    for (int k = 0; k < 3; ++k)
      ok = ok && model::TryStrToFloat(tokens[static_cast<std::size_t>(k + 1)], xyz[k]);
    if (!ok) continue;
    atoms.Add(TAtom::Create(model::SymbolToAtomicNumber(tokens[0]), xyz[0], xyz[1], xyz[2]));
  }
  return true;
}

std::vector<std::string> SearchFile(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return names;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // Directory order differs between file systems; a sorted list makes runs repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

void DeleteSamePos(TGroup<TAtom>& atoms, double threshold) {
  std::vector<bool> removed(static_cast<std::size_t>(atoms.GetCount()), false);
  TGroup<TAtom> kept;
  for (int i = 0; i < atoms.GetCount(); ++i) {
    // The first of a cluster of coincident atoms is kept; `threshold` is a squared distance.
    if (removed[static_cast<std::size_t>(i)]) continue;
    kept.Add(atoms.Item(i));
    for (int j = i + 1; j < atoms.GetCount(); ++j) {
      if (distance2(atoms.Item(i), atoms.Item(j)) < threshold)
        removed[static_cast<std::size_t>(j)] = true;
    }
  }
  atoms = std::move(kept);
}

bool CompareXYZ3(const TGroup<TAtom>& reference, const TGroup<TAtom>& result,
                 TGroup<TAtom>& difference, std::string& text, double threshold) {
  difference.DeleteAll();
  text.clear();
  bool success = true;
  if (reference.GetCount() != result.GetCount()) {
    text += "[FAIL] the number of atoms is unequal." + std::to_string(reference.GetCount()) +
            " - " + std::to_string(result.GetCount()) + kLineEnd;
    success = false;
  }
  std::vector<bool> matched(static_cast<std::size_t>(result.GetCount()), false);
  for (const TAtom& r : reference) {
    int found = -1;
    // Each built atom may answer for one reference atom only, so duplicates show as missing.
    for (int j = 0; j < result.GetCount() && found < 0; ++j) {
      const TAtom& s = result.Item(j);
      if (!matched[static_cast<std::size_t>(j)] && s.m_number == r.m_number &&
          distance2(r, s) < threshold) {
        found = j;
      }
    }
    if (found >= 0) {
      matched[static_cast<std::size_t>(found)] = true;
      // Matched atoms go into the difference file as well, so it shows the whole structure.
      difference.Add(result.Item(found));
      continue;
    }
    success = false;
    text += "There is no coressponded atom to " + model::AtomicNumberToSymbol(r.m_number) + " " +
            general(r.m_position.x) + " " + general(r.m_position.y) + " " +
            general(r.m_position.z) + kLineEnd;
    difference.Add(r);
    TAtom marker = r;
    // In the difference file a xenon beside an atom marks one the build lacks; a krypton, one the
    // build has too many.
    marker.m_number = 54;
    difference.Add(marker);
  }
  for (int j = 0; j < result.GetCount(); ++j) {
    if (matched[static_cast<std::size_t>(j)]) continue;
    difference.Add(result.Item(j));
    TAtom marker = result.Item(j);
    marker.m_number = 36;
    difference.Add(marker);
  }
  return success;
}

void ConvertFolder(const fs::path& input, const fs::path& output, const MessageSink& message) {
  const std::vector<std::string> files = SearchFile(input);
  if (!fs::is_directory(input)) {
    message(input.string() + " unexits");
    return;
  }
  if (!fs::is_directory(output)) {
    message(output.string() + " unexits");
    return;
  }
  const TCrystalMaker maker;
  const THM table;
  for (const std::string& name : files) {
    const fs::path file = input / name;
    // A file gone since the listing stops the run: the list no longer says what was there.
    if (!fs::exists(file)) {
      message("File unexists");
      return;
    }
    // One bad file is reported and the rest are still converted.
    try {
      const model::TCrystal crystal = build(file, maker, table);
      writeText(output / (baseName(name) + ".xyz"), MakeXYZ(crystal.m_CartSymm));
    } catch (const model::ParseError& e) {
      message(e.what());
    } catch (const std::length_error& e) {
      message(file.string() + ": " + e.what());
    } catch (const std::invalid_argument& e) {
      message(file.string() + ": " + e.what());
    }
  }
  message("All CIF were converted to XYZ.");
}

CheckReport CheckFolder(const fs::path& root, double threshold, bool deleteSamePosition,
                        const MessageSink& message) {
  CheckReport report;
  const fs::path fail = root / "FAIL";
  // XYZ1 holds the reference coordinates and XYZ2 what this build makes of each CIF; a failure's
  // files are copied under FAIL.
  for (const char* sub : {"CIF", "XYZ1", "XYZ2", "DIFF"}) fs::create_directories(fail / sub);
  const std::vector<std::string> files = SearchFile(root / "CIF");
  for (const char* sub : {"CIF", "XYZ1", "XYZ2"}) {
    if (!fs::is_directory(root / sub)) {
      message((root / sub).string() + " unexits");
      return report;
    }
  }
  const TCrystalMaker maker;
  const THM table;
  int number = 0;
  for (const std::string& name : files) {
    ++number;
    ++report.files;
    const fs::path file = root / "CIF" / name;
    if (!fs::exists(file)) {
      message("File unexists");
      return report;
    }
    const std::string base = baseName(name);
    const fs::path result = root / "XYZ2" / (base + ".xyz");
    const fs::path referenceFile = root / "XYZ1" / (base + ".xyz");
    model::TCrystal crystal;
    std::string readError;
    try {
      crystal = build(file, maker, table);
    } catch (const model::ParseError& e) {
      readError = e.what();
    } catch (const std::length_error& e) {
      readError = file.string() + ": " + e.what();
    } catch (const std::invalid_argument& e) {
      readError = file.string() + ": " + e.what();
    }
    // The result is written even when reading failed, so the folder always shows what was compared.
    writeText(result, MakeXYZ(crystal.m_CartSymm));
    TGroup<TAtom> reference;
    TGroup<TAtom> built;
    // A missing file has been reported through the sink; it compares as no atoms.
    (void)ReadXYZ(referenceFile, reference, message);
    // The build is read back from its file, so both sides carry the same six-decimal rounding.
    (void)ReadXYZ(result, built, message);
    const std::string heading = "[" + std::to_string(number) + "] " + name + " ";
    // Only the reference is thinned: duplicates in the build are a fault to report.
    if (deleteSamePosition) DeleteSamePos(reference, threshold);
    TGroup<TAtom> difference;
    std::string comparison;
    const bool same =
        CompareXYZ3(reference, built, difference, comparison, threshold) && readError.empty();
    if (same) {
      // A group number outside 1-230 has no place in the per-group count.
      if (crystal.m_iSG >= 1 && crystal.m_iSG <= 230) {
        ++report.successes;
        ++report.perGroup[static_cast<std::size_t>(crystal.m_iSG)];
      } else {
        message(name + " is strange");
      }
    } else {
      if (!readError.empty()) comparison = readError + kLineEnd + comparison;
      report.text += heading + kLineEnd + kSeparator + kLineEnd + comparison + "SpaceGroup " +
                     std::to_string(crystal.m_iSG) + kLineEnd + "Setting " +
                     std::to_string(crystal.m_iSt) + kLineEnd + kSeparator + kLineEnd + kLineEnd;
      copyOver(file, fail / "CIF" / file.filename());
      copyOver(referenceFile, fail / "XYZ1" / (base + ".xyz"));
      copyOver(result, fail / "XYZ2" / (base + ".xyz"));
      writeText(fail / "DIFF" / (base + ".xyz"), MakeXYZ(difference));
    }
  }
  // An empty test folder has no success rate; it reads as 0 rather than "NAN".
  const double rate = report.files == 0 ? 0.0 : 100.0 * report.successes / report.files;
  report.text += general(rate) + " % XYZ success" + kLineEnd;
  // Every group is listed, those without successes too, so reports of two runs line up.
  for (int g = 1; g <= 230; ++g) {
    report.text += std::to_string(g) + " " +
                   std::to_string(report.perGroup[static_cast<std::size_t>(g)]) + kLineEnd;
  }
  return report;
}

}  // namespace crystal
