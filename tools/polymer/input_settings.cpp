#include "tools/polymer/input_settings.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>

#include "tools/polymer/line_reader.h"
#include "tools/polymer/text_utilities.h"

namespace polymer {
namespace {

// A list count far beyond any real job would only make the tool allocate without bound.
constexpr int kLargestListCount = 1000000;

// Looks keys up in the order the reader checks them and reports the first refusal.
class KeyReader {
 public:
  KeyReader(const std::map<std::string, std::string>& pairs, const Console& console)
      : m_pairs(pairs), m_console(console) {}

  const std::string* find(const std::string& key) const {
    const auto found = m_pairs.find(key);
    return found == m_pairs.end() ? nullptr : &found->second;
  }

  bool refuse(const std::string& key) {
    m_console.message("Invalid Value for " + key + ".");
    return false;
  }

  void text(const std::string& key, std::string& target) const {
    if (const std::string* value = find(key)) target = *value;
  }

  // Reads an integer when the key is present; false when it is no integer or fails `ok`.
  template <typename Check>
  bool integer(const std::string& key, int& target, Check ok) {
    const std::string* value = find(key);
    // An absent key keeps the default that target already holds.
    if (!value) return true;
    // leadingInt: a number followed by other text (a comment, a unit) still reads.
    const std::optional<int> number = leadingInt(*value);
    if (!number) return refuse(key);
    target = *number;
    return ok(target) || refuse(key);
  }

  template <typename Check>
  bool real(const std::string& key, double& target, Check ok) {
    const std::string* value = find(key);
    if (!value) return true;
    const std::optional<double> number = leadingDouble(*value);
    if (!number) return refuse(key);
    target = *number;
    // A NaN fails every comparison and so every range.
    return ok(target) || refuse(key);
  }

  bool count(const std::string& key, int& target) {
    return integer(key, target, [](int n) { return n > 0 && n <= kLargestListCount; });
  }

  const Console& console() const { return m_console; }

 private:
  const std::map<std::string, std::string>& m_pairs;
  const Console& m_console;
};

bool positive(int n) {
  return n > 0;
}
bool fraction(double r) {
  return r >= 0.0 && r <= 1.0;
}
bool notNegative(double r) {
  return r >= 0.0;
}

bool readBox(KeyReader& keys, const std::string& key, int axis, InputSettings& settings) {
  const std::string* value = keys.find(key);
  if (!value) return true;
  // "box_x = origin vx vy vz": the origin's component on this axis, then the cell vector.
  const std::vector<std::string> pieces = Split(*value, " ");
  if (pieces.size() != 4) return keys.refuse(key);
  double numbers[4];
  for (int i = 0; i < 4; ++i) {
    const std::optional<double> number = leadingDouble(pieces[i]);
    if (!number) return keys.refuse(key);
    numbers[i] = *number;
  }
  settings.boxOrigin[axis] = numbers[0];
  settings.box[axis] = {numbers[1], numbers[2], numbers[3]};
  // A vector of no length, or an overflowing one, would give no cell.
  const double length = Length(settings.box[axis]);
  return (length > 0.0 && std::isfinite(length)) || keys.refuse(key);
}

bool checkKeys(KeyReader& keys, InputSettings& s) {
  if (!keys.count("nmonomer", s.nmonomer)) return false;
  // Lists are sized from the count; their items are optional and default to empty.
  // A count below 1 was refused above; max only keeps the cast safe when the key is absent.
  const std::size_t monomers = static_cast<std::size_t>(std::max(s.nmonomer, 0));
  if (keys.find("nmonomer")) {
    s.monomer.assign(monomers, {});
    for (std::size_t i = 0; i < monomers; ++i)
      keys.text("monomer" + std::to_string(i + 1), s.monomer[i]);
    s.monomerRatio.assign(monomers, 0.0);
    for (std::size_t i = 0; i < monomers; ++i)
      if (!keys.real("monomer" + std::to_string(i + 1) + "ratio", s.monomerRatio[i], fraction))
        return false;
    s.monomerDegree.assign(monomers, 0);
    for (std::size_t i = 0; i < monomers; ++i)
      if (!keys.integer("monomer" + std::to_string(i + 1) + "degree", s.monomerDegree[i], positive))
        return false;
  }
  keys.text("polymerize_mode", s.polymerizeMode);
  keys.text("terminus1", s.terminus1);
  keys.text("terminus2", s.terminus2);
  if (!keys.real("spread", s.spread, notNegative) ||
      !keys.real("ccdistance", s.ccdistance, notNegative) ||
      !keys.integer("degree", s.degree, positive))
    return false;
  if (keys.find("density")) {
    if (!keys.real("density", s.density, [](double d) { return d > 0.0; })) return false;
    s.densityGiven = true;
    // The flexible axis is the one stretched to reach the density, so it counts only with one.
    if (const std::string* axis = keys.find("flexible_axis")) {
      if (*axis != "x" && *axis != "y" && *axis != "z") {
        keys.console().message("Invalid value for flexible_axis : " + *axis);
        return false;
      }
      s.flexibleAxis = *axis;
    }
  }
  if (!keys.integer("ntry", s.ntry, positive) ||
      !keys.real("racemo_ratio", s.racemoRatio, fraction))
    return false;
  if (const std::string* value = keys.find("head_tail")) {
    const std::optional<bool> flag = StringToBool(*value);
    if (!flag) return keys.refuse("head_tail");
    s.headTail = *flag;
  }
  if (const std::string* value = keys.find("seed")) {
    if (*value == "date") {
      // "date" seeds from the clock; the seed used is printed so the run can be repeated.
      // Through uint32, so the clock wraps into the 32-bit seed instead of overflowing it.
      s.seed = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
      keys.console().progress("use random seed : " + std::to_string(s.seed));
    } else if (!keys.integer("seed", s.seed, [](int) { return true; })) {
      return false;
    }
  }
  const char* axes[] = {"x", "y", "z"};
  for (int axis = 0; axis < 3; ++axis) {
    const std::string key = std::string("boundary_") + axes[axis];
    if (const std::string* value = keys.find(key)) {
      if (*value == "fixed") {
        // Stored as 1 fixed, 2 periodic: the codes the geometry routines test.
        s.boundary[axis] = 1;
      } else if (*value == "periodic") {
        s.boundary[axis] = 2;
      } else {
        keys.console().message("Invalid value for " + key + ".");
        return false;
      }
    }
  }
  // Packing starts in a cell enlarged by these factors and the run shrinks it back, so none may
  // be below 1.
  for (int axis = 0; axis < 3; ++axis)
    if (!keys.real(std::string("shrink_") + axes[axis], s.shrink[axis],
                   [](double f) { return f >= 1.0; }))
      return false;
  for (int axis = 0; axis < 3; ++axis)
    if (!readBox(keys, std::string("box_") + axes[axis], axis, s)) return false;
  if (!keys.integer("ndeform", s.ndeform, positive) || !keys.integer("nrun", s.nrun, positive))
    return false;
  keys.text("polymerfile", s.polymerFile);
  keys.text("mixfile", s.mixFile);
  keys.text("repositionfile", s.repositionFile);
  keys.text("amorphousfile", s.amorphousFile);
  keys.text("lammpscmd", s.lammpsCmd);
  if (!keys.count("npallomirfile", s.npallomirfile)) return false;
  if (keys.find("npallomirfile")) {
    const std::size_t files = static_cast<std::size_t>(s.npallomirfile);
    s.pallomirFile.assign(files, {});
    for (std::size_t i = 0; i < files; ++i)
      keys.text("pallomirfile" + std::to_string(i + 1), s.pallomirFile[i]);
    s.npallomir.assign(files, 0);
    for (std::size_t i = 0; i < files; ++i)
      if (!keys.integer("npallomir" + std::to_string(i + 1), s.npallomir[i], positive))
        return false;
  }
  keys.text("particlefile", s.particleFile);
  keys.text("mapfile", s.mapFile);
  if (keys.find("nmonomer")) {
    s.monomerParticle.assign(monomers, {});
    for (std::size_t i = 0; i < monomers; ++i)
      keys.text("monomer" + std::to_string(i + 1) + "particle", s.monomerParticle[i]);
  }
  return true;
}

}  // namespace

bool ReadInputFile(const std::string& fileName, InputSettings& settings, const Console& console) {
  LineReader reader;
  if (!reader.open(fileName)) {
    console.message("Failed to open " + fileName + ".");
    return false;
  }
  console.progress("Reading file " + fileName + " ... ");
  std::map<std::string, std::string> pairs;
  std::string line;
  while (reader.next(line)) {
    const std::size_t equals = line.find('=');
    // Lines without '=' are comments or blank.
    if (equals == std::string::npos) continue;
    std::string key = trimBlanks(std::string_view(line).substr(0, equals));
    // Keys are case-insensitive; the last of a repeated key wins.
    ToLower(key);
    pairs[key] = trimBlanks(std::string_view(line).substr(equals + 1));
  }
  if (reader.failed()) {
    console.message("Failed to open " + fileName + ".");
    return false;
  }
  KeyReader keys(pairs, console);
  return checkKeys(keys, settings);
}

int readToolInput(const std::vector<std::string>& args, const std::string& program,
                  InputSettings& settings, const Console& console) {
  if (args.size() != 2) {
    console.message("Usage : " + (args.empty() ? program : args[0]) + " InputFile ");
    return 1;
  }
  if (!ReadInputFile(args[1], settings, console)) {
    console.message("Error : Failed to Read Input File.");
    return 2;
  }
  return 0;
}

}  // namespace polymer
