#include "crystal/builder/bridge.h"

#include "crystal/connect.h"
#include "model/bond.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/process_routines.h"
#include "model/store_geometry.h"
#include "model/text_routines.h"
#include "platform/process.h"

namespace crystal::builder {

std::string FormatVector3(const std::string& fmt, const std::string& sep, int width,
                          const model::TVector3& v) {
  auto field = [&](double d) { return model::AlignLeft(model::FormatFloat(fmt, d), width); };
  return field(v.x) + sep + field(v.y) + sep + field(v.z);
}

void RotateByViewAngles(model::TVector3& v, const model::TVector3& angles) {
  const model::TVector3 p = v;
  model::RotateXYZ(v.x, v.y, v.z, p.x, p.y, p.z, angles.x, angles.y, angles.z);
}

GroupMolecule GroupToMolecule(const model::TGroup<model::TAtom>& atoms, bool recentre,
                              const model::TAtomParam& param, const model::TVector3& viewAngles) {
  GroupMolecule out;
  model::TGroup<model::TBond> bonds;
  TConnect::FindBondsAllPairs(atoms, bonds, param);
  if (recentre) out.centre = GroupCentreOfMass(atoms);
  fileio::MoleculeData& m = out.molecule;
  m.atoms.reserve(static_cast<std::size_t>(atoms.GetCount()));
  for (const model::TAtom& a : atoms) {
    fileio::MoleculeAtom atom;
    atom.element = a.m_number;
    // An element outside the table gets no symbol rather than a wrong one.
    const bool known = a.m_number >= 0 && a.m_number <= model::kLastElementIndex;
    atom.symbol = known ? model::ElementSymbol[a.m_number] : std::string();
    const model::TVector3 d = a.m_position - out.centre;
    model::TVector3 r = d;
    // Turned to the main window's current view, so the cluster arrives the way the user looks at
    // the molecule.
    RotateByViewAngles(r, viewAngles);
    atom.x = r.x;
    atom.y = r.y;
    atom.z = r.z;
    // The log keeps the unturned positions, relative to the centre.
    out.log += atom.symbol + " " + FormatVector3("###0.000000", " ", 8, d) + "\r\n";
    m.atoms.push_back(std::move(atom));
  }
  for (const model::TBond& b : bonds)
    // The crystal counts atoms from 0, the store from 1; bond types are one higher in the store
    // (1 single) than in the crystal's enum (0 single).
    m.bonds.push_back({b.m_iAtom1 + 1, b.m_iAtom2 + 1, static_cast<int>(b.m_type) + 1});
  return out;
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

ToolRun RunPointGroupTool(const std::string& appPath, const std::string& inputPath,
                          const std::string& outputPath) {
  ToolRun run;
  platform::WaitOptions options;
  // The wait keeps the windows painting while the tool runs.
  options.onTick = [] { model::ProcessMessages(); };
  try {
    // The two paths go as arguments of their own, so blanks or quotes stay part of a path.
    const platform::WaitResult result = platform::startAndWait(
        platform::ProcessSpec(appPath + "dastrel", {inputPath, outputPath}), options);
    run.started = true;
    run.exitCode = result.exitCode;
  } catch (const platform::StartError& e) {
    run.error = e.what();
  }
  return run;
}

}  // namespace crystal::builder
