#include "engines/qm/cndos/cndos_listing.h"

#include "engines/qm/engine_inputs.h"
#include "engines/qm/hooks.h"
#include "engines/qm/output_import.h"
#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/current_file.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_residues.h"
#include "model/undo_redo.h"

namespace qm::cndos {

namespace {

constexpr const char* kCrLf = "\r\n";

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

void readEcho(fileio::LineSource& in, CndosListing& r) {
  in.require("the input echo");
  std::string line = in.require("the input echo");
  r.echo = model::Trim(line);
  while (in.next(line)) {
    if (model::Trim(line).empty() || has(line, "**************************")) break;
    r.echo += kCrLf + (line.empty() ? line : line.substr(1));
  }
}

void readExcitations(fileio::LineSource& in, CndosListing& r) {
  in.require("the excitation table");
  std::string line;
  while (in.next(line) && !model::Trim(line).empty()) {
    // Past the table's room the listing goes on, unread.
    if (static_cast<int>(r.excitations.size()) >= kMaxExcitations) continue;
    CndosExcitation e;
    e.wavelength = in.real(fileio::column(line, 24, 29), "a wavelength");
    e.strength = in.real(fileio::column(line, 60, 69), "an oscillator strength");
    r.excitations.push_back(e);
  }
}

void readGeometry(fileio::LineSource& in, CndosListing& r) {
  std::vector<PlotAtom> atoms;
  std::vector<std::string> symbols;
  std::string line;
  while (in.next(line) && !model::Trim(line).empty()) {
    const std::vector<std::string> t = fileio::splitFields(line);
    if (t.size() < 5) in.fail("an atom line", "\"" + line + "\"");
    // An atomic number may stand between the symbol and x.
    const std::size_t x = t.size() >= 6 ? 3 : 2;
    PlotAtom a;
    const int index = model::ElementIndexOf(t[1]);
    a.element = index < 0 ? 0 : index;
    a.x = in.real(t[x], "a coordinate");
    a.y = in.real(t[x + 1], "a coordinate");
    a.z = in.real(t[x + 2], "a coordinate");
    atoms.push_back(a);
    symbols.push_back(t[1]);
  }
  r.atoms = std::move(atoms);
  r.symbols = std::move(symbols);
  r.geometryRead = true;
}

}  // namespace

CndosListing readCndosListing(const std::string& path, int atomCount) {
  fileio::LineSource in(path);
  CndosListing r;
  std::string line;
  while (in.next(line)) {
    if (line.rfind(" %", 0) == 0) {
      r.percent += model::Trim(line) + kCrLf;
    } else if (has(line, "*******  INPUT DATA  *******")) {
      readEcho(in, r);
    } else if (has(line, "NR    EV      KK      NM")) {
      readExcitations(in, r);
    } else if (has(line, "Mulliken atomic charges:")) {
      in.require("the Mulliken charges");
      std::vector<double> charges;
      // The atoms a geometry block above gave, else the molecule's.
      const int count = r.geometryRead ? static_cast<int>(r.atoms.size()) : atomCount;
      for (int i = 0; i < count; ++i) {
        const std::vector<std::string> t = fileio::splitFields(in.require("a charge line"));
        if (t.size() < 3) in.fail("a charge line", "fewer than three fields");
        charges.push_back(in.real(t[2], "a charge"));
      }
      r.mulliken = std::move(charges);
    } else if (has(line, "Dipole moment (field-independent")) {
      const std::vector<std::string> t = fileio::splitFields(in.require("the dipole"));
      if (t.size() < 8) in.fail("four dipole components", "fewer");
      for (std::size_t k = 0; k < 4; ++k) r.dipole[k] = in.real(t[2 * k + 1], "a dipole value");
      r.dipoleRead = true;
    } else if (has(line, "OCCUPIED ORBITALS =")) {
      const std::vector<std::string> t = fileio::splitFields(line);
      if (t.size() < 4) in.fail("the number of occupied orbitals", "\"" + line + "\"");
      r.occupied = in.integer(t[3], "the number of occupied orbitals");
      if (r.occupied < 0) in.fail("a count of occupied orbitals", t[3]);
    } else if (has(line, "     X          Y          Z")) {
      readGeometry(in, r);
    }
  }
  return r;
}

std::vector<CndosExcitation> ReadCNDOSSpectrum(const std::string& path) {
  return readCndosListing(path.empty() ? model::Store().MoLogFile : path, 0).excitations;
}

int cndos_PrePlot0() {
  model::MoleculeStore& s = model::Store();
  const std::string path = s.MoLogFile;
  model::WriteDebugLog("cndos_PrePlot0 " + path);
  const CndosListing r = readCndosListing(path, s.AtomCount);
  model::ClearCharges();
  model::RemoveDipoleArrow();
  model::ClearBackboneMarks();
  // Storing the atoms drops the excitations and orbitals of the molecule before.
  if (r.geometryRead) {
    fileio::MoleculeData m;
    m.title = s.MolTitle;
    m.charge = s.MolCharge;
    for (std::size_t i = 0; i < r.atoms.size(); ++i) {
      fileio::MoleculeAtom a;
      a.element = r.atoms[i].element;
      a.symbol = a.element > 0 ? model::ElementSymbol[a.element] : r.symbols[i];
      a.x = r.atoms[i].x;
      a.y = r.atoms[i].y;
      a.z = r.atoms[i].z;
      m.atoms.push_back(a);
    }
    fileio::storeMolecule(m);
    // The fresh store forgot the listing, which the UV-Vis and MO plot windows read next.
    s.MoLogFile = path;
  }
  s.MoHomo = s.homob = r.occupied;
  s.nbasis = 3 * r.occupied;
  s.neigen1 = s.neigen2 = s.neigenb1 = s.neigenb2 = 0;
  s.betaflag = 0;
  s.ExcCount = static_cast<int>(r.excitations.size());
  for (int i = 1; i <= s.ExcCount; ++i) {
    s.ExcTransition[i] = r.excitations[static_cast<std::size_t>(i - 1)].wavelength;
    s.ExcStrength[i] = r.excitations[static_cast<std::size_t>(i - 1)].strength;
  }
  const int n = std::min<int>(s.AtomCount, static_cast<int>(r.mulliken.size()));
  if (n > 0) {
    if (s.MullikenCharge.size() < n + 1) s.MullikenCharge.resize(n + 1);
    for (int i = 1; i <= n; ++i) s.MullikenCharge[i] = r.mulliken[static_cast<std::size_t>(i - 1)];
    s.MullikenCount = n;
  }
  if (r.dipoleRead) storeDipole(r.dipole);
  model::WriteDebugLog("npeak " + std::to_string(s.ExcCount));
  if (!r.geometryRead) {
    model::ShowMessage(path + "\r\nCoordinate not found");
  } else {
    model::CurrentFile = path;
    model::SplitCurrentFile();
    model::MakeBonds(0, 1);
    model::CenterMolecule(0);
    model::RegenerateZmatrix();
    KeywordText = r.echo;
    TailText = r.percent;
    s.MoleculeChanged = 0;
    model::ClearUndoRedo();
    model::Redraw();
  }
  return r.occupied > 0 ? 1 : 0;
}

int ImportCNDOSSpectrum(const std::string& file) {
  model::MoleculeStore& s = model::Store();
  const std::string logBefore = s.MoLogFile;
  s.MoLogFile = file;
  int status = 0;
  try {
    status = cndos_PrePlot0();
  } catch (...) {
    s.MoLogFile = logBefore;
    throw;
  }
  const Hooks& installed = hooks();
  if (installed.ShowFormUVVIS)
    installed.ShowFormUVVIS("CNDO/S ");
  else
    model::ShowMessage("The UV-Vis window is not available in this version");
  if (status > 0) {
    if (installed.showMOPlot)
      installed.showMOPlot("CNDO/S MO Plot", status);
    else
      model::ShowMessage("The MO plot window is not available in this version");
  }
  return status;
}

}  // namespace qm::cndos
