#include "engines/qm/nwchem/nwchem_run.h"

#include <algorithm>

#include "model/paths.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace qm::nwchem {

namespace {

using platform::batchName;
using platform::BatchQuoting;

}  // namespace

std::string basisLibraryFolder(const std::string& nwchemPath) {
  std::string folder = model::ExtractFilePath(nwchemPath);
  // Cut any trailing separator so the folder never meets "\libraries" with a doubled one.
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  folder += "\\libraries\\";
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

std::vector<std::string> nwchemBatchLines(const std::string& nwchemPath, const std::string& appPath,
                                          const RunNames& names, bool tee) {
  const std::string F = batchName(names.fileName, BatchQuoting::Quoted);
  const std::string B = batchName(names.baseName, BatchQuoting::Quoted);
  const std::string N = batchName(nwchemPath, BatchQuoting::Quoted);
  // The library folder stands bare after "set", where cmd would act on an operator.
  const std::string L = batchName(basisLibraryFolder(nwchemPath), BatchQuoting::Unquoted);
  std::string engine = "\"" + N + "\" \"" + F + "\"";
  if (tee)
    engine +=
        " | \"" + batchName(appPath, BatchQuoting::Quoted) + "lommerin\" \"..\\" + B + ".out\"";
  // NWChem writes its database and scratch files in the current folder, so each run gets a
  // fresh one beside the input; the vectors are moved back out, where the MO plot and the
  // cube run look for them.
  return {"@echo off",
          "echo ********************",
          "echo ** NWChem Start  **",
          "echo ********************",
          "@echo on",
          "rmdir /s /q \"" + F + "_temp\"",
          "mkdir       \"" + F + "_temp\"",
          "cd          \"" + F + "_temp\"",
          "copy \"..\\" + F + "\" .",
          "if not defined NWCHEM_BASIS_LIBRARY set NWCHEM_BASIS_LIBRARY=" + L,
          engine,
          "move /y \"" + B + ".movecs\" ..",
          "cd ..",
          "@echo off",
          "echo ********************",
          "echo **  NWChem END    **",
          "echo ********************"};
}

EngineRun nwchemEngineRun(const KeywordDialog& keywordDialog, const std::string& nwchemPath) {
  EngineRun run;
  run.name = "NWChem";
  run.inputType = "nwchem";
  run.extensions = {"nw"};
  run.inputMissing = "NWChem File(*.nw) not found";
  run.programPath = nwchemPath;
  // NWChem runs as one process; no MPI launcher is started.
  run.cores = [] { return 1; };
  run.keywordDialog = keywordDialog;
  run.batchLines = [nwchemPath](const RunNames& names, const RunHost& host) {
    const bool tee =
        platform::findProgram("lommerin.exe", host.appPath, std::string_view()).has_value();
    return nwchemBatchLines(nwchemPath, host.appPath, names, tee);
  };
  return run;
}

RunStart StartNWChem(const std::string& path, const RunHost& host,
                     const KeywordDialog& keywordDialog) {
  return startEngineRun(path, nwchemEngineRun(keywordDialog, host.programPaths.NWChemPath), host);
}

}  // namespace qm::nwchem
