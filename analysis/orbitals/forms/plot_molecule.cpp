#include "analysis/orbitals/forms/plot_molecule.h"

#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_main_molecule.h"

namespace orbitals {

namespace {

// True when the plot's atoms are the molecule's own, element for element, so what the store
// holds by atom (charges, spins, normal modes, shieldings, the cell) still belongs to them.
bool sameAtoms(const model::StoreData& s, int shown, const std::vector<qm::PlotAtom>& atoms) {
  if (shown != static_cast<int>(atoms.size())) return false;
  for (int i = 1; i <= shown; ++i)
    if (s.AtomElement[i] != atoms[static_cast<std::size_t>(i - 1)].element) return false;
  return true;
}

// The results a plot shows beside its atoms, which are not by atom: orbitals, excitations and
// the dipole.
void takeResultsBack(model::StoreData& s, const model::StoreData& from) {
  s.MoLogFile = from.MoLogFile;
  s.MoPlotFile = from.MoPlotFile;
  s.MoEnergy = from.MoEnergy;
  s.MoEnergyBeta = from.MoEnergyBeta;
  s.neigen1 = from.neigen1;
  s.neigen2 = from.neigen2;
  s.neigenb1 = from.neigenb1;
  s.neigenb2 = from.neigenb2;
  s.MoHomo = from.MoHomo;
  s.homob = from.homob;
  s.nbasis = from.nbasis;
  s.betaflag = from.betaflag;
  s.MoBetaOffset = from.MoBetaOffset;
  s.ExcCount = from.ExcCount;
  s.ExcTransition = from.ExcTransition;
  s.ExcStrength = from.ExcStrength;
  s.TransDipoleCount = from.TransDipoleCount;
  s.TransDipole = from.TransDipole;
  s.DipoleSet = from.DipoleSet;
  s.DipoleX = from.DipoleX;
  s.DipoleY = from.DipoleY;
  s.DipoleZ = from.DipoleZ;
  s.DipoleTotal = from.DipoleTotal;
  s.DipoleRef = from.DipoleRef;
  s.DipoleRefTotal = from.DipoleRefTotal;
}

// What the store holds by atom, for the same atoms.
void takeAtomResultsBack(model::StoreData& s, const model::StoreData& from, int n) {
  const struct {
    int model::StoreData::*count;
    model::StoreArray<double> model::StoreData::*values;
  } sets[] = {{&model::StoreData::MullikenCount, &model::StoreData::MullikenCharge},
              {&model::StoreData::EspCount, &model::StoreData::EspCharge},
              {&model::StoreData::LowdinCount, &model::StoreData::LowdinCharge},
              {&model::StoreData::UserChargeCount, &model::StoreData::UserCharge},
              {&model::StoreData::SpinCount, &model::StoreData::SpinDensity}};
  for (const auto& set : sets) {
    s.*set.count = from.*set.count;
    for (int i = 1; i <= n; ++i) (s.*set.values)[i] = (from.*set.values)[i];
  }
  s.VibCount = from.VibCount;
  s.VibCapacity = from.VibCapacity;
  s.VibFreq = from.VibFreq;
  s.VibIR = from.VibIR;
  s.VibRaman = from.VibRaman;
  s.VibDepolP = from.VibDepolP;
  s.VibDepolU = from.VibDepolU;
  s.VibVCD = from.VibVCD;
  s.VibIRCount = from.VibIRCount;
  s.VibRamanCount = from.VibRamanCount;
  s.VibDepolPCount = from.VibDepolPCount;
  s.VibDepolUCount = from.VibDepolUCount;
  s.VibVCDCount = from.VibVCDCount;
  s.VibSceneSlot = from.VibSceneSlot;
  for (auto v :
       {&model::StoreData::VibVecX, &model::StoreData::VibVecY, &model::StoreData::VibVecZ}) {
    s.*v = from.*v;
    // As long as the other per-atom arrays, each with a slot per mode.
    (s.*v).resize(s.AtomCapacity + 1);
    for (int i = 0; i <= s.AtomCapacity; ++i) (s.*v)[i].resize(s.VibCapacity + 1);
  }
  s.NmrCount = from.NmrCount;
  s.NmrShield = from.NmrShield;
  s.NmrLabel = from.NmrLabel;
}

}  // namespace

void storePlotMolecule(const std::vector<qm::PlotAtom>& atoms) {
  model::MoleculeStore& s = model::Store();
  const model::StoreData before = s;
  const bool same = sameAtoms(before, model::moleculeAtomCount(), atoms);
  // The plot's atoms may be another molecule's than the one shown: stored whole, as a read stores
  // one, so no element, charge, residue or flag of the atoms before stays on those that take
  // their numbers. The title, charge and saved state stay the molecule's.
  model::MoleculeData m;
  m.title = s.MolTitle;
  m.charge = s.MolCharge;
  if (same) m.cell = model::cellFromStore();
  for (const qm::PlotAtom& a : atoms) {
    model::MoleculeAtom atom;
    atom.element = a.element;
    // An element outside the table shows as X rather than reading past it.
    atom.symbol = a.element >= 0 && a.element < model::nel ? model::ElementSymbol[a.element] : "X";
    atom.x = a.x;
    atom.y = a.y;
    atom.z = a.z;
    m.atoms.push_back(atom);
  }
  // The plot files carry no bonds, and the old molecule's bonds would join the wrong atoms.
  model::storeMolecule(m);
  s.MoleculeChanged = before.MoleculeChanged;
  takeResultsBack(s, before);
  if (same) takeAtomResultsBack(s, before, static_cast<int>(atoms.size()));
}

}  // namespace orbitals
