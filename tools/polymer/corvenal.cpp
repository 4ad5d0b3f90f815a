#include "tools/polymer/corvenal.h"

#include "tools/polymer/line_reader.h"
#include "tools/polymer/text_utilities.h"

namespace polymer {
namespace {

// Type codes 0 to 2: H_, H___A and H___b.
bool isHydrogen(int type) {
  return type >= 0 && type <= 2;
}

// Type codes of the N, O, S and F types, the atoms whose hydrogens can bond.
bool isDonor(int type) {
  switch (type) {
    case 16:
    case 17:
    case 22:
    case 23:
    case 25:
    case 26:
    case 27:
    case 28:
    case 33:
      return true;
    default:
      return false;
  }
}

// The type numbers of the hydrogen-bonding hydrogen and of its partners, from the names in
// the comments of the Masses lines.
struct HbondTypes {
  std::string hydrogen;
  std::vector<std::string> partners;
};

bool readHbondTypes(const std::string& dataFile, HbondTypes& types) {
  LineReader reader;
  if (!reader.open(dataFile)) return false;
  std::string line;
  bool scanning = false;
  // The type numbers come from the names the data file's writer puts in each Masses line's
  // comment; the scan ends where the pair coefficients begin.
  while (reader.next(line)) {
    if (line.find("Masses") != std::string::npos) {
      scanning = true;
      continue;
    }
    if (line.find("PairIJ Coeffs") != std::string::npos) break;
    if (!scanning) continue;
    const std::vector<std::string> fields = Split(line, " ");
    if (fields.empty()) continue;
    if (line.find("H___A") != std::string::npos)
      types.hydrogen = fields[0];
    else if (line.find("C_") != std::string::npos || line.find("N_") != std::string::npos ||
             line.find("O_") != std::string::npos)
      types.partners.push_back(fields[0]);
  }
  return true;
}

}  // namespace

void SetHbondHydrogens(TDLSystem& system) {
  for (const TDLBond& bond : system.bonds) {
    const int t1 = system.atoms[bond.atom1].type;
    const int t2 = system.atoms[bond.atom2].type;
    // A hydrogen on a donor becomes H___A, DREIDING's hydrogen-bonding hydrogen.
    if (isHydrogen(t1) && isDonor(t2)) system.atoms[bond.atom1].type = 1;
    if (isHydrogen(t2) && isDonor(t1)) system.atoms[bond.atom2].type = 1;
  }
}

int runCorvenal(const std::vector<std::string>& args, const Console& console) {
  bool hbond = false;
  bool rigid = false;
  std::vector<std::string> files;
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // The switches may stand anywhere, as they always could, up to a "--": what follows it
    // are the files, a "-rigid" among them.
    if (!options)
      files.push_back(args[i]);
    else if (args[i] == "--")
      options = false;
    else if (args[i] == "-hbond")
      hbond = true;
    else if (args[i] == "-nohbond")
      hbond = false;
    else if (args[i] == "-rigid")
      rigid = true;
    else
      files.push_back(args[i]);
  }
  if (files.size() != 2) {
    const std::string program = args.empty() ? std::string("Corvenal") : args[0];
    console.message("Usage : " + program + " [-hbond,-nohbond] InputMol2File OutputDataFile");
    return 1;
  }
  try {
    TDLSystem system;
    bool read = system.ReadMol2(files[0], console);
    // The reader takes any bytes as a file of no records; a data file without atoms would
    // then pass for a converted structure.
    if (read && system.atoms.empty()) {
      console.message("Error : " + files[0] + " holds no atoms.");
      read = false;
    }
    if (!read) {
      console.message("Error : Failed to Read Input File.");
      return 2;
    }
    if (hbond) SetHbondHydrogens(system);
    if (!system.WriteLammpsData(files[1], hbond, rigid, false, console)) {
      console.message("Error : Failed to Write Input File.");
      return 3;
    }
    if (!hbond) return 0;
    HbondTypes types;
    if (!readHbondTypes(files[1], types)) {
      console.message("Failed to open " + files[1] + ".");
      return 4;
    }
    if (types.hydrogen.empty() || types.partners.empty()) return 0;
    console.progress("");
    console.progress("# pair_coeffs in input file");
    for (const std::string& a : types.partners)
      for (const std::string& b : types.partners) {
        const int typeA = StringToInt(a);
        const int typeB = StringToInt(b);
        // LAMMPS wants I <= J; the flag then says whether the donor is I or J. DREIDING's bond:
        // 9.5 kcal/mol at 2.75 Å, cosine power 4, cut off from 9 to 11 Å, no angle under 90°.
        const bool swapped = typeA > typeB;
        console.progress("pair_coeff      " + std::to_string(swapped ? typeB : typeA) + " " +
                         std::to_string(swapped ? typeA : typeB) + " hbond/dreiding/lj " +
                         types.hydrogen + (swapped ? " j" : " i") + " 9.5 2.75 4 9.0 11.0 90.0");
      }
    return 0;
  } catch (const FatalError& error) {
    console.message(error.what());
    return 1;
  }
}

}  // namespace polymer
