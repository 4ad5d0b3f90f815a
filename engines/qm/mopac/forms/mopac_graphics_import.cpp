#include "engines/qm/mopac/forms/mopac_graphics_import.h"

#include <filesystem>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/hooks.h"
#include "engines/qm/mopac/mopac_mgf.h"
#include "engines/qm/output_import.h"
#include "fileio/forms/recent_files.h"
#include "fileio/molecule_data.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_residues.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "ui/working_folder.h"

namespace qm::mopac {

namespace {

constexpr double kHartreeInEv = 27.2114;

}  // namespace

void storeMopacGraphics(const MopacGraphics& g) {
  const MgfStructure& structure = g.structure;
  const Preplot& preplot = g.preplot;
  const int n = preplot.orbitalCount;
  model::MoleculeStore& s = model::Store();
  model::AddRecentFile(g.path);
  s.MoLogFile = g.path;
  // Results of the molecule before go, so none mixes with the orbitals'.
  s.TranslationVectorCount = 0;
  model::ClearCharges();
  model::RemoveDipoleArrow();
  model::ClearBackboneMarks();
  fileio::MoleculeData m;
  m.title = s.MolTitle;
  for (const MgfAtom& a : structure.atoms) {
    fileio::MoleculeAtom atom;
    atom.element = a.atom.element;
    atom.symbol = model::ElementSymbol[a.atom.element];
    atom.x = a.atom.x;
    atom.y = a.atom.y;
    atom.z = a.atom.z;
    m.atoms.push_back(atom);
  }
  // The file's own molecule, never the charge of the one shown before.
  m = fileio::withSpinState(m, mgfSpinState(structure));
  fileio::storeMolecule(m);
  const int count = s.AtomCount;
  // The MGF atom lines carry each atom's charge.
  if (s.MullikenCharge.size() < count + 1) s.MullikenCharge.resize(count + 1);
  s.MullikenCount = count;
  for (int i = 1; i <= count; ++i)
    s.MullikenCharge[i] = structure.atoms[static_cast<std::size_t>(i - 1)].charge;
  undotextStack();
  // The keywords become the head, with an empty first title line and the title on the second.
  if (structure.keywordsFound) KeywordText = structure.keywords + "\r\n\r\n" + s.MolTitle;

  // The levels are the orbitals the file holds, by their own numbers: a file of the orbitals
  // around the frontier gives those, not copies of its last one up to the basis size.
  s.betaflag = 0;
  s.neigen1 = preplot.firstOrbital;
  s.neigen2 = preplot.lastOrbital;
  s.neigenb1 = s.neigenb2 = 0;
  s.homob = preplot.betaSum;
  s.MoEnergy.resize(n + 1);
  s.MoEnergyBeta.resize(n + 1);
  // welvish lists eV; the store keeps hartree, as for the other engines.
  const auto energies = [n](const std::vector<double>& from, auto& to) {
    for (int i = 1; i <= n && i < static_cast<int>(from.size()); ++i)
      to[i] = from[static_cast<std::size_t>(i)] / kHartreeInEv;
  };
  energies(preplot.alphaEnergies, s.MoEnergy);
  if (s.homob > 0) {
    s.neigenb1 = preplot.firstBetaOrbital;
    s.neigenb2 = preplot.lastBetaOrbital;
    energies(preplot.betaEnergies, s.MoEnergyBeta);
  }
  if (g.unrestricted) s.betaflag = 1;
  // The molecule is as the file holds it; closing asks nothing yet.
  s.MoleculeChanged = 0;
  model::ClearUndoRedo();
  model::MakeBonds(0, 1);
  model::CenterMolecule(0);
  model::RegenerateZmatrix();
  noteMoleculeReadFrom(g.path);
  model::ResetViewFrame();
  model::SaveAtom1Anchor();
  model::Redraw();
}

int impMopacMOC(const std::string& file) {
  model::WriteDebugLog("impMopacMOC " + file);
  // The MO plot window and its later commands work in the current folder, where the plot
  // files lie beside the orbitals, also after a tool failed: whichever door the file came by.
  const std::string folder = std::filesystem::absolute(file).parent_path().string();
  try {
    storeMopacGraphics(prepareMopacGraphics(file, model::AppPath));
  } catch (...) {
    ui::EnterWorkingFolder(folder);
    throw;
  }
  ui::EnterWorkingFolder(folder);
  const Hooks& installed = hooks();
  // The molecule and the orbital files stay for a program that has no window to show them.
  if (!installed.showMOPlot) throw windowNotAvailable("MO plot");
  installed.showMOPlot("Mopac MO Plot", 1);
  return 1;
}

}  // namespace qm::mopac
