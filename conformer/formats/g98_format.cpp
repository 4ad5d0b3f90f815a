// Its own reader, not the suite's Gaussian one: vorlune links no store, and keeps data items.
#include "conformer/formats/g98_format.h"

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "conformer/formats/number_fields.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond_perception.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"
#include "model/number_text.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

const char* const kUnexpectedEnd = "Unexpected end of file.";

bool startsWith(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}
bool contains(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// A log line split at blanks and tabs, with tokens numbered from 1 as the log's columns are
// usually described; a number past the last token gives the empty text.
class Tokens {
 public:
  explicit Tokens(const std::string& line) : m_tokenizer(line) {}
  std::size_t size() const { return m_tokenizer.tokens.size(); }
  const std::string& operator[](std::size_t number) const { return m_tokenizer[number - 1]; }

 private:
  StringTokenizer m_tokenizer;
};

std::string requireLine(std::istream& in) {
  std::string line;
  if (!safeGetline(in, line)) throw std::runtime_error(kUnexpectedEnd);
  return line;
}

void skipLines(std::istream& in, int count) {
  for (int k = 0; k < count; ++k) requireLine(in);
}

// The first pass: everything but the geometry and the sections that follow it.
class Summary {
 public:
  Summary(std::istream& in, Molecule& molecule) : m_in(in), m_molecule(molecule) {}

  void read() {
    std::string line;
    while (safeGetline(m_in, line)) take(line);
  }
  int expectedCharge() const { return m_expectedCharge; }
  const std::vector<std::streampos>& tables() const { return m_tables; }

 private:
  void take(std::string line) {
    if (!m_versionStored && contains(line, "Gaussian") && contains(line, "Revision")) {
      const Tokens tokens(line);
      // Only 98 and 03 logs are this reader's; the version follows the program's name.
      if (contains(tokens[2], "98") || contains(tokens[2], "03")) {
        m_molecule.getData("GaussianVersion").push_back(line);
        m_versionStored = true;
      }
      return;
    }
    // The route's lines open with " #"; the first block of them is the route.
    if (!m_routeRead && startsWith(line, " #")) {
      readRoute(line);
      return;
    }
    const Tokens tokens(line);
    // The column header of an orientation table: its rule of dashes follows, then the atoms.
    // Every table is noted; the last one holds the final geometry.
    if (startsWith(line, " Number") && tokens.size() == 6 && tokens[1] == "Number" &&
        tokens[2] == "Number" && tokens[3] == "Type" && tokens[4] == "X" && tokens[5] == "Y" &&
        tokens[6] == "Z") {
      requireLine(m_in);
      m_tables.push_back(m_in.tellg());
    } else if (startsWith(line, " Charge =") && tokens.size() == 6 && tokens[4] == "Multiplicity") {
      m_expectedCharge = requireInt(tokens[3]);
      // The multiplicity must be a number too, though it is kept as text.
      requireInt(tokens[6]);
      m_molecule.getData("Multiplicity").push_back(tokens[6]);
    } else if (startsWith(line, " SCF Done: ") && tokens.size() == 9) {
      // Keyed by the energy's name ("E(RB3LYP)"); a later value replaces an earlier one.
      m_molecule.getData(tokens[3]).assign({tokens[5]});
    } else if (startsWith(line, " Standard basis: ")) {
      std::string basis;
      for (std::size_t k = 3; k <= tokens.size(); ++k) basis += (k > 3 ? " " : "") + tokens[k];
      m_molecule.getData("Basis").push_back(basis);
    } else if (startsWith(line, " Dipole moment")) {
      const Tokens values(requireLine(m_in));
      // " X= … Y= … Z= … Tot= …" in Debye.
      if (values.size() == 8)
        for (std::size_t k : {2, 4, 6, 8}) m_molecule.getData("DipoleMoment").push_back(values[k]);
    }
  }

  void readRoute(std::string line) {
    std::vector<std::string>& route = m_molecule.getData("GaussianRouteSection");
    bool more = true;
    while (more && startsWith(line, " #")) {
      route.push_back(line);
      more = safeGetline(m_in, line);
    }
    m_routeRead = true;
    // The route is framed by rules of dashes; the title follows the closing one.
    if (!more || !startsWith(line, " -")) return;
    do {
      line = requireLine(m_in);
    } while (!startsWith(line, " -"));
    m_molecule.setName(trim(requireLine(m_in)));
  }

  std::istream& m_in;
  Molecule& m_molecule;
  bool m_versionStored = false;
  bool m_routeRead = false;
  int m_expectedCharge = 0;
  std::vector<std::streampos> m_tables;
};

void readGeometry(std::istream& in, Molecule& molecule) {
  std::string line;
  while (safeGetline(in, line)) {
    const Tokens tokens(line);
    // Centre, atomic number, atomic type, X, Y, Z in Å; the closing rule of dashes ends it.
    if (tokens.size() != 6) break;
    // A negative atomic number (a dummy centre) becomes the dummy atom 0.
    Atom* atom = molecule.addAtom(std::max(requireInt(tokens[2]), 0), 0, kNotPerceived, -1);
    atom->setPosition({requireReal(tokens[4]), requireReal(tokens[5]), requireReal(tokens[6])});
    atom->setName(getElementSymbol(atom->getElement()) +
                  std::to_string(molecule.getNumberOfAtoms()));
  }
}

// The sections after the geometry that hold one line per atom (or per centre).
class Sections {
 public:
  Sections(std::istream& in, Molecule& molecule) : m_in(in), m_molecule(molecule) {}

  void read() {
    std::string line;
    while (safeGetline(m_in, line)) {
      if (contains(line, "GIAO Magnetic shielding tensor (ppm):"))
        readShielding();
      else if (contains(line, "Total atomic charges:") ||
               contains(line, "Mulliken atomic charges:"))
        readPerAtom(1, 3, "PartialCharge_Mulliken",
                    "Malformed line in Mulliken atomic charge listing.");
      else if (contains(line, "Charges from ESP fit, RMS="))
        readPerAtom(2, 3, "PartialCharge_ESP", "Malformed line in ESP atomic charge listing.");
      else if (contains(line, "Summary of Natural Population Analysis:"))
        readPerAtom(5, 7, "PartialCharge_NPA",
                    "Malformed line in Natural Population Analysis listing.");
      else if (contains(line, "Electrostatic Properties Using The SCF Density"))
        readCentres();
      else if (contains(line, "Electrostatic Properties (Atomic Units)"))
        readPotentials();
    }
  }

 private:
  std::size_t atoms() const { return m_molecule.getNumberOfAtoms(); }

  void readPerAtom(int skip, std::size_t tokenCount, const char* item, const char* malformed) {
    skipLines(m_in, skip);
    readValues(atoms(), tokenCount, 3, item, malformed);
  }

  void readValues(std::size_t lines, std::size_t tokenCount, std::size_t token, const char* item,
                  const char* malformed) {
    std::vector<std::string>& values = m_molecule.getData(item);
    for (std::size_t k = 0; k < lines; ++k) {
      const Tokens tokens(requireLine(m_in));
      if (tokens.size() != tokenCount) throw std::runtime_error(malformed);
      values.push_back(tokens[token]);
    }
  }

  void readShielding() {
    std::string line = requireLine(m_in);
    // Five lines per atom: the isotropic line, then the tensor. Only ghost atoms (element 0)
    // give a NICS value, the negative of their isotropic shielding.
    for (const auto& atom : m_molecule.getAtoms()) {
      if (atom->getElement() == 0) {
        const Tokens tokens(line);
        if (tokens.size() != 8 || tokens[3] != "Isotropic")
          throw std::runtime_error("Malformed line in GIAO Magnetic shielding tensor listing.");
        m_molecule.getData("NICS").push_back(::model::printfGeneral(-requireReal(tokens[5]), 17));
      }
      for (int k = 0; k < 5; ++k) line = requireLine(m_in);
    }
  }

  void readCentres() {
    // Each section lists all centres again; counting on from an earlier section would make
    // the potentials that follow read too many lines.
    m_fitCentres = 0;
    m_readInCentres = 0;
    skipLines(m_in, 3);
    // Past the header and the atoms' own lines: the fit and read-in centres follow.
    skipLines(m_in, static_cast<int>(atoms()));
    std::string line;
    while (safeGetline(m_in, line)) {
      const Tokens tokens(line);
      if (tokens.size() == 9 && tokens[1] == "ESP" && tokens[2] == "Fit" && tokens[3] == "Center") {
        for (std::size_t k : {7, 8, 9}) m_molecule.getData("ESPFit_Centers").push_back(tokens[k]);
        ++m_fitCentres;
      } else if (tokens.size() == 8 && tokens[1] == "Read-in" && tokens[2] == "Center") {
        for (std::size_t k : {6, 7, 8}) m_molecule.getData("ReadIn_Centers").push_back(tokens[k]);
        ++m_readInCentres;
      } else {
        break;
      }
    }
  }

  void readPotentials() {
    // In the order the centres were listed, with the counts that listing gave.
    skipLines(m_in, 5);
    readValues(atoms(), 3, 3, "ElectrostaticPotential_At_Atoms",
               "Malformed line in \"Atom\"-section of Electrostatic Properties listing.");
    readValues(m_fitCentres, 3, 3, "ElectrostaticPotential_At_ESPFit_Centers",
               "Malformed line in \"ESP Fit Center\"-section of Electrostatic Properties listing.");
    readValues(m_readInCentres, 2, 2, "ElectrostaticPotential_At_ReadIn_Centers",
               "Malformed line in \"Read-in Center\"-section of Electrostatic Properties listing.");
  }

  std::istream& m_in;
  Molecule& m_molecule;
  std::size_t m_fitCentres = 0;
  std::size_t m_readInCentres = 0;
};

}  // namespace

// The Gaussian logs among the engines' outputs.
FormatG98::FormatG98() : FileFormat("engine-output") {}

bool FormatG98::detect(std::istream& in) {
  if (in.fail()) return false;
  const std::streampos start = in.tellg();
  in.seekg(0);
  std::string line;
  // Every Gaussian log opens with this line.
  const bool accepted =
      safeGetline(in, line) && startsWith(line, " Entering Gaussian System, Link");
  in.clear();
  in.seekg(start);
  in.clear();
  return accepted;
}

std::unique_ptr<Molecule> FormatG98::read(std::istream& in, const WarningSink& sink) {
  const auto warn = [&sink](const std::string& message) {
    if (sink) sink(message);
  };
  if (!in.good()) return nullptr;
  auto molecule = std::make_unique<Molecule>();
  int expectedCharge = 0;
  try {
    Summary summary(in, *molecule);
    summary.read();
    if (summary.tables().empty()) throw std::runtime_error("No coordinate listing found.");
    expectedCharge = summary.expectedCharge();
    in.clear();
    // The last orientation table is the final geometry; the sections after it belong to it.
    in.seekg(summary.tables().back());
    in.clear();
    readGeometry(in, *molecule);
    Sections(in, *molecule).read();
  } catch (const std::exception& failure) {
    warn("\nException while parsing Gaussian98/03 log file:\n" + molecule->getName() + ": " +
         failure.what());
    // A log holds one molecule; what follows the fault is no second one.
    in.clear();
    in.seekg(0, std::ios_base::end);
    in.setstate(std::ios_base::eofbit);
    return nullptr;
  }
  perceiveBondsAndCharges(molecule.get(), false);
  // A perceived charge other than the log's means the bonds were perceived wrong: no molecule
  // rather than one with wrong bonds.
  if (molecule->getFormalCharge() != expectedCharge) {
    warn("ERROR while parsing Gaussian98/03 log file:\n" + molecule->getName() +
         ": Perceived charge " + std::to_string(molecule->getFormalCharge()) +
         " != " + std::to_string(expectedCharge) + ", read from the log file.");
    return nullptr;
  }
  return molecule;
}

void FormatG98::write(Molecule*, std::ostream&, const WarningSink&) {}

}  // namespace conformer::formats
