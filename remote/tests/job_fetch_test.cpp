/*
 * Tests the fetch logic on local files alone, with no server. A typed name goes through
 * NormaliseFetchName into FetchInputs, PlanFetch turns these into batch lines and remote commands,
 * PrepareFetch clears the way in the work folder, and FinishFetch deals with what arrived. Here
 * the tests write the arriving files themselves. The steps are tied together by fixed temporary
 * names such as quorva_temp.log: the plan downloads to them and FinishFetch looks for them. The
 * staging note and the small readers beside the fetch are tested at the end.
 */
#include "remote/job_fetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/tests/temp_dir.h"
#include "remote/fetch_run.h"
#include "remote/shell_text.h"
#include "remote/staging_note.h"
#include "remote/zip_archive.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

using model::testing::TempDir;
using Lines = std::vector<std::string>;

// The same text can be read differently by kind, as the water.log rows for Gaussian and NWChem
// show. An empty name falls back to the current base, "water".
TEST(JobFetch, NormalisesTheFetchName) {
  struct Case {
    const char* typed;
    FetchKind kind;
    const char* field;
    const char* g;
    const char* b;
    const char* e;
    // True in the table for an empty name and for the bare current base. "water.*" ends with the
    // same field as "water" but is not the standard set, and neither is another base such as
    // "ice".
    bool standardSet;
  };
  const Case cases[] = {
      {"water", FetchKind::Gaussian, "water", "water", "water", "", true},
      {"water.*", FetchKind::Gaussian, "water", "water", "water", "", false},
      {"water.log", FetchKind::Gaussian, "water.log", "water", "water", "", false},
      {"water.out", FetchKind::Gaussian, "water.out", "water", "water", "", false},
      {"water.chk", FetchKind::Gaussian, "water.chk", "water.chk", "water", "chk", false},
      {"", FetchKind::Gaussian, "water", "water", "water", "", true},
      {"ice", FetchKind::Gaussian, "ice", "ice", "ice", "", false},
      {"water.out", FetchKind::NWChem, "water.out", "water", "water", "", false},
      {"water.log", FetchKind::NWChem, "water.log", "water.log", "water", "log", false},
      {"water.log", FetchKind::Lammps, "water.log", "water.log", "water", "log", false},
      {"run.1.tar", FetchKind::Other, "run.1.tar", "run.1.tar", "run.1", "tar", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const FetchName n = NormaliseFetchName(c.typed, "water", c.kind);
    EXPECT_EQ(n.field, c.field);
    EXPECT_EQ(n.g, c.g);
    EXPECT_EQ(n.b, c.b);
    EXPECT_EQ(n.e, c.e);
    EXPECT_EQ(n.standardSet, c.standardSet);
  }
}

TEST(JobFetch, KindsAndTheirImportLists) {
  EXPECT_EQ(FetchKindOf("g09"), FetchKind::Gaussian);
  EXPECT_EQ(FetchKindOf("g16"), FetchKind::Gaussian);
  EXPECT_EQ(FetchKindOf("g98"), FetchKind::Gaussian);
  EXPECT_EQ(FetchKindOf("gmsrun"), FetchKind::Gamess);
  EXPECT_EQ(FetchKindOf("gromacs_bar"), FetchKind::GromacsBar);
  // A program name that is not known falls to Other instead of failing.
  EXPECT_EQ(FetchKindOf("vasp"), FetchKind::Other);
  EXPECT_EQ(FetchKindOf("gamess"), FetchKind::Gamess);
  EXPECT_EQ(FetchKindOf("turbomole"), FetchKind::Turbomole);
  EXPECT_EQ(FetchKindOf("quantumespresso"), FetchKind::QuantumEspresso);
  EXPECT_EQ(ImportListFor(FetchKind::Gaussian).entries,
            (Lines{"", "Edit log", "Animation", "Anim_Opt(IRC,modred)", "MO,UV,Charge,Dipole,NMR",
                   "Freq", "Archive"}));
  EXPECT_EQ(ImportListFor(FetchKind::NWChem).selected, 1);
  EXPECT_FALSE(ImportListFor(FetchKind::Lammps).visible);
  EXPECT_FALSE(ImportListFor(FetchKind::Gromacs).visible);
  EXPECT_EQ(ImportListFor(FetchKind::Ermod).entries, (Lines{"", "Edit log", "Edit out"}));
  // -1 is no index into the entries, so nothing is selected beforehand, although the list has
  // entries.
  EXPECT_EQ(ImportListFor(FetchKind::Ermod).selected, -1);
}

// Fills in what the kinds share; tests set fchk, qeOutdir or stagingLines afterwards where a kind
// needs them. The work folder need not exist, since PrepareFetch and FinishFetch are given their
// folder separately.
FetchInputs inputs(FetchKind kind, const std::string& typed) {
  FetchInputs in;
  in.kind = kind;
  in.currentBase = "water";
  in.name = NormaliseFetchName(typed, "water", kind);
  in.remoteDir = {"work", "g09", "water"};
  in.workFolder = "/home/u/mol";
  return in;
}

TEST(JobFetch, BatchOfEachKind) {
  // Each batch opens with these six lines, a mkdir and a cd for each part of remoteDir. They also
  // shift the indexes in the cosmo checks below by six.
  const Lines folder = {"mkdir \"work\"", "cd \"work\"",     "mkdir \"g09\"",
                        "cd \"g09\"",     "mkdir \"water\"", "cd \"water\""};
  struct Case {
    const char* label;
    FetchInputs in;
    Lines lines;
    Lines remote;
  };
  FetchInputs fchk = inputs(FetchKind::Gaussian, "water.log");
  fchk.fchk = true;
  FetchInputs qe = inputs(FetchKind::QuantumEspresso, "water");
  // The leading "./" and the closing slash are dropped before the archive name is formed:
  // "./si_out/" gives si_out_after.zip.
  qe.qeOutdir = "./si_out/";
  FetchInputs ermod = inputs(FetchKind::Ermod, "water");
  ermod.stagingLines = {"lcd /opt/q/job1", "get stdout.slvfe /opt/q/job1/stdout.slvfe"};
  // Gaussian's .log and .out go to two temporary names, so that neither overwrites the other and
  // FinishFetch can choose. The fchk command removes the .chk files only if a .fchk exists, so a
  // failed formchk that leaves none does not cost the checkpoint. For Gromacs, quorva.o is fetched
  // before the cd, because it lies in the job folder itself and not in water_gmx_tmp.
  const std::vector<Case> cases = {
      {"gaussian",
       inputs(FetchKind::Gaussian, "water.*"),
       {"get \"water.log\" quorva_temp.log", "get \"water.out\" quorva_temp2.log"},
       {}},
      {"gaussian fchk",
       fchk,
       {"get \"water.log\" quorva_temp.log", "get \"water.out\" quorva_temp2.log", "mget *.fchk"},
       {"test -f *.chk && formchk *.chk ; test -f *.fchk && rm *.chk"}},
      {"one file", inputs(FetchKind::Gaussian, "water.chk"), {"get \"water.chk\""}, {}},
      {"gamess",
       inputs(FetchKind::Gamess, "water.out"),
       {"get \"water.out\" quorva_temp.log", "get \"water.pun\""},
       {}},
      {"nwchem",
       inputs(FetchKind::NWChem, "water"),
       {"get \"water.out\" quorva_temp.out", "get \"water.movecs\""},
       {}},
      {"lammps",
       inputs(FetchKind::Lammps, "water"),
       {"get \"water.log\"", "get \"water.dump\""},
       {}},
      {"gromacs",
       inputs(FetchKind::Gromacs, "water"),
       {"get quorva.o \"water.out\"", "cd \"water_gmx_tmp\"", "lcd \"water_gmx_tmp\"", "mget *"},
       {}},
      {"qe", qe, {"get \"water.pwout\"", "get \"si_out_after.zip\""}, {}},
      {"ermod", ermod, ermod.stagingLines, {}},
      {"other",
       inputs(FetchKind::Other, "water"),
       {"get \"water.log\" quorva_temp.log", "get \"water.out\" quorva_temp.out"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const FetchPlan plan = PlanFetch(c.in);
    Lines expected = folder;
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    expected.push_back("quit");
    EXPECT_EQ(plan.batch, expected);
    EXPECT_EQ(plan.remoteCommands, c.remote);
    // sftp clients run a line that starts with "!" in the local shell. Local work belongs in
    // PrepareFetch and FinishFetch, so no such line may appear.
    for (const std::string& line : plan.batch) EXPECT_NE(line.rfind('!', 0), 0u) << line;
  }
  const FetchPlan gromacs = PlanFetch(inputs(FetchKind::Gromacs, "water"));
  // PrepareFetch makes these folders empty before the transfer, so that the lcd in the batch has
  // somewhere to go.
  EXPECT_EQ(gromacs.freshFolders, Lines{"water_gmx_tmp"});
  // These are deleted before the transfer. The list covers the temporary names of other kinds as
  // well as the archive, so a leftover from an earlier fetch cannot pass for a new result.
  EXPECT_EQ(PlanFetch(qe).staleFiles,
            (Lines{"quorva_temp.log", "quorva_temp2.log", "quorva_temp.out", "si_out_after.zip"}));

  // The typed name has no effect on the lines checked here, which use "water".
  const FetchPlan cosmo = PlanFetch(inputs(FetchKind::Turbomole, "ignored"));
  EXPECT_EQ(cosmo.batch[6], "mget \"CosmofilesBP-TZVP/water.*\"");
  EXPECT_EQ(cosmo.batch[12], "get \"GasBP-TZVP/water/job.last\"");
  EXPECT_EQ(cosmo.batch[15], "get \"GasBP-SVP-SP/water/ridft.log\"");
  EXPECT_EQ(cosmo.batch[23], "get \"GasBP-TZVP/water/coord\"");
  // Six folder lines, groups of 6, 11 and 11 lines, and the closing quit make 35. The second group
  // therefore starts at index 12 and the third at 23, both in GasBP-TZVP. A line added to a group
  // moves the indexes checked above.
  EXPECT_EQ(cosmo.batch.size(), 6u + 6 + 11 + 11 + 1);
  ASSERT_EQ(cosmo.remoteCommands.size(), 2u);
  // The gunzip calls are joined with ";" and not "&&", so a file that is missing in one folder
  // does not stop the unpacking in the next.
  EXPECT_EQ(cosmo.remoteCommands[0].rfind("gunzip 'GasBP-TZVP/water/job.last.gz' ; gunzip ", 0),
            0u);
}

// PlanFetch has to throw before it returns a plan, so that none of these names reaches a batch
// line, a remote command or a local path.
TEST(JobFetch, RefusesUnsafeNames) {
  struct Case {
    const char* label;
    FetchKind kind;
    const char* typed;
    const char* outdir;
    const char* message;
  };
  // An output folder must be one plain name directly in the job folder, so even the
  // harmless-looking "tmp/out" is refused. An absolute path is refused here because it lies
  // outside the work folder /home/u/mol. The last row would otherwise split into two batch lines,
  // the second being a quit of its own.
  const Case cases[] = {
      {"outdir parent", FetchKind::QuantumEspresso, "water", "../x", "\"../x\""},
      {"outdir home", FetchKind::QuantumEspresso, "water", "~", "\"~\""},
      {"outdir shell", FetchKind::QuantumEspresso, "water", "out;rm -rf $(id)", "not a plain"},
      {"outdir empty", FetchKind::QuantumEspresso, "water", "", "not a plain"},
      {"outdir deeper", FetchKind::QuantumEspresso, "water", "tmp/out", "not a plain"},
      {"outdir elsewhere", FetchKind::QuantumEspresso, "water", "/home/u/other/out", "not a plain"},
      {"gromacs folder", FetchKind::Gromacs, "../../x", "", "not a plain name"},
      {"line end", FetchKind::Gaussian, "water\nquit", "", "line end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FetchInputs in = inputs(c.kind, c.typed);
    in.qeOutdir = c.outdir;
    try {
      (void)PlanFetch(in);
      ADD_FAILURE() << "not refused";
    } catch (const RefusedValue& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Starts from the files as a transfer would leave them and checks what FinishFetch makes of them
// and what it asks the dialog to do next.
TEST(JobFetch, FinishesTheFetchedFilesUnderTheFetchName) {
  struct Case {
    const char* label;
    FetchKind kind;
    const char* typed;
    std::vector<std::pair<const char*, const char*>> fetched;  // name, content
    const char* made;                                          // "" for none
    Lines messages;
    bool import;
    int select;
    size_t editor;
  };
  // The second Gaussian file has other content, "x\n", so the result shows that the .log wins when
  // both arrived; a lone quorva_temp2.log still becomes water.log. A .chk asked for by name is
  // neither renamed nor imported. With Other, both files are handed to the editor and nothing is
  // imported. Lammps and Gromacs outputs already arrive under their final name, so just their line
  // ends change.
  const std::vector<Case> cases = {
      {"gaussian log",
       FetchKind::Gaussian,
       "water",
       {{"quorva_temp.log", "a\nb\n"}, {"quorva_temp2.log", "x\n"}},
       "water.log",
       {},
       true,
       -1,
       0},
      {"gaussian out only",
       FetchKind::Gaussian,
       "water.log",
       {{"quorva_temp2.log", "a\nb\n"}},
       "water.log",
       {},
       true,
       -1,
       0},
      {"gaussian nothing",
       FetchKind::Gaussian,
       "water",
       {},
       "",
       {"water does not exist"},
       false,
       -1,
       0},
      {"gaussian one file",
       FetchKind::Gaussian,
       "water.chk",
       {{"water.chk", "c\n"}},
       "",
       {},
       false,
       -1,
       0},
      {"gamess",
       FetchKind::Gamess,
       "water",
       {{"quorva_temp.log", "a\nb\n"}},
       "water.out",
       {},
       true,
       -1,
       0},
      {"nwchem",
       FetchKind::NWChem,
       "water",
       {{"quorva_temp.out", "a\nb\n"}},
       "water.out",
       {},
       true,
       -1,
       0},
      {"nwchem nothing",
       FetchKind::NWChem,
       "water",
       {},
       "",
       {"water does not exist"},
       false,
       -1,
       0},
      {"other both",
       FetchKind::Other,
       "water",
       {{"quorva_temp.log", "a\nb\n"}, {"quorva_temp.out", "a\nb\n"}},
       "water.out",
       {},
       false,
       2,
       2},
      {"lammps",
       FetchKind::Lammps,
       "water",
       {{"water.log", "a\nb\n"}},
       "water.log",
       {},
       false,
       -1,
       0},
      {"gromacs",
       FetchKind::Gromacs,
       "water",
       {{"water.out", "a\nb\n"}},
       "water.out",
       {},
       false,
       -1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each case, so a file made by an earlier case cannot satisfy this one.
    TempDir dir;
    for (const auto& [name, content] : c.fetched) dir.write(name, content);
    const AfterFetch after = FinishFetch(inputs(c.kind, c.typed), dir.path().string());
    EXPECT_EQ(after.messages, c.messages);
    EXPECT_EQ(after.runImport, c.import);
    EXPECT_EQ(after.selectImport, c.select);
    EXPECT_EQ(after.editorFiles.size(), c.editor);
    // Whichever file is chosen holds "a\nb\n", so one expected text serves the whole table: four
    // bytes become six.
    if (*c.made) {
      EXPECT_EQ(TempDir::read(dir.file(c.made)), "a\r\nb\r\n");
    }
  }
}

TEST(JobFetch, QuantumEspressoArchiveUnpacksBesideAKeptFolder) {
  TempDir dir;
  FetchInputs in = inputs(FetchKind::QuantumEspresso, "si");
  // An absolute output folder is accepted when it lies directly in the work folder, which is why
  // workFolder must be set to the same directory. The archive name comes from the last part,
  // "out".
  in.qeOutdir = dir.file("out");
  in.workFolder = dir.path().string();
  // Missing archive: the error, no prompt, the earlier results untouched.
  fs::create_directories(dir.path() / "out");
  dir.write("out/old.xml", "old");
  AfterFetch after = FinishFetch(in, dir.path().string());
  EXPECT_EQ(after.messages, Lines{"ERROR: failed to get out_after.zip from the remote server."});
  EXPECT_FALSE(after.prompt);
  EXPECT_EQ(TempDir::read(dir.file("out/old.xml")), "old");

  fs::create_directories(dir.path() / "server/out/pwscf.save");
  dir.write("server/out/pwscf.save/data-file-schema.xml", "new");
  zipFolder(dir.path() / "server/out", dir.path() / "out_after.zip");
  after = FinishFetch(in, dir.path().string());
  EXPECT_TRUE(after.messages.empty());
  // The earlier folder is renamed to the free name out1, and kept reports where it went.
  EXPECT_EQ(after.kept, Lines{dir.file("out1")});
  EXPECT_EQ(TempDir::read(dir.file("out1/old.xml")), "old");
  EXPECT_EQ(TempDir::read(dir.file("out/pwscf.save/data-file-schema.xml")), "new");
  // The old file must not show up among the new results: the folder is replaced as a whole, not
  // merged.
  EXPECT_FALSE(fs::exists(dir.path() / "out/old.xml"));
}

// A result archive holding the job's own script beside its output folder would replace it.
TEST(JobFetch, QuantumEspressoArchiveStaysInItsOutputFolder) {
  TempDir dir;
  FetchInputs in = inputs(FetchKind::QuantumEspresso, "si");
  in.qeOutdir = dir.file("out");
  in.workFolder = dir.path().string();
  // The text differs from the copy packed into the archive below, so an overwrite would show.
  dir.write("job.sh", "the job's own script");
  fs::create_directories(dir.path() / "out");
  dir.write("out/old.xml", "old");
  // The archive as a server would make it of its whole job folder.
  fs::create_directories(dir.path() / "server/job/out");
  dir.write("server/job/out/pwscf.xml", "new");
  dir.write("server/job/job.sh", "planted");
  zipFolder(dir.path() / "server/job", dir.path() / "out_after.zip");
  EXPECT_THROW(FinishFetch(in, dir.path().string()), ZipError);
  EXPECT_EQ(TempDir::read(dir.file("job.sh")), "the job's own script");
  // Refused before the earlier results were moved aside.
  EXPECT_EQ(TempDir::read(dir.file("out/old.xml")), "old");
  EXPECT_FALSE(fs::exists(dir.path() / "out1"));
}

// PrepareFetch never reuses a result folder. water_gmx_tmp is taken and so is water_gmx_tmp1, so
// the earlier results move to water_gmx_tmp2 and an empty water_gmx_tmp is made for the transfer.
TEST(JobFetch, GromacsFolderIsKeptAndMadeInTheProgram) {
  TempDir dir;
  fs::create_directories(dir.path() / "water_gmx_tmp");
  dir.write("water_gmx_tmp/confout.gro", "earlier");
  fs::create_directories(dir.path() / "water_gmx_tmp1");
  dir.write("quorva_temp.log", "stale");
  PrepareFetch(PlanFetch(inputs(FetchKind::Gromacs, "water")), dir.path().string());
  EXPECT_TRUE(fs::is_empty(dir.path() / "water_gmx_tmp"));
  EXPECT_EQ(TempDir::read(dir.file("water_gmx_tmp2/confout.gro")), "earlier");
  EXPECT_FALSE(fs::exists(dir.path() / "quorva_temp.log"));
}

// The folder named in the note later receives downloads, so it must exist, lie below the program
// folder and hold a marker file, barinfo.txt or parameters_fe.
TEST(StagingNote, AcceptsOnlyAStagingFolderOfThisProgram) {
  TempDir dir;
  const fs::path root = dir.path() / "program";
  fs::create_directories(root / "bar1");
  fs::create_directories(root / "ermod1");
  fs::create_directories(root / "plain");
  fs::create_directories(root / "deep/bar2");
  fs::create_directories(dir.path() / "outside");
  dir.write("program/bar1/barinfo.txt", "0: 0.00 0.00\n");
  dir.write("program/ermod1/parameters_fe", "");
  dir.write("program/deep/bar2/barinfo.txt", "");
  // Has a marker too, so the cases that lead here are refused for their place alone.
  dir.write("outside/barinfo.txt", "");
  // By its text this path is below the root, but it resolves to the folder outside.
  fs::create_directory_symlink(dir.path() / "outside", root / "link");
  const std::string r = root.string();
  const std::string refused = "which is not a staging folder of this program";
  struct Case {
    const char* label;
    std::string line;
    std::string message;  // empty: accepted
  };
  // A closing CR is cut off before the path is checked. The "through a link" row reads as
  // program/bar1 when ".." is removed from the text alone, yet the file system follows the link
  // first and ends up elsewhere. The root itself does not count as being below the root. A missing
  // folder gets its own message, so the user can tell it from a refused one.
  const std::vector<Case> cases = {
      {"bar", r + "/bar1", ""},
      {"ermod with line end", r + "/ermod1\r", ""},
      {"outside", (dir.path() / "outside").string(), refused},
      {"dot dot", r + "/bar1/../../outside", refused},
      {"link out", r + "/link", refused},
      {"not made by us", r + "/plain", refused},
      {"two below (a job folder name of two parts)", r + "/deep/bar2", ""},
      {"through a link", r + "/link/../bar1", refused},
      {"the root itself", r, refused},
      {"relative", "bar1", refused},
      {"missing", r + "/gone", "ERROR: Destination directory " + r + "/gone does not exists."},
      {"empty", "", "names no staging folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const StagingNote note = CheckStagingNote({c.line}, r);
    if (c.message.empty()) {
      EXPECT_EQ(note.error, "");
      EXPECT_EQ(note.folder.substr(0, r.size()), r);
    } else {
      // On an error the folder stays empty, so a caller cannot go on with a refused path by
      // mistake.
      EXPECT_EQ(note.folder, "");
      EXPECT_NE(note.error.find(c.message), std::string::npos) << note.error;
      EXPECT_EQ(note.error.rfind("ERROR: ", 0), 0u);
    }
  }
}

// The name is what stands before " (copy"; a line without that mark gives an empty result. The
// next three have the mark and fail because of a parent step, a slash or a drive. No lines at all
// is no error either.
TEST(JobFetch, SiteClientCopiedFileIsAPlainName) {
  EXPECT_EQ(ReadStCopiedFile({"water.log (copy done)"}), "water.log");
  EXPECT_EQ(ReadStCopiedFile({"water.log copied"}), "");
  EXPECT_EQ(ReadStCopiedFile({"../water.log (copy"}), "");
  EXPECT_EQ(ReadStCopiedFile({"/etc/passwd (copy"}), "");
  EXPECT_EQ(ReadStCopiedFile({"C:\\x.log (copy"}), "");
  EXPECT_EQ(ReadStCopiedFile({}), "");
}

// A "." part adds no cd. Unlike the fetch batch, this one makes no folders on the server, since it
// merely reads a file there. The local name is fixed, whatever the remote file is called.
TEST(JobFetch, RemoteFileBatch) {
  EXPECT_EQ(RemoteFileBatch({".", "job"}, "quorvalen_dirname.txt"),
            (Lines{"cd \"job\"",
                   "get \"quorvalen_dirname.txt\" quorvalen_getremotefile_remotefile.txt"}));
}

}  // namespace
}  // namespace remote
