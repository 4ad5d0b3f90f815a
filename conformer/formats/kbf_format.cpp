#include "conformer/formats/kbf_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"
#include "conformer/model/molecule.h"
#include "model/exact_charges.h"
#include "model/number_text.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

const char* const kUnexpectedEnd = "Unexpected end of file.";
const char* const kInconsistentAtoms =
    "Inconsistent number of atoms and atom specifications. A corrupt file?";

// Reads little-endian fields; every read that comes up short ends the block.
class ByteReader {
 public:
  explicit ByteReader(std::istream& in) : m_in(in) {}

  void bytes(char* target, std::size_t count) {
    m_in.read(target, static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(m_in.gcount()) != count) throw std::runtime_error(kUnexpectedEnd);
  }
  std::uint8_t u8() {
    char c = 0;
    bytes(&c, 1);
    return static_cast<std::uint8_t>(c);
  }
  std::uint32_t u32() {
    std::array<char, 4> b{};
    bytes(b.data(), 4);
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
      v = (v << 8) | static_cast<std::uint8_t>(b[static_cast<std::size_t>(k)]);
    return v;
  }
  std::uint16_t u16() {
    // Read in two statements: the order of the two reads in one expression is unspecified.
    const std::uint32_t low = u8();
    return static_cast<std::uint16_t>(low | (static_cast<std::uint32_t>(u8()) << 8));
  }
  float f32() { return std::bit_cast<float>(u32()); }
  // A text of `length` bytes, read in pieces so that a huge length from a corrupt file
  // runs into the end of input before it costs memory.
  std::string text(std::uint32_t length) {
    std::string result;
    char piece[4096];
    while (length > 0) {
      const std::size_t count = std::min<std::size_t>(length, sizeof piece);
      bytes(piece, count);
      result.append(piece, count);
      length -= static_cast<std::uint32_t>(count);
    }
    return result;
  }
  void skip(std::uint32_t length) {
    m_in.ignore(static_cast<std::streamsize>(length));
    if (static_cast<std::uint32_t>(m_in.gcount()) != length)
      throw std::runtime_error(kUnexpectedEnd);
  }

 private:
  std::istream& m_in;
};

std::string indexFault(const char* what, std::uint32_t index, std::size_t atoms) {
  return "Invalid atom index while reading " + std::string(what) + ": got " +
         std::to_string(index) + " but the maximum is " +
         std::to_string(static_cast<std::uint32_t>(atoms - 1));
}

Atom* atomAt(Molecule& m, std::uint32_t index, const char* what) {
  if (index >= m.getNumberOfAtoms())
    throw std::runtime_error(indexFault(what, index, m.getNumberOfAtoms()));
  return m.getAtom(index);
}

// Entries of a record whose body is a list: each must end inside the declared length.
class RecordBody {
 public:
  RecordBody(ByteReader& reader, std::uint32_t length) : m_reader(reader), m_left(length) {}
  bool more() const { return m_left > 0; }
  void take(std::uint32_t count) {
    if (count > m_left) throw std::runtime_error(kUnexpectedEnd);
    m_left -= count;
  }
  ByteReader& reader() { return m_reader; }

 private:
  ByteReader& m_reader;
  std::uint32_t m_left;
};

int bondTypeOf(std::uint8_t indicator) {
  if (indicator < 1 || indicator > 4)
    throw std::runtime_error("Invalid bond type indicator value.");
  return indicator;
}

// Returns the hybridization codes by atom: adding bonds clears the molecule's cache of them,
// so they are stored again once the block is read.
std::vector<std::uint8_t> readAtoms(ByteReader& r, Molecule& m, std::uint32_t atoms) {
  std::vector<std::uint8_t> codes;
  // Atoms come in runs of one element and hybridization, so a big molecule takes few bytes.
  const std::uint32_t groups = r.u32();
  for (std::uint32_t g = 0; g < groups; ++g) {
    const std::uint8_t element = r.u8();
    const std::uint8_t code = r.u8();
    const std::uint32_t count = r.u32();
    const int hybridization = code >= 1 && code <= 6 ? code : kNotPerceived;
    for (std::uint32_t k = 0; k < count; ++k) {
      if (m.getNumberOfAtoms() >= atoms) throw std::runtime_error(kInconsistentAtoms);
      if (!m.addAtom(element, 0, hybridization, -1)) throw std::runtime_error(kInconsistentAtoms);
      codes.push_back(static_cast<std::uint8_t>(hybridization));
    }
  }
  // Atoms not in any run are the sp3 hydrogens, left implicit by the writer.
  while (m.getNumberOfAtoms() < atoms) {
    m.addAtom(1, 0, kSp3, -1);
    codes.push_back(kSp3);
  }
  return codes;
}

void readBonds(ByteReader& r, Molecule& m) {
  const std::uint8_t groups = r.u8();
  // Added in one step: one bond at a time, each merge of two chains costs the number of chains.
  std::vector<Molecule::NewBond> bonds;
  for (std::uint8_t g = 0; g < groups; ++g) {
    const int type = bondTypeOf(r.u8());
    const std::uint32_t count = r.u32();
    for (std::uint32_t k = 0; k < count; ++k) {
      Atom* a = atomAt(m, r.u32(), "bond specifications");
      Atom* b = atomAt(m, r.u32(), "bond specifications");
      bonds.push_back({a, b, type});
    }
  }
  m.addBondsInOrder(bonds);
}

void readDataItem(ByteReader& r, Molecule& m) {
  const std::string name = r.text(r.u32());
  const std::uint32_t count = r.u32();
  // Filled as read, so that a count the input cannot hold fails before it allocates.
  std::vector<std::string> values;
  for (std::uint32_t k = 0; k < count; ++k) values.push_back(r.text(r.u32()));
  m.getData(name) = std::move(values);
}

void readRecord(ByteReader& r, Molecule& m, std::uint8_t type, std::uint32_t length,
                const std::function<void(const std::string&)>& warn) {
  const std::size_t atoms = m.getNumberOfAtoms();
  RecordBody body(r, length);
  switch (type) {
    case 1:
      // Groups of a signed charge byte and a count, then that many 4-byte atom indices.
      while (body.more()) {
        body.take(5);
        const auto charge = static_cast<std::int8_t>(r.u8());
        const std::uint32_t count = r.u32();
        for (std::uint32_t k = 0; k < count; ++k) {
          body.take(4);
          atomAt(m, r.u32(), "formal charge record")->setFormalCharge(charge);
        }
      }
      break;
    case 2:
      // One float per atom, in atom order.
      if (length != 4 * atoms)
        throw std::runtime_error(
            "Wrong record length for partial charges: " + std::to_string(length / 4) +
            " charges for " + std::to_string(atoms) + " atoms.");
      for (std::size_t k = 0; k < atoms; ++k) {
        const double partial = r.f32();
        // A charge no writer can state (nor sum with the others) is taken for none, as the
        // MOL2 reader does, so the molecule is written again rather than refused at its write.
        if (std::fabs(partial) <= ::model::kLargestPartialCharge) {
          m.getAtom(k)->setPartialCharge(partial);
        } else {
          warn("Partial charge " + ::model::FloatToStrDot(partial) + " for atom n:o " +
               std::to_string(k) +
               " is out of range (at most 10000 in size). Setting partial charge to 0.0.");
          m.getAtom(k)->setPartialCharge(0);
        }
      }
      break;
    case 3:
      // Entries of an atom index (4 bytes) and a mass number (2).
      while (body.more()) {
        body.take(6);
        Atom* atom = atomAt(m, r.u32(), "isotope record");
        atom->setIsotope(r.u16());
      }
      break;
    case 4:
      // Three floats per atom, in atom order.
      if (length != 12 * atoms)
        throw std::runtime_error(
            "Invalid record length for 3D coordinates: " + std::to_string(length / 12) +
            " coordinates for " + std::to_string(atoms) + " atoms.");
      for (const auto& atom : m.getAtoms()) {
        const double x = r.f32();
        const double y = r.f32();
        const double z = r.f32();
        atom->setPosition({x, y, z});
      }
      // Stereo read from the old positions would contradict the new ones.
      m.clearStereoConfiguration();
      break;
    case 6:
      m.setName(r.text(length));
      break;
    case 7:
      // Entries of an atom index, unpaired electrons and multiplicity: 6 bytes.
      while (body.more()) {
        body.take(6);
        Atom* atom = atomAt(m, r.u32(), "radical record");
        atom->setRadicalElectrons(r.u8());
        atom->setMultiplicity(r.u8());
      }
      break;
    case 255:
      // A name, then its values, each text with a 4-byte length before it.
      readDataItem(r, m);
      break;
    default:
      // Unknown record types carry their length, so newer files still read.
      r.skip(length);
  }
}

class ByteWriter {
 public:
  void u8(std::uint32_t v) { m_bytes.push_back(static_cast<char>(v & 0xff)); }
  void u16(std::uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(std::uint32_t v) {
    for (int k = 0; k < 4; ++k) u8(v >> (8 * k));
  }
  void f32(double v) { u32(std::bit_cast<std::uint32_t>(static_cast<float>(v))); }
  void text(const std::string& s) { m_bytes += s; }
  // The type byte and the body's length, so a reader that does not know the type skips it.
  void record(std::uint8_t type, const ByteWriter& body) {
    u8(type);
    u32(static_cast<std::uint32_t>(body.m_bytes.size()));
    m_bytes += body.m_bytes;
  }
  bool empty() const { return m_bytes.empty(); }
  const std::string& bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

std::uint32_t count32(std::size_t n) {
  return static_cast<std::uint32_t>(n);
}

}  // namespace

KBFormat::KBFormat() : FileFormat("kbf") {}

bool KBFormat::detect(std::istream& in) {
  if (in.fail()) return false;
  const std::streampos start = in.tellg();
  // Sniffed from the file's start whatever the stream's position, which is then restored.
  in.clear();
  in.seekg(0);
  char magic[3] = {0, 0, 0};
  in.read(magic, 3);
  const bool accepted = in.gcount() == 3 && magic[0] == 'K' && magic[1] == 'B' && magic[2] == 'F';
  in.clear();
  in.seekg(start);
  in.clear();
  return accepted;
}

std::unique_ptr<Molecule> KBFormat::read(std::istream& in, const WarningSink& sink) {
  const auto warn = [&sink](const std::string& message) {
    if (sink) sink(message);
  };
  // Not the start of a block, as at the end of the file: nothing, and no warning.
  if (!in.good() || in.peek() != 'K') return nullptr;
  char header[4] = {0, 0, 0, 0};
  in.read(header, 4);
  if (in.gcount() != 4 || header[1] != 'B' || header[2] != 'F') return nullptr;
  std::unique_ptr<Molecule> molecule;
  ByteReader r(in);
  try {
    // The fourth byte is the version; 0 and 1 read alike.
    if (static_cast<std::uint8_t>(header[3]) > 1)
      throw std::runtime_error("Unsupported file version.");
    const std::uint32_t atoms = r.u32();
    if (atoms > kMaxAtoms) throw std::runtime_error(kInconsistentAtoms);
    molecule = std::make_unique<Molecule>();
    const std::vector<std::uint8_t> codes = readAtoms(r, *molecule, atoms);
    readBonds(r, *molecule);
    // A block must end with its end byte; input that stops before it was cut off.
    for (std::uint8_t type = r.u8(); type != 0; type = r.u8())
      readRecord(r, *molecule, type, r.u32(), warn);
    for (std::size_t k = 0; k < codes.size(); ++k) molecule->getAtom(k)->setHybridization(codes[k]);
  } catch (const std::exception& fault) {
    warn("Exception while parsing KBF file:\n" +
         (molecule ? molecule->getName() + ": " : std::string()) + fault.what());
    return nullptr;
  }
  return molecule;
}

void KBFormat::write(Molecule* molecule, std::ostream& out, const WarningSink&) {
  if (!molecule || !out.good()) return;
  const auto& atoms = molecule->getAtoms();
  std::vector<Atom*> listed;
  std::vector<Atom*> hydrogens;
  std::map<const Atom*, int> codes;
  for (const auto& atom : atoms) {
    const int code = atom->getHybridization();
    codes[atom.get()] = code;
    // sp3 hydrogens go last and unlisted: the reader makes them from the atom count alone.
    (atom->getElement() == 1 && code == kSp3 ? hydrogens : listed).push_back(atom.get());
  }
  // Sorted by element and hybridization so equal atoms form the runs of the header.
  // Hybridization codes stay below 10 (7 is not perceived), so the key orders by element first.
  auto key = [&codes](const Atom* a) { return a->getElement() * 10 + codes[a]; };
  // Heaviest element first; stable, so equal atoms keep their order.
  std::stable_sort(listed.begin(), listed.end(),
                   [&key](const Atom* a, const Atom* b) { return key(a) > key(b); });
  std::vector<Atom*> order = listed;
  order.insert(order.end(), hydrogens.begin(), hydrogens.end());
  std::vector<std::uint32_t> newIndex(atoms.size());
  for (std::size_t k = 0; k < order.size(); ++k) newIndex[order[k]->getIndex()] = count32(k);

  std::vector<std::pair<std::pair<int, int>, std::uint32_t>> groups;
  for (const Atom* a : listed) {
    const std::pair<int, int> spec{a->getElement(), codes[a]};
    if (!groups.empty() && groups.back().first == spec)
      ++groups.back().second;
    else
      groups.push_back({spec, 1});
  }
  // Keyed by charge, so each charge forms one group of its record.
  std::map<int, std::vector<std::uint32_t>> charges;
  ByteWriter isotopes, radicals, partials, positions;
  bool hasPartials = false, hasPositions = false;
  // FLT_EPSILON: values below it are noise in a 32-bit float and count as absent.
  constexpr double kTiny = 1.1920928955078125e-07;
  for (const Atom* a : order) {
    const std::uint32_t index = newIndex[a->getIndex()];
    if (a->getFormalCharge() != 0) charges[a->getFormalCharge()].push_back(index);
    if (a->getIsotope() != -1) {
      isotopes.u32(index);
      isotopes.u16(static_cast<std::uint32_t>(a->getIsotope()));
    }
    if (a->getUnpairedElectrons() != 0) {
      radicals.u32(index);
      radicals.u8(static_cast<std::uint32_t>(a->getUnpairedElectrons()));
      radicals.u8(a->getMultiplicity());
    }
    // The record is written whole or not at all: all zero charges mean none were assigned.
    hasPartials = hasPartials || std::fabs(a->getPartialCharge()) > kTiny;
    const Coordinate& p = a->getPosition();
    hasPositions =
        hasPositions || std::fabs(p.x) > kTiny || std::fabs(p.y) > kTiny || std::fabs(p.z) > kTiny;
    partials.f32(a->getPartialCharge());
    positions.f32(p.x);
    positions.f32(p.y);
    positions.f32(p.z);
  }
  // Single (and any type without an indicator of its own), double, triple, aromatic.
  std::array<std::vector<std::pair<std::uint32_t, std::uint32_t>>, 4> bonds;
  for (const auto& b : molecule->getBonds()) {
    const int type = b->getType();
    const std::size_t list = type == DOUBLEBOND   ? 1
                             : type == TRIPLEBOND ? 2
                             : type == AROMBOND   ? 3
                                                  : 0;
    bonds[list].push_back(
        {newIndex[b->getFirstAtom()->getIndex()], newIndex[b->getSecondAtom()->getIndex()]});
  }

  ByteWriter w;
  w.text("KBF");
  w.u8(1);
  // Every atom, the unlisted hydrogens included: the reader makes those from this count.
  w.u32(count32(atoms.size()));
  w.u32(count32(groups.size()));
  for (const auto& [spec, count] : groups) {
    w.u8(static_cast<std::uint32_t>(spec.first));
    w.u8(static_cast<std::uint32_t>(spec.second));
    w.u32(count);
  }
  // The number of bond groups, then each: type 1 to 4, count, pairs of atom indices.
  w.u8(
      count32(std::count_if(bonds.begin(), bonds.end(), [](const auto& l) { return !l.empty(); })));
  for (std::size_t k = 0; k < bonds.size(); ++k) {
    if (bonds[k].empty()) continue;
    w.u8(count32(k + 1));
    w.u32(count32(bonds[k].size()));
    for (const auto& [first, second] : bonds[k]) {
      w.u32(first);
      w.u32(second);
    }
  }
  if (!charges.empty()) {
    ByteWriter body;
    for (const auto& [charge, indices] : charges) {
      body.u8(static_cast<std::uint32_t>(charge));
      body.u32(count32(indices.size()));
      for (const std::uint32_t index : indices) body.u32(index);
    }
    w.record(1, body);
  }
  if (hasPartials) w.record(2, partials);
  if (!isotopes.empty()) w.record(3, isotopes);
  if (hasPositions) w.record(4, positions);
  if (!molecule->getName().empty()) {
    ByteWriter body;
    body.text(molecule->getName());
    w.record(6, body);
  }
  if (!radicals.empty()) w.record(7, radicals);
  for (const auto& [itemName, values] : molecule->getDataItems()) {
    ByteWriter body;
    body.u32(count32(itemName.size()));
    body.text(itemName);
    body.u32(count32(values.size()));
    for (const std::string& value : values) {
      body.u32(count32(value.size()));
      body.text(value);
    }
    w.record(255, body);
  }
  w.u8(0);
  out.write(w.bytes().data(), static_cast<std::streamsize>(w.bytes().size()));
}

}  // namespace conformer::formats
