#include "engines/qm/gaussian/gaussian_run.h"

#include "engines/qm/engine_inputs.h"
#include "model/debug_log.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "platform/batch_name.h"

namespace qm::gaussian {

namespace {

using platform::batchName;
using platform::BatchQuoting;

std::string afterEquals(const std::string& line) {
  const std::size_t at = line.find('=');
  return at == std::string::npos ? std::string() : line.substr(at + 1);
}

}  // namespace

GaussianLink0 gaussianLink0(const std::string& keywordText, std::string checkpoint) {
  // Read afresh on each run: a %nproc removed since the last one must not stay.
  GaussianLink0 link0{1, std::move(checkpoint), {}};
  std::string text = keywordText, line;
  // Link 0 lines stand before the route, which the first blank line ends.
  for (int n = 0; n < 100 && !text.empty(); ++n) {
    model::CutLine(text, line);
    const std::string trimmed = model::Trim(line);
    if (trimmed.empty()) break;
    if (trimmed.rfind("%nproc", 0) == 0) {
      std::string rest = afterEquals(trimmed), value;
      model::CutToken(rest, value);
      try {
        link0.nproc = model::StrToInt(value);
      } catch (const model::ConvertError& e) {
        link0.nproc = 1;
        link0.nprocError = e.what();
        return link0;
      }
    } else if (trimmed.rfind("%chk", 0) == 0) {
      std::string rest = afterEquals(trimmed), value;
      model::CutToken(rest, value);
      // Gaussian adds ".chk" to a checkpoint named without one.
      if (model::GetExtension(value).empty()) value += ".chk";
      link0.checkpoint = value;
    }
  }
  return link0;
}

std::vector<std::string> gaussianBatchLines(const std::string& gaussianFolder,
                                            const std::string& programWord, const RunNames& names,
                                            const std::string& checkpoint) {
  // Every name stands bare in these lines, so each one passes batchName, which refuses a name
  // the command language would act on.
  const std::string G = batchName(gaussianFolder, BatchQuoting::Unquoted);
  const std::string E = batchName(programWord, BatchQuoting::Unquoted);
  const std::string W = batchName(names.workFolder, BatchQuoting::Unquoted);
  const std::string C = batchName(checkpoint, BatchQuoting::Unquoted);
  const std::string F = batchName(names.fileName, BatchQuoting::Unquoted);
  const std::string B = batchName(names.baseName, BatchQuoting::Unquoted);
  // A checkpoint named with a folder is used where it is and never carried along.
  const bool carryCheckpoint =
      !C.empty() && C.find('\\') == std::string::npos && C.find('/') == std::string::npos;
  const bool g98 = E == "g98";
  std::vector<std::string> lines = {"echo off",
                                    "echo ********************",
                                    "echo ** Gaussian Start **",
                                    "echo ********************",
                                    "set PATH=" + G + ";%PATH%",
                                    "set GAUSS_EXEDIR=" + G,
                                    "if not exist " + W + " mkdir " + W};
  if (carryCheckpoint) {
    // A bare checkpoint name is relative to where Gaussian runs: the one beside the input is
    // copied in, over any stale copy, and back after the run.
    lines.push_back("if exist " + W + "\\" + C + " del " + W + "\\" + C);
    lines.push_back("if exist " + C + " copy " + C + " " + W + "\\" + C);
  }
  // g98 runs from the input's folder; later versions run inside the work folder, so the input
  // and log are named from its parent.
  if (g98) {
    lines.push_back("echo on");
    lines.push_back(E + " " + F + " " + B + ".log");
  } else {
    lines.push_back("cd " + W);
    lines.push_back("echo on");
    lines.push_back(E + " ..\\" + F + " ..\\" + B + ".log");
  }
  lines.push_back("echo off");
  lines.push_back("echo ********************");
  lines.push_back("echo **  Gaussian END  **");
  lines.push_back("echo ********************");
  // Back in the input's folder, where the checkpoint's copy-back below names it.
  if (!g98) lines.push_back("cd ..");
  if (carryCheckpoint)
    lines.push_back("if exist " + W + "\\" + C + " copy " + W + "\\" + C + " " + C);
  return lines;
}

EngineRun gaussianEngineRun(const KeywordDialog& keywordDialog, const std::string& checkpoint,
                            std::shared_ptr<std::optional<GaussianLink0>> link0,
                            const std::string& gaussianPath) {
  EngineRun run;
  run.name = "Gaussian";
  run.inputType = "gaussian";
  run.extensions = {"gjf", "com"};
  run.inputMissing = "Gaussian File(*.gjf) not found";
  run.programPath = gaussianPath;
  run.consoleTitle = "Shellcmd gaussian";
  // %nproc as the precheck read it.
  run.cores = [link0] { return *link0 ? (*link0)->nproc : 1; };
  run.keywordDialog = keywordDialog;
  run.precheck = [checkpoint, link0](const std::string& path,
                                     const std::string& keywords) -> std::string {
    // cmd.exe cannot make a UNC path (\\server\share) its current folder.
    if (path.rfind("\\\\", 0) == 0) return "invalid(" + path + ")";
    *link0 = gaussianLink0(keywords, checkpoint);
    // A %nproc that is not a number stops the run with its message, not with a guess.
    return (*link0)->nprocError;
  };
  run.batchLines = [checkpoint, link0, gaussianPath](const RunNames& names, const RunHost&) {
    std::string folder, file, word, ext;
    // The program word is the executable's base name (g09, g16); its folder goes on PATH and
    // GAUSS_EXEDIR.
    model::SplitDirName(gaussianPath, folder, file);
    model::SplitBaseExt(file, word, ext);
    std::string last, parent;
    model::SplitDirName(folder, parent, last);
    model::WriteDebugLog(last);
    return gaussianBatchLines(folder, word, names, *link0 ? (*link0)->checkpoint : checkpoint);
  };
  return run;
}

GaussianRunStart StartGaussian(const std::string& path, const RunHost& host,
                               const KeywordDialog& keywordDialog, const std::string& checkpoint) {
  const auto link0 = std::make_shared<std::optional<GaussianLink0>>();
  GaussianRunStart start;
  static_cast<RunStart&>(start) = startEngineRun(
      path, gaussianEngineRun(keywordDialog, checkpoint, link0, host.programPaths.GaussianPath),
      host);
  start.link0 = *link0;
  return start;
}

}  // namespace qm::gaussian
