// Every failure of the solid-state routines comes back to the caller (thrown, returned or told
// through the note it passes) with the text the user is shown, and no routine opens a box of
// its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "engines/solid/fdmnes.h"
#include "engines/solid/forms/fdmnes_model.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/qe.h"
#include "engines/solid/qe_keywords.h"
#include "engines/solid/qe_post.h"
#include "engines/solid/tests/qe_run_fixture.h"
#include "fileio/forms/program_paths_in_use.h"

namespace solid {
namespace {

namespace fs = std::filesystem;
using testing::QERunTest;
using testing::thrownBy;

class SolidReportTest : public QERunTest {
 protected:
  void SetUp() override {
    QERunTest::SetUp();
    fakePseudoFolder({"Si.pz-vbc.UPF"});
    saveSilicon();
    // A finished run's output folder.
    writeFile(m_dir / "run" / "xj.save" / "data-file-schema.xml", "<qes/>");
    m_path = getenv("PATH") ? getenv("PATH") : "";
  }
  void TearDown() override {
    setenv("PATH", m_path.c_str(), 1);
    qePostHooks() = QEPostHooks{};
    QERunTest::TearDown();
  }
  std::string m_path;
  FDMNESKeywords m_keywords;
};

TEST_F(SolidReportTest, EachFailureReachesTheCallerAndNoBoxOpens) {
  const std::string missing = file("none.txt");
  const struct {
    const char* label;
    std::function<std::string()> report;  // what was thrown or returned; the notes follow apart
    std::string text;                     // the start of the last report
  } cases[] = {
      {"Fermi energy of a missing output",
       [&] {
         EXPECT_EQ(TQE::GetFermiEnergyQE(missing, note(), "EN"), 0);
         return std::string();
       },
       "WARNING: " + missing + " was not found."},
      {"an output folder without data",
       [&] { return TQE::IsValidQEOutputDir(m_dir.string(), note()) ? "valid" : ""; },
       "ERROR: Invalid QE output directory. data-file.xml was not found."},
      {"an input without outdir",
       [&] {
         writeFile(m_dir / "bare.pwin", "&control\n/\n");
         return TQE::GetOutdirFromFile(file("bare.pwin"), note());
       },
       "ERROR: outdir was not properly obtained from " + file("bare.pwin")},
      {"a missing DOS file",
       [&] {
         GraceBox box;
         return thrownBy([&] { PlotDos(missing, file("dos.xvg"), "", box, note(), "EN"); });
       },
       "ERROR: failed to load dos file."},
      {"a damaged band file",
       [&] {
         writeFile(m_dir / "bands.dat", " &plot nbnd=   2, nks= x /\n");
         GraceBox box;
         return thrownBy(
             [&] { PlotBands(file("bands.dat"), file("bands.xvg"), "", box, note(), "EN"); });
       },
       file("bands.dat") + ":1: ERROR: failed to read nks."},
      {"a missing ESM file",
       [&] { return thrownBy([&] { JoinESM1Files(missing, missing, file("esm1.dat")); }); },
       "ERROR: failed to load " + missing},
      {"a missing average.x log",
       [&] { return thrownBy([&] { MakePotentialFile(missing, missing, file("p.dat")); }); },
       "ERROR: failed to read " + missing},
      {"a damaged potential file",
       [&] {
         writeFile(m_dir / "bad.dat", "1 2 3\n1 2\n");
         return EstimateWorkFunction("", file("bad.dat"), note(), "EN") == "N/A" ? "" : "a number";
       },
       file("bad.dat") + ":2: expected 3 columns, found 2"},
      {"bands.x not installed",
       [&] {
         setenv("PATH", file("nowhere").c_str(), 1);
         return thrownBy([&] { RunBands(file("run"), model::QEProgramPath); });
       },
       "ERROR: failed to execute bands.x"},
      {"a post-processing input that cannot be saved",
       [&] {
         return thrownBy(
             [&] { QEKeywords::MakeInputFileDos(file("gone/dos.in"), "/w", "/w/dos.dat", "xj"); });
       },
       "ERROR: failed to save " + file("gone/dos.in")},
      {"no species for the index table",
       [&] {
         QESpecies.clear();
         return thrownBy([] { TQE::SetIndexConvTable(fileio::MoleculeData{}); });
       },
       "ERROR: failed to construct indexConvTable"},
      {"a missing FDMNES spectrum",
       [&] {
         GraceBox box;
         return thrownBy([&] { WriteXafsGraph(missing, file("x.xvg"), box); });
       },
       "ERROR: failed to load the FDMNES output file."},
      {"a missing FDMNES listing",
       [&] {
         EXPECT_EQ(ReadFermiEnergy(missing, note()), 0);
         return std::string();
       },
       "ERROR: unable to load " + missing},
      {"Löwdin charges of a missing output",
       [&] {
         qePostHooks().chooseFolder = [&](const std::string&, const std::string&) {
           return std::optional<std::string>(file("run"));
         };
         qePostHooks().chooseOpenFile = [&](const std::string&, const std::string&,
                                            const std::string&,
                                            const std::string&) { return missing; };
         return thrownBy([&] {
           (void)TQE::LowdinCharge(
               current, [] { return 0; }, note(), model::QEProgramPath);
         });
       },
       "ERROR: failed to open " + missing},
      {"the run's input read back refused: pw.x still gets it",
       [&] {
         std::string text = readFile(current);
         text.replace(text.find("nat = 2"), 7, "nat = two");
         writeFile(current, text);
         // The job manager that takes the queued run.
         writeFile(m_dir / "dowmark", "#!/bin/sh\nexit 0\n");
         fs::permissions(m_dir / "dowmark", fs::perms::owner_all);
         EXPECT_EQ(TQE::Start(current, mainWindowStartModel(), qeKeywords(), note()).failure, "");
         EXPECT_TRUE(fs::exists(file("si.bat")));
         return std::string();
       },
       current + ":"},
      {"a pp.x input that cannot be saved",
       [&] { return thrownBy([&] { (void)RunPP(file("gone"), 6, model::QEProgramPath); }); },
       "ERROR: failed to save " + file("gone/3dpot.ppin")},
      {"a density input that cannot be saved, an older one beside it",
       [&] {
         qePostHooks().chooseFolder = [&](const std::string&, const std::string&) {
           return std::optional<std::string>(file("run"));
         };
         writeFile(m_dir / "run" / "3drho.ppin", "&inputpp\n/\n");
         // A folder where the list goes first keeps it from being written.
         writeFile(m_dir / "run" / "3drho.ppin.dos" / "x", "");
         return thrownBy(
             [&] { (void)TQE::ElectronDensity(current, note(), model::QEProgramPath); });
       },
       "ERROR: failed to save " + file("run/3drho.ppin")},
      {"a Grace file that cannot be saved",
       [&] {
         writeFile(m_dir / "dos.dat", "# E dos\n 1.0 2.0\n");
         GraceBox box;
         return thrownBy(
             [&] { PlotDos(file("dos.dat"), file("gone/dos.xvg"), "", box, note(), "EN"); });
       },
       "ERROR: failed to save " + file("gone/dos.xvg") + ".dos"},
      {"an XAFS Grace file that cannot be saved",
       [&] {
         writeFile(m_dir / "x_conv.txt", "  Energy    <xanes>\n -1.0 0.5\n");
         GraceBox box;
         return thrownBy([&] { WriteXafsGraph(file("x_conv.txt"), file("gone/x.xvg"), box); });
       },
       "ERROR: failed to save " + file("gone/x.xvg") + ".dos"},
      {"FDMNES on a changed model that cannot be saved",
       [&] {
         model::Store().MoleculeChanged = 1;
         return StartFDMNES(file("gone/si.pwin"), m_keywords, model::FDMNESPath, note());
       },
       "Failed to Save\n" + file("gone/si.pwin")},
      {"pw.x not installed",
       [&] {
         model::QEProgramPath = file("nowhere/pw.x");
         return TQE::Start(current, mainWindowStartModel(), qeKeywords(), note()).failure;
       },
       file("nowhere/pw.x") + " not found"},
      {"FDMNES without a cell",
       [&] {
         model::MDCellSet = false;
         return StartFDMNES(current, m_keywords, model::FDMNESPath, note());
       },
       "ERROR: simulation cell is not set."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_notes.clear();
    m_messages.clear();
    const std::string returned = c.report();
    std::vector<std::string> reports = m_notes;
    if (!returned.empty()) reports.push_back(returned);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().rfind(c.text, 0), 0u) << reports.back();
    EXPECT_EQ(m_messages, std::vector<std::string>{}) << "a box of the routine's own";
  }
}

}  // namespace
}  // namespace solid
