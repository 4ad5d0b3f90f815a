/*
 * Drives the point group window through its clicks and checks what it leaves in its captions, its
 * lists, the molecule store and the drawn pixels. A temporary folder takes the place of the
 * program folder, so a run finds just the dastrel a test puts there, the real one or a shell
 * script. A run writes pgain.txt into the scratch folder, starts dastrel on it, reads the result
 * file back and fills m_Symmetry, the captions and the store. The drawing test fills m_Symmetry by
 * hand instead, and DrawPointGroupElements then paints the registered set by its flags.
 */
#include "crystal/pointgroup/forms/form_point_group.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "crystal/pointgroup/forms/symmetry_drawing.h"
#include "crystal/pointgroup/tests/test_molecules.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "registry/registry.h"
#include "ui/bitmap.h"
#include "ui/canvas.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace crystal::pointgroup {
namespace {

namespace fs = std::filesystem;

// Gives each test a form over a private program folder. The paths are process globals, so SetUp
// saves them and TearDown puts them back for later tests.
class PointGroupFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
    m_savedApp = model::AppPath;
    m_savedStack = model::StackPath;
    model::AppPath = program.path().string() + "/";
    // The input file names AppPath + "atoms.xjx" as the element file, so dastrel needs a copy in
    // the temporary folder.
    fs::copy_file(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", program.file("atoms.xjx"));
    model::StackPath = program.file("xj_stack_1");
    model::Store().UndoFolder = model::StackPath;
    fs::create_directory(model::StackPath);
    model::Store().UndoEnabled = true;
    model::Store().UndoDepth = 50;
    model::ClearUndoRedo();
    form = &app->CreateForm<TFormPointGroup>();
    form->host.RedrawMainView = [this] { ++redraws; };
    form->host.BeginEditCommand = [] {
      model::PushUndo(0);
      return true;
    };
    form->Show();
  }
  void TearDown() override {
    // Runs while UndoFolder still names the temporary folder, where this test's undo files lie.
    model::ClearUndoRedo();
    model::AppPath = m_savedApp;
    model::StackPath = m_savedStack;
    model::Store().UndoFolder = model::StackPath;
  }
  void installDastrel() {
    fs::copy_file(std::string(QV_PROGRAM_DIR) + "/dastrel", program.file("dastrel"));
  }
  // A stand-in dastrel that prints `body` into its result file (argument 2) and exits.
  void fakeDastrel(const std::string& body, int exitCode) {
    // The quoted 'END' keeps the shell from expanding anything in body, and body has to end in a
    // newline so that END stands on a line of its own. The file is written before the exit, so a
    // failing exit code still leaves a result behind.
    const std::string path =
        program.write("dastrel", "#!/bin/sh\ncat > \"$2\" <<'END'\n" + body + "END\nexit " +
                                     std::to_string(exitCode) + "\n");
    fs::permissions(path, fs::perms::owner_all);
  }
  // The arrays are allocated again after the reset, before addAtom fills them. No bonds are added
  // here, so those found after a run come from the form.
  static void storeMolecule(const model::TGroup<model::TAtom>& atoms) {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    for (const model::TAtom& a : atoms)
      (void)model::addAtom(model::ElementSymbol[a.m_number], a.m_number, a.m_position.x,
                           a.m_position.y, a.m_position.z);
  }
  bool scratchEmpty() const { return fs::is_empty(model::StackPath) || onlyUndoFiles(); }
  // True for an empty folder too: it looks for names starting with "pga", which covers pgain.txt
  // and pgaout.txt, and lets other files pass as undo files.
  static bool onlyUndoFiles() {
    for (const auto& e : fs::directory_iterator(model::StackPath))
      if (e.path().filename().string().rfind("pga", 0) == 0) return false;
    return true;
  }
  std::vector<std::string> lines(const ui::ListBox* list) const { return list->Items().lines(); }

  TFormPointGroup* form = nullptr;
  int redraws = 0;
  std::string m_savedApp, m_savedStack;
};

TEST_F(PointGroupFormTest, RealDastrelFindsTheGroups) {
  installDastrel();
  const struct {
    const char* name;
    model::TGroup<model::TAtom> atoms;
    const char* symbol;
    std::size_t cn, sn, mirrors;
    bool centre;
  } cases[] = {
      {"water", testing::Water(), "C2v", 1, 0, 2, false},
      {"carbon dioxide", testing::CarbonDioxide(), "D\u221Eh", 0, 0, 0, true},
      {"benzene", testing::Benzene(), "D6h", 7, 0, 7, true},
      {"methane", testing::Methane(), "Td", 0, 0, 6, false},
      {"no symmetry", testing::Chiral(), "C1", 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storeMolecule(c.atoms);
    const std::size_t before = dialogs.messages().size();
    form->ButtonStartClick();
    EXPECT_EQ(dialogs.messages().size(), before);
    EXPECT_EQ(form->Schoenflies->Caption(), c.symbol);
    EXPECT_EQ(form->m_Symmetry.m_bCenter, c.centre);
    if (std::string(c.name) == "water") {
      EXPECT_EQ(form->m_Symmetry.m_lCRot.size(), c.cn);
      EXPECT_EQ(form->m_Symmetry.m_pMirror.size(), c.mirrors);
      ASSERT_EQ(lines(form->CnAxis).size(), 1u);
      // rfind(prefix, 0) == 0 means "starts with". Water's C2 lies along z, so x and y are 0.00
      // and the third number is left open.
      EXPECT_EQ(lines(form->CnAxis)[0].rfind("C2 (0.00 0.00 ", 0), 0u) << lines(form->CnAxis)[0];
      EXPECT_EQ(lines(form->Mirror), (std::vector<std::string>{"Mirror 1", "Mirror 2"}));
      EXPECT_EQ(lines(form->POS), std::vector<std::string>{"none"});
      EXPECT_FALSE(form->POS->Enabled());
    }
    if (std::string(c.name) == "carbon dioxide") {
      ASSERT_FALSE(lines(form->CnAxis).empty());
      EXPECT_EQ(lines(form->CnAxis)[0].rfind("C\u221E (", 0), 0u);
    }
    if (std::string(c.name) == "benzene") {
      ASSERT_FALSE(lines(form->CnAxis).empty());
      EXPECT_TRUE(form->CheckAll->Enabled());
    }
    if (std::string(c.name) == "no symmetry") {
      for (const ui::ListBox* list : {form->POS, form->CnAxis, form->SnAxis, form->Mirror})
        EXPECT_EQ(lines(list), std::vector<std::string>{"none"});
      EXPECT_FALSE(form->CheckAll->Enabled());
      EXPECT_FALSE(form->UncheckAll->Enabled());
    }
    EXPECT_TRUE(onlyUndoFiles());
    EXPECT_EQ(model::Store().AtomCount, c.atoms.GetCount());
  }
}

TEST_F(PointGroupFormTest, ResultComesBackCentredWithBondsAndOneUndoStep) {
  installDastrel();
  model::TGroup<model::TAtom> shifted = testing::Water();
  for (model::TAtom& a : shifted) a.m_position += model::TVector3{1, 2, 3};
  storeMolecule(shifted);
  form->ButtonStartClick();
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 3);
  ASSERT_EQ(s.BondCount, 2);
  EXPECT_EQ(s.BondType[1], 1);
  double mass = 0, mz = 0;
  for (int i = 1; i <= 3; ++i) {
    mass += model::ElementMass[s.AtomElement[i]];
    mz += model::ElementMass[s.AtomElement[i]] * s.AtomZ[i];
  }
  // The mass-weighted mean of z must be 0 although the input lay about 3 Å higher.
  EXPECT_NEAR(mz / mass, 0, 1e-6);
  // A single undo brings back the shifted input: oxygen at x = 0 + 1 and z = 0.1173 + 3 = 3.1173.
  ASSERT_TRUE(model::UndoOrRedo(0));
  EXPECT_NEAR(model::Store().AtomX[1], 1, 1e-9);
  EXPECT_NEAR(model::Store().AtomZ[1], 3.1173, 1e-9);
}

TEST_F(PointGroupFormTest, FailuresLeaveTheStoreAndNoFiles) {
  // Each row fails at a different point: no program to start, a readable C2v body spoiled by exit
  // code 3, a message of dastrel's own, and "x1" where ReadPointGroupOutput wants a number and
  // throws ParseError.
  const struct {
    const char* name;
    const char* body;  // null: no dastrel at all
    int exitCode;
    const char* messageStart;
  } cases[] = {
      {"missing", nullptr, 0, "Cannot start "},
      {"exit code", "# Schoenflies notation\nC2v\n", 3, ""},
      {"error section", "# Error\nThere is no /nowhere/atoms.xjx\n", 0,
       "There is no /nowhere/atoms.xjx"},
      {"damaged number", "# Cartesian Coordinates\nO 0 0 x1\n", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Takes away the script of the previous row; the error_code form does not throw when there is
    // no file yet.
    fs::remove(program.file("dastrel"), ec);
    if (c.body != nullptr) fakeDastrel(c.body, c.exitCode);
    storeMolecule(testing::Water());
    const std::size_t before = dialogs.messages().size();
    dialogs.answerMessage(1);
    form->ButtonStartClick();
    ASSERT_EQ(dialogs.messages().size(), before + 1);
    const std::string shown = dialogs.messages().back();
    EXPECT_EQ(shown.rfind(c.messageStart, 0), 0u) << shown;
    EXPECT_EQ(model::Store().AtomCount, 3);
    EXPECT_DOUBLE_EQ(model::Store().AtomZ[1], 0.1173);
    EXPECT_TRUE(onlyUndoFiles());
    EXPECT_EQ(lines(form->CnAxis), std::vector<std::string>{"none"});
  }
}

TEST_F(PointGroupFormTest, InputGoesThroughTheScratchFolderWithTheChosenAccuracy) {
  const std::string seen = program.file("seen.txt");
  // Records the first argument and then that file's content, since pgain.txt is gone by the time
  // the click returns.
  const std::string path =
      program.write("dastrel", "#!/bin/sh\necho \"$1\" > " + seen + "\ncat \"$1\" >> " + seen +
                                   "\nprintf '# Schoenflies notation\\nC1\\n' > \"$2\"\n");
  fs::permissions(path, fs::perms::owner_all);
  program.write("xj_stack_1/pgaout.txt", "# Schoenflies notation\nTd\n");  // stale
  storeMolecule(testing::Water());
  // Item 0 is "High", tolerance 1e-5. AccuracyText splits it into mantissa 1 and exponent -5,
  // hence the 1E-5 in the expected input.
  EXPECT_TRUE(form->Accuracy->userSelect(0));
  EXPECT_DOUBLE_EQ(form->m_dAccuracy, 1e-5);
  form->ButtonStartClick();
  EXPECT_EQ(form->Schoenflies->Caption(), "C1");
  EXPECT_EQ(ui::testing::Folder(program.path()).read("seen.txt"),
            model::StackPath + "/pgain.txt\n# Path\r\n" + model::AppPath +
                "atoms.xjx\r\n# Accuracy\r\n1E-5\r\nO 0 0 0.1173\r\nH 0 0.7572 -0.4692\r\n"
                "H 0 -0.7572 -0.4692\r\n\r\n");
  EXPECT_TRUE(onlyUndoFiles());
}

TEST_F(PointGroupFormTest, SecondExecuteWhileDastrelRunsDoesNothing) {
  const std::string runs = program.file("runs.txt");
  // The stand-in runs until the form has pumped its messages, and so taken the second click,
  // at least once while it waits.
  const std::string go = program.file("go");
  // Waits for the file go, at most about 2400 × 0.05 s = 120 s, so a form that does not pump
  // messages fails the test instead of hanging it.
  const std::string path =
      program.write("dastrel", "#!/bin/sh\necho run >> " + runs + "\ni=0\nwhile [ ! -e '" + go +
                                   "' ] && [ $i -lt 2400 ]; do sleep 0.05; i=$((i+1)); done\n"
                                   "printf '# Schoenflies notation\\nC1\\n' > \"$2\"\n");
  fs::permissions(path, fs::perms::owner_all);
  storeMolecule(testing::Water());
  int pumped = 0;
  // Called from inside the form's wait, so this click arrives while the first is still running;
  // creating go afterwards lets the script end.
  model::hooks().processMessages = [&] {
    ++pumped;
    form->ButtonStartClick();
    std::ofstream(go, std::ios::binary);
  };
  form->ButtonStartClick();
  // The hook holds references to pumped and go, which die with this test.
  model::hooks().processMessages = nullptr;
  // Without a pumped message no second click was made, and the single run below would prove
  // nothing.
  EXPECT_GT(pumped, 0);
  EXPECT_EQ(ui::testing::Folder(program.path()).read("runs.txt"), "run\n");
  EXPECT_EQ(form->Schoenflies->Caption(), "C1");
}

TEST_F(PointGroupFormTest, ChecksSetTheFlagsAndTheDrawingFollowsThem) {
  // One element of each kind along different directions, C2 on x, S2 on y and the mirror normal on
  // z, so that each has pixels of its own.
  form->m_Symmetry.Init();
  form->m_Symmetry.SetSymbol("D2h");
  form->m_Symmetry.SetI({0, 0, 0});
  form->m_Symmetry.SetC(2, {}, {1, 0, 0});
  form->m_Symmetry.SetS(2, {}, {0, 1, 0});
  form->m_Symmetry.SetM({}, {0, 0, 1});  // the plane seen edge-on is its outline
  form->UpdateInfo();
  EXPECT_TRUE(form->CnAxis->Selected(0));

  ui::Bitmap bitmap(200, 200);
  ui::Canvas canvas(bitmap);
  MainViewTarget view{&canvas, 20, 100, 100,
                      [&](int r, int g, int b, double x, double y, double, double) {
                        canvas.SetPixels(100 + static_cast<int>(x * 20),
                                         100 - static_cast<int>(y * 20), ui::RGB(r, g, b));
                      }};
  model::ResetStore();
  // The white fill comes first, or pixels of an element switched off since the last render would
  // still be there.
  auto render = [&] {
    canvas.Brush.Color = ui::clWhite;
    canvas.FillRect({0, 0, 200, 200});
    DrawPointGroupElements(view);
  };
  const ui::TColor red = ui::RGB(255, 0, 0), green = ui::RGB(0, 160, 0),
                   magenta = ui::RGB(255, 0, 255), blue = ui::RGB(0, 0, 255);
  render();
  // Extent 1 Å (no atoms): the C2 along x from pixel 80 to 120 on row 100.
  EXPECT_EQ(canvas.Pixels(115, 100), red);
  EXPECT_EQ(canvas.Pixels(100, 85), green);
  EXPECT_EQ(canvas.Pixels(100, 100), magenta);
  // The mirror plane z = 0 faces the viewer: its outline is the square of half side 1 Å.
  EXPECT_EQ(canvas.Pixels(80, 90), blue);
  // The top edge at x = (110 - 100) / 20 = 0.5 Å. Both outline points keep off row 100 and column
  // 100, where the axes are painted over the planes.
  EXPECT_EQ(canvas.Pixels(110, 80), blue);

  form->UncheckCn->Click();
  EXPECT_FALSE(form->m_Symmetry.m_bCRot[0]);
  EXPECT_FALSE(form->CnAxis->Selected(0));
  render();
  EXPECT_NE(canvas.Pixels(115, 100), red);
  form->CheckCn->Click();
  EXPECT_TRUE(form->m_Symmetry.m_bCRot[0]);
  form->UncheckAll->Click();
  EXPECT_FALSE(form->m_Symmetry.m_bDrawCenter);
  EXPECT_FALSE(form->m_Symmetry.m_bSRot[0]);
  EXPECT_FALSE(form->m_Symmetry.m_bMirror[0]);
  form->SnAxis->userSelect(0);
  EXPECT_TRUE(form->m_Symmetry.m_bSRot[0]);
  render();
  EXPECT_EQ(canvas.Pixels(100, 85), green);
  EXPECT_NE(canvas.Pixels(100, 100), magenta);
  EXPECT_NE(canvas.Pixels(80, 90), blue);

  // The S2 axis was still drawn in the last render, so its absence now shows that a closed form
  // adds nothing to the drawing. The drawing code does not own the registered set, so the pointer
  // must not outlive it.
  form->Close();
  render();
  EXPECT_NE(canvas.Pixels(100, 85), green);
  EXPECT_GT(redraws, 0);
}

TEST_F(PointGroupFormTest, SymmetricUnitFromTheOperations) {
  form->m_Symmetry.Init();
  form->m_Symmetry.SetC(3, {}, {0, 0, 1});
  model::TGroup<model::TAtom> atoms;
  atoms.Add(model::TAtom::Create(1, 1, 0, 0));
  atoms.Add(model::TAtom::Create(6, 0.005, 0, 1));
  // C3 turns the first atom into three and the second counts once: 3 + 1 = 4. The second lies
  // 0.005 off the axis, so its images are 0.005 × √3 ≈ 0.0087 apart.
  form->GetSymmetricUnit(atoms);
  // The near-axis atom's images lie within 0.01 of it: one atom.
  EXPECT_EQ(atoms.GetCount(), 4);
  // Goes back to one atom for each set of images: the three copies around the axis become one and
  // the axis atom stays, 2 in all.
  form->GetAsymmetricUnit(atoms);
  ASSERT_EQ(atoms.GetCount(), 2);
  EXPECT_DOUBLE_EQ(atoms.Item(1).m_position.x, 0);  // snapped onto the axis
}

}  // namespace
}  // namespace crystal::pointgroup
