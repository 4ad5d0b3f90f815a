/*
 * Checks the text the view writes over the picture: the formula, the information lines, atom
 * labels with their charge discs, and the dipole arrow. The wording is tested on the returned
 * strings, and the drawing by comparing bitmaps or single pixels. MoleculeInfoLines reads the atom
 * numbers from text fields, puts invalid ones right and writes them back, so its result depends on
 * the fields, the store and the current file name together. Per-atom arrays are indexed from 1,
 * with a separate count saying how many entries are valid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_settings.h"
#include "mainwindow/current_file.h"
#include "mainwindow/view/tests/view_fixture.h"
#include "model/store_geometry.h"

namespace view::testing {
namespace {

class TextLayersTest : public ViewFixture {
 protected:
  // Both O-H distances are 1 Å and the angle at the oxygen is 90 degrees, which gives the round
  // numbers in the expected lines. CalcCentreOfMass comes after the atoms because it works on
  // those already in the store.
  void water() {
    model::addAtom("O", kO, 0, 0, 0);
    model::addAtom("H", kH, 1, 0, 0);
    model::addAtom("H", kH, 0, 1, 0);
    model::Store().MolTitle = "water";
    model::CalcCentreOfMass();
    model::CurrentFile = "/data/water.xjz";
  }
};

// The atoms are added in the opposite order to the expected text, so the order of the formula does
// not come from the store. A count of one is written too, as in H2O1.
TEST_F(TextLayersTest, FormulaPutsCarbonFirstAndWritesEveryCount) {
  for (int i = 0; i < 6; ++i) model::addAtom("H", kH, i, 1, 0);
  for (int i = 0; i < 6; ++i) model::addAtom("C", kC, i, 0, 0);
  model::CalcCentreOfMass();
  EXPECT_EQ(MolecularFormulaOfCounts(), "C6H6");
  model::ResetStore();
  model::AllocAtomArrays();
  water();
  EXPECT_EQ(MolecularFormulaOfCounts(), "H2O1");
}

TEST_F(TextLayersTest, InformationLinesHoldTheMoleculeAndTheMeasurement) {
  water();
  view.fields.no = "2";
  view.fields.no_z = "1";
  view.fields.no_z2 = "3";
  view.fields.no_z3 = "4";  // beyond the molecule: becomes 2
  const std::vector<std::string> lines = view.MoleculeInfoLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "/data/water.xjz");
  EXPECT_EQ(lines[1], "water  3  H2O1  18  0  1  0  0");
  // The fields name the atoms 2-1-3-2: the length is that from 2 to 1 and the angle is the one at
  // atom 1 between 2 and 3.
  EXPECT_EQ(lines[2], "2-1-3-2 Leng=1 Ang=90 Dihed=0 Lper=0 H");
  // The corrected number is written back to the field, not just used for the line.
  EXPECT_EQ(view.fields.no_z3, "2");
}

TEST_F(TextLayersTest, InformationLinesFollowTheirRules) {
  struct Case {
    const char* label;
    std::string file, no, no_z, numCombo;
    std::size_t line;
    std::string expected;
  } cases[] = {
      {"same atom twice", "a.xjz", "1", "1", "Number", 2,
       "1-1-3-2 Leng=0 Ang=0 Dihed=0 Lper=-999 O"},
      {"no_z 0 reads as 1", "a.xjz", "1", "0", "Number", 2,
       "1-1-3-2 Leng=0 Ang=0 Dihed=0 Lper=-999 O"},
      {"long file name", std::string(70, 'f'), "1", "2", "Number", 0, "-" + std::string(65, 'f')},
      {"charge of the selected atom", "a.xjz", "2", "1", "Mulliken Charge", 2,
       "2-1-3-2 Leng=1 Ang=90 Dihed=0 Lper=0 Charge=0.2500"},
      {"spin density", "a.xjz", "2", "1", "Spin Density", 2,
       "2-1-3-2 Leng=1 Ang=90 Dihed=0 Lper=0 SpinDensity=-0.1000"},
      {"charge set shorter than the atom", "a.xjz", "3", "1", "Mulliken Charge", 2,
       "3-1-2-2 Leng=1 Ang=90 Dihed=0 Lper=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    model::ResetStore();
    model::AllocAtomArrays();
    water();
    model::MoleculeStore& s = model::Store();
    // Only atoms 1 and 2 have a valid charge although the array has room for atom 3. The count
    // decides, so the line for atom 3 ends without a charge.
    s.MullikenCount = 2;
    s.MullikenCharge.resize(4);
    s.MullikenCharge[2] = 0.25;
    s.SpinCount = 3;
    s.SpinDensity.resize(4);
    s.SpinDensity[2] = -0.1;
    model::CurrentFile = c.file;
    view.fields.no = c.no;
    view.fields.no_z = c.no_z;
    // Atom 3 cannot also be the third atom of its own angle, so atom 2 takes its place.
    view.fields.no_z2 = c.no == "3" ? "2" : "3";
    view.fields.no_z3 = "4";
    view.fields.NumCombo = c.numCombo;
    const std::vector<std::string> lines = view.MoleculeInfoLines();
    // Stops the case before an index beyond the end.
    ASSERT_GT(lines.size(), c.line);
    EXPECT_EQ(lines[c.line], c.expected);
  }
}

TEST_F(TextLayersTest, CellLineShowsTheDensityOnlyForAPositiveVolume) {
  water();
  // Atoms that came without a centring (a crystal from the builder) have no stored total mass.
  model::Store().TotalMass = 0;
  // With edge 10 the volume is 1000 Å³ and the density 18 × 1.6605 / 1000 = 0.0299 g/cm³, the mass
  // 18 being summed from the atoms. With edge 0 the density would divide by zero, so the line ends
  // after the volume.
  struct Case {
    double edge;
    std::string expected;
  } cases[] = {{10, "Vol=1,000 Rho=0.0299"}, {0, "Vol=0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    ShownCell cell;
    cell.CellShown = true;
    cell.CellVectors = {model::TVector3{c.edge, 0, 0}, {0, c.edge, 0}, {0, 0, c.edge}};
    mdCellSeam().shownCell = [cell] { return cell; };
    const std::vector<std::string> lines = view.MoleculeInfoLines();
    // A shown cell adds a fourth line after the usual three.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], c.expected);
  }
}

TEST_F(TextLayersTest, InformationIsDrawnAtTheTopLeftInTheTextColour) {
  water();
  view.flags.molinfo = true;
  fileio::TextColor = {0, 0, 255};
  view.DrawMoleculeInfo();
  ui::Bitmap expected(200, 200);
  ui::Canvas canvas(expected);
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.Font.Color = ui::clBlue;
  canvas.Font.Size = 10;
  const std::vector<std::string> lines = view.MoleculeInfoLines();
  // Lines are 14 pixels apart, starting at the top edge.
  for (std::size_t k = 0; k < lines.size(); ++k)
    canvas.TextOut(0, static_cast<int>(14 * k), lines[k]);
  EXPECT_TRUE(bitmap == expected);
  // Guards against two blank bitmaps comparing equal.
  EXPECT_GT(countAll(ui::clBlue), 0);
}

TEST_F(TextLayersTest, LabelsAndChargeDiscsFollowTheComboAndTheChecks) {
  model::addAtom("O", kO, 0, 0, 0);
  model::addAtom("H", kH, 1.5, 0, 0);
  // The charge set covers atom 1 only, so atom 2 serves as the atom without a charge.
  model::Store().MullikenCount = 1;
  model::Store().MullikenCharge.resize(3);
  model::Store().MullikenCharge[1] = 0.5;
  struct Case {
    const char* label;
    std::string combo;
    bool numerical;
    double scale;
    bool text;        // any text pixel
    ui::TColor disc;  // colour at the atom, white for none
  } cases[] = {
      {"number always drawn", "Number", false, 1.2, true, ui::clWhite},
      {"charge without numbers: the disc only", "Mulliken Charge", false, 1.2, false, ui::clBlue},
      {"charge with numbers", "Mulliken Charge", true, 1.2, true, ui::clBlue},
      {"negative scale swaps the colour", "Mulliken Charge", false, -1.2, false, ui::clRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    view.ClearMainView();
    view.fields.NumCombo = c.combo;
    view.flags.chargeNum = c.numerical;
    view.state.ChargeScale = c.scale;
    view.DrawAtomLabels();
    EXPECT_EQ(at(100, 100), c.disc);
    // The disc's radius is |q| × |scale| = 0.6 Å, 20 pixels; atom 2 (beyond the set) has none.
    EXPECT_EQ(at(100, 117), c.disc);
    // The same height below atom 2, at x = 100 + 1.5 × 34 = 151.
    EXPECT_EQ(at(151, 117), ui::clWhite);
    EXPECT_EQ(countAll(ui::clBlack) > 0, c.text);
  }
  // Starts at a value that AtomLabel must overwrite: it returns the text and hands the charge back
  // through q, as 0 for an atom beyond the set.
  double q = 1;
  view.fields.NumCombo = "Mulliken Charge";
  EXPECT_EQ(view.AtomLabel(1, q), "0.5000");
  EXPECT_EQ(q, 0.5);
  EXPECT_EQ(view.AtomLabel(2, q), "");
  EXPECT_EQ(q, 0);
  view.fields.NumCombo = "Number";
  EXPECT_EQ(view.AtomLabel(2, q), "2H");
  // A type name, when there is one, replaces the element symbol after the number.
  model::ElementEntries.typeName[kH] = "HW";
  EXPECT_EQ(view.AtomLabel(2, q), "2HW");
}

// All three atoms are at the origin, so the arrow has no direction and a plain normalisation would
// divide by zero. The head's colour at the start point shows that the arrow is still drawn.
TEST_F(TextLayersTest, DipoleArrowOfNoLengthPointsItsHeadAtItsStart) {
  model::addAtom("O", kO, 0, 0, 0);
  model::addAtom("X", kDummy, 0, 0, 0);
  model::addAtom("X", kDummy, 0, 0, 0);
  model::Store().DipoleArrowShown = 1;
  view.DrawDipoleArrow();
  EXPECT_EQ(at(100, 100), ui::RGB(255, 80, 80));
}

}  // namespace
}  // namespace view::testing
