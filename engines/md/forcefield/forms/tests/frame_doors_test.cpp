// The doors that take the main molecule in its own frame or its cell's frame (the MD writers,
// the FDMNES crystal, the PIO inputs, the LAMMPS box window, the animation window's records
// and inputs) take it on copies: in a
// turned view, with a cell and atom 1 off its anchor, the molecule shown keeps every
// coordinate to the bit, the write refused or written, and what they take is, to the bit, what
// turning the molecule into that frame gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/paired_orbitals/forms/pio_store.h"
#include "analysis/paired_orbitals/pio_writers.h"
#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/forcefield/forms/topology_window.h"
#include "engines/md/forcefield/tests/forcefield_fixture.h"
#include "engines/md/lammps/forms/lammps_box_window.h"
#include "engines/md/lammps/lammps_box.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/solid/forms/fdmnes_model.h"
#include "fileio/forms/main_molecule_doors.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "model/store_main_molecule.h"
#include "model/view_frame.h"
#include "registry/registry.h"

namespace forcefield {
namespace {

// Everything a turn of the molecule touches: the atoms, both frames, the cell's shown corners,
// the view angles and atom 1's remembered shift.
struct TurnedState {
  std::vector<double> atoms, frames, corners, angles;

  static TurnedState take() {
    const model::MoleculeStore& s = model::Store();
    TurnedState t;
    for (int i = 1; i <= s.AtomCount; ++i)
      t.atoms.insert(t.atoms.end(), {s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
    for (int i = 0; i < 4; ++i)
      t.frames.insert(t.frames.end(), {s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i],
                                       s.PlotFrameX[i], s.PlotFrameY[i], s.PlotFrameZ[i]});
    for (const auto& plane : model::CellCorner)
      for (const auto& row : plane)
        for (const model::TVector3& c : row) t.corners.insert(t.corners.end(), {c.x, c.y, c.z});
    t.angles = {s.ViewAngleX, s.ViewAngleY,  s.ViewAngleZ,  s.UndoAngleX, s.UndoAngleY,
                s.UndoAngleZ, s.Atom1ShiftX, s.Atom1ShiftY, s.Atom1ShiftZ};
    return t;
  }
  void put() const {
    model::MoleculeStore& s = model::Store();
    std::size_t k = 0;
    for (int i = 1; i <= s.AtomCount; ++i) {
      s.AtomX[i] = atoms[k++];
      s.AtomY[i] = atoms[k++];
      s.AtomZ[i] = atoms[k++];
    }
    k = 0;
    for (int i = 0; i < 4; ++i) {
      s.ViewFrameX[i] = frames[k++];
      s.ViewFrameY[i] = frames[k++];
      s.ViewFrameZ[i] = frames[k++];
      s.PlotFrameX[i] = frames[k++];
      s.PlotFrameY[i] = frames[k++];
      s.PlotFrameZ[i] = frames[k++];
    }
    k = 0;
    for (auto& plane : model::CellCorner)
      for (auto& row : plane)
        for (model::TVector3& c : row) c = {corners[k], corners[k + 1], corners[k + 2]}, k += 3;
    s.ViewAngleX = angles[0], s.ViewAngleY = angles[1], s.ViewAngleZ = angles[2];
    s.UndoAngleX = angles[3], s.UndoAngleY = angles[4], s.UndoAngleZ = angles[5];
    s.Atom1ShiftX = angles[6], s.Atom1ShiftY = angles[7], s.Atom1ShiftZ = angles[8];
  }
};

// How the doors used to take a frame: by turning the molecule there (and back afterwards).
enum class TurnedInto { OwnFrame, CellFrame, StoredFrame };
void turnStoreInto(TurnedInto frame) {
  model::CalcViewAngles();
  model::UnrotateMolecule();
  if (frame == TurnedInto::CellFrame) model::ShiftToAtom1Anchor(1);
  if (frame == TurnedInto::StoredFrame) model::ReanchorMolecule();
}
void turnStoreBackFrom(TurnedInto frame) {
  if (frame == TurnedInto::CellFrame) model::ShiftToAtom1Anchor(2);
  if (frame == TurnedInto::StoredFrame) model::ReanchorMolecule();
  if (frame != TurnedInto::OwnFrame) model::RotateMoleculeToView(1);
}
// The first n atoms' positions with the store turned into the frame, the store then put back.
std::vector<model::TVector3> positionsTurnedInto(TurnedInto frame, int n) {
  const TurnedState saved = TurnedState::take();
  turnStoreInto(frame);
  std::vector<model::TVector3> p;
  const model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= n; ++i) p.push_back({s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
  saved.put();
  return p;
}
bool sameBits(const std::vector<model::TVector3>& a, const std::vector<model::TVector3>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z)) return false;
  return true;
}

// The settings of the written files: charges as stored, the force field chosen by itself.
TRFFSetting frameDoorsSetting() {
  TRFFSetting setting;
  setting.bAssignCharge = false;
  setting.bAutomatic = true;
  return setting;
}

class FrameDoorsTest : public testing::ForceFieldTest {
 protected:
  void SetUp() override {
    registry::installRegistry();
    ForceFieldTest::SetUp();
  }
  // Three waters and an ion in a tilted cell, turned as the user turns the view, atom 1 moved
  // off its anchor.
  static constexpr int kNoCell = 0, kTiltedCell = 1, kFlatCell = 2;
  void turnedSceneWithCell(int cell) {
    freshStore();
    double x = 0;
    addWaters(3, x);
    addIon(x + 2, "Na");
    anchorAtom1();
    if (cell == kTiltedCell)
      setCell({14.5, 0, 0}, {1.25, 13.75, 0}, {0.5, -0.75, 12.125}, {-1.5, -2.25, -0.5});
    if (cell == kFlatCell) setCell({14.5, 0, 0}, {1.25, 13.75, 0}, {0, 0, 0});
    model::RotateAtoms(23.7, -41.3, 67.9);
    model::Store().Atom1AnchorX += 0.3;
    model::Store().Atom1AnchorZ -= 0.2;
  }
};

// Each door, refused and written, leaves every coordinate the molecule shows as it was, and the
// view angles the undo of a turn takes.
TEST_F(FrameDoorsTest, EveryDoorTakingAFrameLeavesTheMoleculeWhereItIs) {
  using N = md::MdSystemRequest::Numbers;
  const auto request = [](N numbers, bool cellFrame, bool storedFrame) {
    md::MdSystemRequest r{numbers};
    r.cellFrame = cellFrame;
    r.storedFrame = storedFrame;
    return r;
  };
  TRFFSetting kept = frameDoorsSetting();
  kept.bGenerateCell = false;
  const struct {
    const char* door;
    int withCell;  // kNoCell, kTiltedCell, kFlatCell
    std::function<void()> run;
  } doors[] = {
      {"the FDMNES input's crystal", kTiltedCell, [] { (void)solid::fdmnesCrystalFor({}); }},
      {"the FDMNES crystal refused: a flat cell to take fractions in", kFlatCell,
       [] { EXPECT_FALSE(solid::fdmnesCrystalOfModel().failure.empty()); }},
      {"the MD writers' molecule, every numbering and frame", kTiltedCell,
       [&] {
         for (const N n : {N::AsStored, N::Found, N::FoundOutsidePdb})
           for (const auto& [cellFrame, storedFrame] :
                {std::pair{false, false}, {true, false}, {false, true}, {true, true}})
             (void)md::mdSystemFromStore(request(n, cellFrame, storedFrame));
       }},
      {"the .top and .gro written", kTiltedCell,
       [&] {
         EXPECT_TRUE(WriteTopFile(m_dir.file("w.top"), kept));
         EXPECT_TRUE(WriteGroFile(m_dir.file("w.gro"), kept, m_dir.file("w.top")));
       }},
      {"the .gro refused: its name a folder", kNoCell,
       [&] {
         std::filesystem::create_directories(m_dir.file("taken.gro"));
         (void)testing::thrownTexts([&] {
           EXPECT_FALSE(WriteTopFile(m_dir.file("n.top"), kept) &&
                        WriteGroFile(m_dir.file("taken.gro"), kept, m_dir.file("n.top")));
         });
       }},
      {"the .top refused: its name a folder", kTiltedCell,
       [&] {
         std::filesystem::create_directories(m_dir.file("taken.top"));
         (void)testing::thrownTexts([&] { (void)WriteTopFile(m_dir.file("taken.top"), kept); });
       }},
      {"the temporary .top and .gro of the remote and the tools' doors", kTiltedCell,
       [&] { EXPECT_TRUE(SaveTopAndGroTemporary(m_dir.file("t.top"), m_dir.file("t.gro"))); }},
      {"the LAMMPS box window's Auto", kTiltedCell, [] { (void)lammps::AutoBoxTexts("5."); }},
      {"the PIO inputs written", kTiltedCell,
       [&] {
         pio::WritePIOInputs(pio::Engine::Gaussian, m_dir.path().string(), "#p hf",
                             pio::pioAtomsInOwnFrame());
       }},
      {"the PIO inputs refused: no folder", kTiltedCell,
       [&] {
         EXPECT_ANY_THROW(pio::WritePIOInputs(pio::Engine::Gamess, m_dir.file("missing"), "x",
                                              pio::pioAtomsInOwnFrame()));
       }},
  };
  for (const auto& d : doors) {
    SCOPED_TRACE(d.door);
    turnedSceneWithCell(d.withCell);
    const TurnedState before = TurnedState::take();
    d.run();
    const TurnedState after = TurnedState::take();
    EXPECT_TRUE(after.atoms == before.atoms);
    EXPECT_TRUE(after.frames == before.frames);
    EXPECT_TRUE(after.corners == before.corners);
    EXPECT_TRUE(after.angles == before.angles);
  }
}

// What the doors take on copies is, to the last bit, what turning the molecule gave them, so
// their files are as before.
TEST_F(FrameDoorsTest, TheFramesTakenOnCopiesAreThoseTheTurnedMoleculeGave) {
  turnedSceneWithCell(kTiltedCell);
  const int n = model::moleculeAtomCount();
  const std::vector<model::TVector3> cellFrame = positionsTurnedInto(TurnedInto::CellFrame, n),
                                     storedFrame = positionsTurnedInto(TurnedInto::StoredFrame, n),
                                     ownFrame = positionsTurnedInto(TurnedInto::OwnFrame, n);
  const auto positionsOf = [](const md::MdSystem& system) {
    std::vector<model::TVector3> p;
    for (const md::MdAtom& a : system.atoms) p.push_back(a.pos);
    return p;
  };
  md::MdSystemRequest request;
  request.cellFrame = true;
  EXPECT_TRUE(sameBits(positionsOf(md::mdSystemFromStore(request)), cellFrame));
  request.storedFrame = true;
  EXPECT_TRUE(sameBits(positionsOf(md::mdSystemFromStore(request)), storedFrame));
  EXPECT_TRUE(sameBits(model::StoredOrientationPositions(n), cellFrame));
  EXPECT_TRUE(sameBits(model::UnrotatedPositions(n), ownFrame));

  std::vector<model::TVector3> pio;
  for (const pio::PioAtom& a : pio::pioAtomsInOwnFrame()) pio.push_back({a.x, a.y, a.z});
  EXPECT_TRUE(sameBits(pio, ownFrame));

  const solid::FDMNESCrystal crystal = solid::fdmnesCrystalOfModel();
  ASSERT_TRUE(crystal.failure.empty()) << crystal.failure;
  std::vector<model::TVector3> fractions, turnedFractions;
  for (const auto& site : crystal.sites) fractions.push_back({site.x, site.y, site.z});
  for (const model::TVector3& p : cellFrame)
    turnedFractions.push_back(md::TMD::GetFractionalCoordinate(md::mainCell(), p));
  EXPECT_TRUE(sameBits(fractions, turnedFractions));

  EXPECT_EQ(lammps::AutoBoxTexts("4.5"), lammps::autoBoxTexts(cellFrame, "4.5"));

  // The animation window's records and Cartesian inputs in the molecule's own frame: the
  // same bytes as the writers gave the turned molecule.
  const TurnedState before = TurnedState::take();
  qm::KeywordText = "AM1 EF PRECISE GNORM=0.05\r\n\r\nQuorvalen";
  model::Store().MolCharge = 1;  // the sodium is an ion
  std::ostringstream sdf;
  fileio::WriteSDFRecord(sdf, model::moleculeInOwnFrameFromStore());
  qm::SaveMOP(m_dir.file("own.dat"), "dat", 1, model::moleculeInOwnFrameFromStore);
  EXPECT_TRUE(TurnedState::take().atoms == before.atoms);
  turnStoreInto(TurnedInto::OwnFrame);
  std::ostringstream turnedSdf;
  fileio::WriteSDFRecord(turnedSdf);
  qm::SaveMOP(m_dir.file("turned.dat"), "dat", 1);
  before.put();
  qm::KeywordText.clear();
  EXPECT_EQ(sdf.str(), turnedSdf.str());
  EXPECT_EQ(m_dir.read(m_dir.file("own.dat")), m_dir.read(m_dir.file("turned.dat")));
}

// A cell a door makes or sets in the molecule's frame is shown where turning the molecule back
// into the view put it, and the molecule does not move.
TEST_F(FrameDoorsTest, ACellMadeInTheMoleculesFrameIsShownWhereTheTurnPutIt) {
  const struct {
    const char* door;
    int withCell;
    TurnedInto frame;
    std::function<void()> run;
  } doors[] = {
      {"the .gro's generated cell", kNoCell, TurnedInto::StoredFrame,
       [&] {
         const TRFFSetting made = frameDoorsSetting();
         EXPECT_TRUE(WriteTopFile(m_dir.file("g.top"), made));
         EXPECT_TRUE(WriteGroFile(m_dir.file("g.gro"), made, m_dir.file("g.top")));
         EXPECT_TRUE(md::CellExists);
       }},
      {"the LAMMPS box window's Apply", kTiltedCell, TurnedInto::CellFrame,
       [] {
         lammps::BoxTexts texts = lammps::CurrentBoxTexts();
         texts[3] = "17.5";
         EXPECT_TRUE(lammps::ApplyBox(texts, {"p", "p", "f"}));
       }},
  };
  for (const auto& d : doors) {
    SCOPED_TRACE(d.door);
    turnedSceneWithCell(d.withCell);
    const TurnedState before = TurnedState::take();
    d.run();
    const TurnedState after = TurnedState::take();
    EXPECT_TRUE(after.atoms == before.atoms);
    EXPECT_TRUE(after.frames == before.frames);
    // The same cell stored with the molecule turned there and back, as before.
    const model::MoleculeCell cell = model::cellFromStore();
    before.put();
    turnStoreInto(d.frame);
    model::storeCell(cell);
    turnStoreBackFrom(d.frame);
    EXPECT_TRUE(TurnedState::take().corners == after.corners);
  }
}

}  // namespace
}  // namespace forcefield
