// The FDMNES input, list file and batch for the settings and the model, the start of a run,
// the dialog's checks and the XAFS readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engines/solid/fdmnes.h"
#include "engines/solid/forms/fdmnes_model.h"
#include "engines/solid/tests/qe_run_fixture.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/job_queue.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/store_geometry.h"
#include "platform/batch_name.h"

namespace solid {
namespace {

namespace fs = std::filesystem;
using testing::thrownBy;

// Two copper atoms in a 5 Å cube, with the program paths and the structure's file inside the
// test's own folder. The second atom lies at half of a and b, so its fractional coordinates are
// exact in the expected text.
class FDMNESTest : public testing::QERunTest {
 protected:
  void SetUp() override {
    QERunTest::SetUp();
    model::ResetStore();
    model::AllocAtomArrays();
    testing::setCell({5, 0, 0}, {0, 5, 0}, {0, 0, 5});
    model::addAtom("Cu", 29, 0, 0, 0);
    model::addAtom("Cu", 29, 2.5, 2.5, 0);
    // The path is a process-wide global, kept here and put back in TearDown so that later tests
    // see the old one.
    m_savedFdmnes = model::FDMNESPath;
    model::FDMNESPath = file("fdmnes/fdmnes_linux64");
    current = file("cu.xyz");
    model::Store().MoleculeChanged = 0;
    // The job manager the queue starts: here one that only ends.
    writeFile(m_dir / "dowmark", "#!/bin/sh\nexit 0\n");
    // A newly written file has no execute permission, and the queue could not start the script
    // without it.
    fs::permissions(m_dir / "dowmark", fs::perms::owner_all);
  }
  void TearDown() override {
    model::FDMNESPath = m_savedFdmnes;
    QERunTest::TearDown();
  }
  std::string m_savedFdmnes;
  // Left at its defaults, so the starts below run with the default settings.
  FDMNESKeywords m_keywords;
};

std::vector<std::string> inputOf(const std::vector<std::string>& middle,
                                 const std::vector<std::string>& crystal, bool convolution = true) {
  std::vector<std::string> lines = {"Absorber", "1", "Filout", "cu", "Range"};
  lines.insert(lines.end(), middle.begin(), middle.end());
  lines.push_back("Crystal");
  lines.insert(lines.end(), crystal.begin(), crystal.end());
  if (convolution) lines.push_back("Convolution");
  lines.push_back("End");
  return lines;
}

TEST_F(FDMNESTest, InputOfTheSettingsAndTheModel) {
  // The cell as three lengths and three angles, then atomic number and fractional coordinates: 2.5
  // Å in a 5 Å cell gives 0.5.
  const std::vector<std::string> model = {"5 5 5 90 90 90", "29 0 0 0", "29 0.5 0.5 0"};
  // The crystal that debug mode writes in place of the model's: fcc copper with its four atoms.
  const std::vector<std::string> copper = {"3.61 3.61 3.61 90 90 90", "29 0.0 0.0 0.0",
                                           "29 0.5 0.5 0.0", "29 0.0 0.5 0.5", "29 0.5 0.0 0.5"};
  struct Case {
    const char* label;
    void (*change)(TFDMNESParam&);
    std::vector<std::string> expected;
  };
  // The default range from -10 to 40 is written with three steps, 0.2 up to 0, 0.5 up to 10 and 1
  // beyond, while the ranges from 0 and from -5 to 10 get the single step 0.5. Changed bounds
  // appear as typed, "0" and not "0.0". Photon energies add "Energpho" right after the range, and
  // the finite difference method shows as the absence of "Green".
  const Case cases[] = {
      {"defaults", [](TFDMNESParam&) {},
       inputOf({"-10.0 0.2 0.0 0.5 10. 1. 40.0", "Edge", "K", "Radius", "3.0", "Green"}, model)},
      {"from 0", [](TFDMNESParam& p) { p.RangeLow = "0"; },
       inputOf({"0 0.5 40.0", "Edge", "K", "Radius", "3.0", "Green"}, model)},
      {"up to 10 only",
       [](TFDMNESParam& p) {
         p.RangeLow = "-5";
         p.RangeHigh = "10";
       },
       inputOf({"-5 0.5 10", "Edge", "K", "Radius", "3.0", "Green"}, model)},
      {"photon energies, L edge, LDOS, finite differences, no convolution",
       [](TFDMNESParam& p) {
         p.Definition = 1;
         p.Edge = "L";
         p.LDOS = true;
         p.Method = 1;
         p.Convolution = false;
         p.Radius = "4.5";
       },
       inputOf({"-10.0 0.2 0.0 0.5 10. 1. 40.0", "Energpho", "Edge", "L", "Radius", "4.5",
                "Density", " state_all"},
               model, false)},
      {"debug", [](TFDMNESParam& p) { p.Debug = true; },
       inputOf({"-10.0 0.2 0.0 0.5 10. 1. 40.0", "Edge", "K", "Radius", "3.0", "Green"}, copper)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Fresh defaults for each case, so no change carries over into the next.
    TFDMNESParam p;
    c.change(p);
    EXPECT_EQ(FDMNESInputLines(p, "cu", fdmnesCrystalOfModel()), c.expected);
  }
  EXPECT_EQ(model::Store().AtomX[2], 2.5) << "the model is back in its view";

  TFDMNESParam bad;
  // The last character is the letter O, not a zero: text that is no number must throw instead of
  // reaching the input.
  bad.RangeHigh = "4O";
  EXPECT_THROW((void)FDMNESInputLines(bad, "cu", fdmnesCrystalOfModel()), std::runtime_error);
}

// The writer takes the crystal it is given: a cell and sites built here, with no model at all.
TEST(FDMNESInput, WritesTheCrystalItIsGiven) {
  // The c axis differs from a and gamma from the other angles, so a mix-up of either would show in
  // the cell line.
  FDMNESCrystal crystal{.a = 4.05, .b = 4.05, .c = 6.5, .alpha = 90, .beta = 90, .gamma = 120};
  crystal.sites = {{13, 0, 0, 0}, {8, 1.0 / 3, 2.0 / 3, 0.25}};
  TFDMNESParam p;
  p.TargetAtom = 2;
  // The thirds go through the same number formatting as the writer, so the test does not fix how
  // many digits it gives.
  std::vector<std::string> expected = inputOf(
      {"-10.0 0.2 0.0 0.5 10. 1. 40.0", "Edge", "K", "Radius", "3.0", "Green"},
      {"4.05 4.05 6.5 90 90 120", "13 0 0 0",
       "8 " + model::FloatToStrDot(1.0 / 3) + " " + model::FloatToStrDot(2.0 / 3) + " 0.25"});
  // Replaces the absorber and the output name that inputOf fills in for the copper model.
  expected[1] = "2";
  expected[3] = "alo";
  EXPECT_EQ(FDMNESInputLines(p, "alo", crystal), expected);
  // A crystal that could not be taken refuses the input with its reason; debug mode needs none.
  crystal.failure = "ERROR: the cell has no volume";
  EXPECT_EQ(thrownBy([&] { (void)FDMNESInputLines(p, "alo", crystal); }), crystal.failure);
  p.Debug = true;
  EXPECT_NO_THROW((void)FDMNESInputLines(p, "alo", crystal));
}

// Each problem gives its own message and the list holds them all, the range before the radius; an
// empty list means the settings can be used.
TEST_F(FDMNESTest, SetRefusesWhatTheInputCannotHold) {
  struct Case {
    const char* label;
    void (*change)(TFDMNESParam&);
    std::vector<std::string> errors;
  };
  // The low bound must lie strictly below the high one: 5 to 5 is refused, and so is a high bound
  // of -20 against the default low of -10.
  const Case cases[] = {
      {"defaults", [](TFDMNESParam&) {}, {}},
      {"empty range",
       [](TFDMNESParam& p) {
         p.RangeLow = "5";
         p.RangeHigh = "5";
       },
       {"ERROR: invalid range."}},
      {"a bound that is no number",
       [](TFDMNESParam& p) { p.RangeLow = "-x"; },
       {"ERROR: invalid range."}},
      {"radius 0 and a bad range",
       [](TFDMNESParam& p) {
         p.Radius = "0";
         p.RangeHigh = "-20";
       },
       {"ERROR: invalid range.", "ERROR: invalid radius."}},
      {"radius no number", [](TFDMNESParam& p) { p.Radius = "three"; }, {"ERROR: invalid radius."}},
      {"atom 0", [](TFDMNESParam& p) { p.TargetAtom = 0; }, {"ERROR: invalid target atom."}},
      {"atom beyond the model",
       [](TFDMNESParam& p) { p.TargetAtom = 3; },
       {"ERROR: invalid target atom."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TFDMNESParam p;
    c.change(p);
    // The 2 is the number of atoms in the model, so target atoms 1 and 2 pass while 0 and 3 do
    // not.
    EXPECT_EQ(FDMNESParamErrors(p, 2), c.errors);
  }
}

// Follows one successful start through the files it leaves: list, input, batch and queue entry. An
// empty return value means success; notes and message boxes are collected separately and must stay
// empty too.
TEST_F(FDMNESTest, StartWritesInputListAndBatchAndQueuesTheRun) {
  EXPECT_EQ(StartFDMNES(current, m_keywords, model::FDMNESPath, note()), "");
  EXPECT_EQ(m_notes, std::vector<std::string>{});
  EXPECT_EQ(m_messages, std::vector<std::string>{});
  const std::string folder = m_dir.string(), programs = file("fdmnes");
  // The list names the input without a folder, which works because the batch changes to the
  // structure's folder before it starts the program.
  EXPECT_EQ(readFile(m_dir / "fdmfile.txt"), " 1\r\ncu.fdmnes\r\n");
  // The 63 characters are the first six lines with their CR LF ends, enough to show that the
  // settings arrived; the rest of the input is covered by the tests of the writer.
  EXPECT_EQ(readFile(m_dir / "cu.fdmnes").substr(0, 63),
            "Absorber\r\n1\r\nFilout\r\ncu\r\nRange\r\n-10.0 0.2 0.0 0.5 10. 1. 40.0\r\n");
  // The order of the batch matters: cd comes first, so that the two data files, taken from the
  // folder of the FDMNES program, are copied beside the structure. The program's output is piped
  // into lommerin, which gets the log's path as its argument.
  EXPECT_EQ(readFile(m_dir / "cu.bat"),
            "@echo off\r\n"
            "echo ******************************\r\n"
            "echo **  FDMNES Start            **\r\n"
            "echo ******************************\r\n"
            "@echo on\r\n"
            "cd \"" +
                folder +
                "\"\r\n"
                "copy \"" +
                programs +
                "/spacegroup.txt\" .\r\n"
                "copy \"" +
                programs +
                "/xsect.dat\" .\r\n"
                "\"" +
                programs + "/fdmnes_linux64\" | \"" + folder + "/lommerin\" \"" + folder +
                "/cu.fdmnes.log\"\r\n"
                "@echo off\r\n"
                "echo ******************************\r\n"
                "echo **  FDMNES End              **\r\n"
                "echo ******************************\r\n"
                "echo Exit in 10 seconds.\r\n"
                "ping -n 10 localhost > nul\r\n");
  // With no other job waiting, the entry takes number 1. It carries the user's name and the full
  // path of the batch, both quoted.
  EXPECT_EQ(readFile(m_dir / "dowmark_1.que"),
            "5 1 \"" + model::UserName + "\" \"" + folder + "/cu.bat\"\r\n");
}

// A queue whose every place is taken refuses the job before the last input is replaced or a
// list or batch written.
TEST_F(FDMNESTest, AFullQueueLeavesTheLastInputAndWritesNothing) {
  writeFile(m_dir / "cu.fdmnes", "the last run's input");
  // Takes each place from 1 to the limit. The files hold no valid job line, so a place counts as
  // taken whatever its file says.
  for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
    writeFile(m_dir / ("dowmark_" + std::to_string(n) + ".que"), "taken");
  EXPECT_EQ(StartFDMNES(current, m_keywords, model::FDMNESPath, note()),
            "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job.");
  EXPECT_EQ(readFile(m_dir / "cu.fdmnes"), "the last run's input");
  EXPECT_FALSE(fs::exists(m_dir / "fdmfile.txt"));
  EXPECT_FALSE(fs::exists(m_dir / "cu.bat"));
  EXPECT_FALSE(fs::exists(m_dir / "dowmark_100.que"));
}

TEST_F(FDMNESTest, RefusalsStartNothing) {
  struct Case {
    const char* label;
    std::function<void()> prepare;
    std::vector<std::string> reports;  // the notes, then the failure
    // True only for the case that fails at the batch, because the input is written before it.
    bool inputWritten;
  };
  // Answering No to replacing the old input is no failure, so that case expects no text at all. A
  // percent sign in the folder is refused because cmd would expand it in a batch line. The last
  // case puts a directory where the batch should go, which makes writing it fail.
  const Case cases[] = {
      {"no cell", [] { model::MDCellSet = false; }, {"ERROR: simulation cell is not set."}, false},
      {"superimposing", [this] { m_superimposed = true; }, {"Cannot calculate"}, false},
      {"the old input kept",
       [this] {
         writeFile(m_dir / "cu.fdmnes", "old");
         m_answer = false;
       },
       {},
       false},
      {"a folder the batch cannot hold",
       [this] {
         current = file("100%/cu.xyz");
         fs::create_directories(m_dir / "100%");
       },
       {"%"},
       false},
      {"the batch cannot be saved",
       [this] { fs::create_directories(m_dir / "cu.bat"); },
       {"Error: Failed to save batch file for FDMNES."},
       true},
  };
  // A view turned off the model's own frame, which turning back to it could move in the last
  // digits: a start that writes no input leaves the model exactly as it was.
  model::RotateAtoms(17, 23, 31);
  // A reference to the live store, so the comparison after the start sees any change, while
  // `before` is a copy.
  const model::MoleculeStore& s = model::Store();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    m_messages.clear();
    m_notes.clear();
    const std::vector<double> before = {s.AtomX[1], s.AtomY[1], s.AtomZ[1],
                                        s.AtomX[2], s.AtomY[2], s.AtomZ[2]};
    // remove_all accepts a missing name, a file or a directory alike, and each case starts without
    // leftovers.
    for (const char* name : {"cu.fdmnes", "cu.bat", "fdmfile.txt", "dowmark_1.que"})
      fs::remove_all(m_dir / name);
    // Undoes what an earlier case changed (the cell, the superimpose view, the answer, the path)
    // and must come before prepare(), which sets up the current case.
    testing::setCell({5, 0, 0}, {0, 5, 0}, {0, 0, 5});
    m_superimposed = false;
    m_answer = true;
    current = file("cu.xyz");
    c.prepare();
    std::vector<std::string> reports = m_notes;
    if (const std::string failure = StartFDMNES(current, m_keywords, model::FDMNESPath, note());
        !failure.empty())
      reports.push_back(failure);
    EXPECT_EQ(m_messages, std::vector<std::string>{}) << "no box of its own";
    ASSERT_EQ(reports.size(), c.reports.size()) << (reports.empty() ? "" : reports[0]);
    // Only a part of the message has to match, as with "%" for the refused folder.
    for (std::size_t i = 0; i < c.reports.size(); ++i)
      EXPECT_NE(reports[i].find(c.reports[i]), std::string::npos) << reports[i];
    // A file that still reads "old" counts as not written, which separates an input that was kept
    // from one that was replaced.
    EXPECT_EQ(fs::exists(m_dir / "cu.fdmnes") && readFile(m_dir / "cu.fdmnes") != "old",
              c.inputWritten);
    EXPECT_FALSE(fs::exists(m_dir / "dowmark_1.que"));
    if (!c.inputWritten) {
      EXPECT_EQ((std::vector<double>{s.AtomX[1], s.AtomY[1], s.AtomZ[1], s.AtomX[2], s.AtomY[2],
                                     s.AtomZ[2]}),
                before);
    }
  }
}

TEST_F(FDMNESTest, XafsReadersAndGraph) {
  const std::string data = QV_TEST_DATA_DIR;
  EXPECT_EQ(ReadFermiEnergy(data + "/cu_bav.txt", note()), -5.471) << "the last line wins";
  EXPECT_EQ(ReadEdgeEnergy(data + "/cu_bav.txt", note()), 8979);
  // A file without the value and a file that cannot be opened both give 0. Only the second adds a
  // note, as the check of exactly one note further down shows.
  EXPECT_EQ(ReadFermiEnergy(data + "/cu_conv.txt", note()), 0);
  EXPECT_EQ(ReadEdgeEnergy(file("none_bav.txt"), note()), 0);
  EXPECT_EQ(m_notes, std::vector<std::string>{"ERROR: unable to load " + file("none_bav.txt")});

  GraceBox box;
  ASSERT_NO_THROW(WriteXafsGraph(data + "/cu_conv.txt", file("cu_conv.xvg"), box));
  EXPECT_EQ(box.xmin, -10);
  // The right edge gets a margin of 8% of the span: from -10 to 40 that is 4, so the axis ends at
  // 44.
  EXPECT_DOUBLE_EQ(box.xmax, 40 + 0.08 * 50);
  EXPECT_EQ(box.ymin, 0);
  EXPECT_DOUBLE_EQ(box.ymax, 2.2);
  const std::string grace = readFile(m_dir / "cu_conv.xvg");
  // The header runs up to and including the line "@ s0"; 5 is the length of that line with its
  // line end. Data must follow directly after it.
  const std::string header = grace.substr(0, grace.find("@ s0\n") + 5);
  EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 19);
  EXPECT_EQ(header.rfind("#generated from Quorvalen\n#@ title \"\"\n@ default linewidth 2\n", 0),
            0u);
  EXPECT_NE(grace.find("@ yaxis label \"Absorption [arb.]\"\n@TYPE xy\n@ view 0.15 0.15 0.75 "
                       "0.85\n@ legend off\n@ s0\n-1.00000000000000E+001 1.25000000000000E-002\n"),
            std::string::npos)
      << grace;
  EXPECT_NE(grace.find("\n4.00000000000000E+001 1.00000000000000E+000\n"), std::string::npos);

  // Falling energies keep the first as xmin; no data leaves the box at 1, -0.08, 0, 0.
  writeFile(m_dir / "down_conv.txt", "E mu\n 5 1\n 3 2\n");
  ASSERT_NO_THROW(WriteXafsGraph(file("down_conv.txt"), file("down.xvg"), box));
  // The right edge is the largest energy plus 0.08 times its distance from xmin. Here both are 5,
  // so no margin is added; without data the largest is 0 and xmin 1, giving 0 + 0.08 * (0 - 1) =
  // -0.08.
  EXPECT_EQ(box.xmin, 5);
  EXPECT_EQ(box.xmax, 5);
  writeFile(m_dir / "empty_conv.txt", "E mu\n");
  ASSERT_NO_THROW(WriteXafsGraph(file("empty_conv.txt"), file("empty.xvg"), box));
  EXPECT_EQ(box.xmin, 1);
  EXPECT_DOUBLE_EQ(box.xmax, -0.08);
  EXPECT_EQ(box.ymax, 0);

  writeFile(m_dir / "bad_conv.txt", "E mu\n 5 1\n 3\n");
  const std::string thrown =
      thrownBy([&] { (void)WriteXafsGraph(file("bad_conv.txt"), file("bad.xvg"), box); });
  EXPECT_FALSE(fs::exists(m_dir / "bad.xvg"));
  EXPECT_NE(thrown.find("bad_conv.txt:3: expected an energy and an absorption"), std::string::npos)
      << thrown;
}

}  // namespace
}  // namespace solid
