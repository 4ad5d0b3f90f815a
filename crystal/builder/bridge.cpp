#include "crystal/builder/bridge.h"

#include "crystal/connect.h"
#include "model/bond.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/store_geometry.h"
#include "model/text_routines.h"
#include "model/view_frame.h"
#include "platform/process.h"

namespace crystal::builder {

std::string GetLanguage() {
  return model::Language;
}

std::string GetAppPath() {
  return model::AppPath;
}

std::string FormatVector3(const std::string& fmt, const std::string& sep, int width,
                          const model::TVector3& v) {
  auto field = [&](double d) { return model::AlignLeft(model::FormatFloat(fmt, d), width); };
  return field(v.x) + sep + field(v.y) + sep + field(v.z);
}

void RotateByViewAngles(model::TVector3& v, const model::TVector3& angles) {
  const model::TVector3 p = v;
  model::RotateXYZ(v.x, v.y, v.z, p.x, p.y, p.z, angles.x, angles.y, angles.z);
}

void AtomsToMainMolecule(const model::TGroup<model::TAtom>& atoms, bool recentre,
                         const model::TAtomParam& param) {
  auto& s = model::Store();
  const int n = atoms.GetCount();
  model::TGroup<model::TBond> bonds;
  TConnect::FindBondsAllPairs(atoms, bonds, param);
  // Room first, so the loops below fill the store's 1-based arrays in place.
  model::EnsureAtomCapacity(n);
  model::EnsureBondCapacity(bonds.GetCount());

  model::TVector3 c{};
  if (recentre) {
    c = GroupCentreOfMass(atoms);
    s.CentreX = c.x;
    s.CentreY = c.y;
    s.CentreZ = c.z;
  }
  const model::TVector3 angles{s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ};
  std::string log;
  for (int i = 0; i < n; ++i) {
    const model::TAtom& a = atoms.Item(i);
    const int k = i + 1;
    s.AtomElement[k] = a.m_number;
    // An element outside the table gets no symbol rather than a wrong one.
    const bool known = a.m_number >= 0 && a.m_number <= model::kLastElementIndex;
    s.AtomSymbol[k] = known ? model::ElementSymbol[a.m_number] : std::string();
    const model::TVector3 d = a.m_position - c;
    model::TVector3 r = d;
    // Turned to the main window's current view, so the cluster arrives the way the user looks at
    // the molecule.
    RotateByViewAngles(r, angles);
    s.AtomX[k] = r.x;
    s.AtomY[k] = r.y;
    s.AtomZ[k] = r.z;
    // The log keeps the unturned positions, relative to the centre.
    log += s.AtomSymbol[k] + " " + FormatVector3("###0.000000", " ", 8, d) + "\r\n";
  }
  model::WriteDebugLog(log);

  s.BondCount = bonds.GetCount();
  for (int j = 0; j < bonds.GetCount(); ++j) {
    const model::TBond& b = bonds.Item(j);
    const int k = j + 1;
    // The crystal counts atoms from 0, the store from 1.
    s.BondAtom1[k] = b.m_iAtom1 + 1;
    s.BondAtom2[k] = b.m_iAtom2 + 1;
    // Bond types are one higher in the store (1 single) than in the crystal's enum (0 single).
    s.BondType[k] = static_cast<std::int8_t>(static_cast<int>(b.m_type) + 1);
  }
  // The count goes last, once every entry it covers is filled.
  s.AtomCount = n;
}

void MainMoleculeToAtoms(model::TGroup<model::TAtom>& atoms) {
  const auto& s = model::Store();
  atoms.DeleteAll();
  for (int i = 1; i <= s.AtomCount; ++i) {
    atoms.Add(model::TAtom::Create(s.AtomElement[i], s.AtomX[i], s.AtomY[i], s.AtomZ[i]));
  }
}

model::TVector3 GroupCentreOfMass(const model::TGroup<model::TAtom>& atoms) {
  model::TVector3 weighted{};
  model::TVector3 plain{};
  double mass = 0;
  for (const model::TAtom& a : atoms) {
    const bool known = a.m_number >= 0 && a.m_number <= model::kLastElementIndex;
    const double m = known ? model::ElementMass[a.m_number] : 0.0;
    weighted += m * a.m_position;
    plain += a.m_position;
    mass += m;
  }
  if (atoms.GetCount() == 0) return {};
  // A cluster of unknown elements has no mass: the plain centre stands in.
  if (mass == 0) return plain / atoms.GetCount();
  return weighted / mass;
}

model::TVector3 GetViewAngles() {
  model::CalcViewAngles();
  const auto& s = model::Store();
  return {s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ};
}

model::TVector3 GetMoleculeCentre() {
  model::CalcViewAngles();
  const auto& s = model::Store();
  return {s.CentreX, s.CentreY, s.CentreZ};
}

ToolRun RunPointGroupTool(const std::string& inputPath, const std::string& outputPath) {
  ToolRun run;
  platform::WaitOptions options;
  // The wait keeps the windows painting while the tool runs.
  options.onTick = [] { model::ProcessMessages(); };
  try {
    // The two paths go as arguments of their own, so blanks or quotes stay part of a path.
    const platform::WaitResult result = platform::startAndWait(
        platform::ProcessSpec(model::AppPath + "dastrel", {inputPath, outputPath}), options);
    run.started = true;
    run.exitCode = result.exitCode;
  } catch (const platform::StartError& e) {
    run.error = e.what();
  }
  return run;
}

}  // namespace crystal::builder
