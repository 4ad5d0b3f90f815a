#include "engines/qm/conformer/vorlune_run.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "engines/qm/conformer/energy_selection.h"
#include "fileio/engine_table.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace qm::conformer {

namespace {

namespace fs = std::filesystem;
using platform::batchName;
using platform::BatchQuoting;

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

std::string folderOf(const std::string& path) {
  std::string folder, name;
  model::SplitDirName(path, folder, name);
  return folder;
}

void removeFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

bool debugOn(const VorluneHost& host) {
  return host.debugMode && host.debugMode();
}

void openInEditor(const VorluneHost& host, const std::string& path) {
  if (host.openInEditor) {
    host.openInEditor(path);
    return;
  }
  model::OpenInEditor(path, host.editorPath);
}

// With lommerin beside the program the generator's messages are kept in a log as well.
bool withLog(const std::string& appPath) {
  return platform::findProgram("lommerin.exe", appPath, std::string_view()).has_value();
}

// Writes "quorva_conf.bat" into `folder` with the line and waits for it; the refusal when a
// name cannot stand in the line, empty when the generator ran.
std::string runGenerator(const std::string& appPath, const std::string& folder,
                         const std::string& options, const std::string& input,
                         const std::string& output, const std::vector<std::string>& removeFirst) {
  for (const std::string& path : {input, output})
    if (std::string refusal = platform::batchPathRefusal(path); !refusal.empty()) return refusal;
  std::string line;
  try {
    line = vorluneBatchLine(appPath, options, input, output, inFolder(folder, "quorva_conf.txt"),
                            withLog(appPath));
  } catch (const platform::UnsafeBatchNameError& e) {
    return e.what();
  }
  const std::string batch = inFolder(folder, "quorva_conf.bat");
  model::WriteFileReplacing(batch, line + "\r\n");
  // Outputs of an earlier run go first, so one that fails now leaves no file to pass for its own.
  for (const std::string& path : removeFirst) removeFile(path);
  // The generator runs in the structure's folder, where its files lie.
  model::execAndWaitIn(folder, "\"" + batch + "\"", 1, 0);
  return {};
}

// After a run that left no output, the log shows why.
void showLogWhenMissing(const VorluneHost& host, const std::string& output) {
  const std::string log = inFolder(folderOf(output), "quorva_conf.txt");
  if (!model::FileExists(output) && model::FileExists(log)) openInEditor(host, log);
}

}  // namespace

const std::vector<std::string>& vorluneParamPresets() {
  // The second preset also gives the options of every pass after the first; a fixed random seed
  // makes a search repeatable.
  static const std::vector<std::string> presets = {
      "-v 1 -b -k -c 400 --full -R 0.25 --nGene 20 --random 51277",
      "-v 1 -c 25 --noGA -i 300 --randomSeed 51277",
      "-v 1 -c 10 --noGA -i 300 --randomSeed 51277",
      "-v 1 -b -k -c 100 --fullforce -R 0.25 --randomSeed 51277",
      "-v 1 -c 200 -i 300 --noGA",
      "-v 1 --noGA -i 1000",
      "-v 1 -c 20",
      "-v 1 -b -c 20 --nGenerations 100",
      "-v 1 -b -c 10 --full -R 1.0 --nGene 0 --random 51277",
  };
  return presets;
}

const std::vector<std::string>& vorluneSmilesExamples() {
  static const std::vector<std::string> examples = {
      "CCO",
      "C1CCCCC1",
      "c1ccccc1",
      "OC(C1=CC=CN=C1)=O",
      "C[n]1cnc2N(C)C(=O)N(C)C(=O)c12",
      "C12C3C4C1C5C4C3C25",
      "CCC1=CC=CC(C2CCCCC2)=C1",
      "FC1=CN=C(O)C(C(N)=O)=N1",
  };
  return examples;
}

std::string vorluneBanner() {
  return "Vorlune version 1.5.0.1143 32-bit build Feb 22 2014 23:21:22\r\n"
         "Conformers by distance geometry or a genetic search\r\n"
         "MMFF94 energies in kcal/mol\r\n";
}

std::string vorluneBatchLine(const std::string& appPath, const std::string& options,
                             const std::string& input, const std::string& output,
                             const std::string& logPath, bool withLogFile) {
  const std::string A = batchName(appPath, BatchQuoting::Quoted);
  std::string words, rest = options, word;
  while (true) {
    model::CutTokenBlank(rest, word);
    if (word.empty()) break;
    // Each option word is checked on its own, so none can carry a batch operator into the line.
    words += (words.empty() ? "" : " ") + batchName(word, BatchQuoting::Unquoted);
  }
  std::string line = "\"" + A + "vorlune\" " + words + " \"" +
                     batchName(input, BatchQuoting::Quoted) + "\" \"" +
                     batchName(output, BatchQuoting::Quoted) + "\"";
  // 2>&1: the messages of both streams go to the log.
  if (withLogFile)
    line += " 2>&1 | \"" + A + "lommerin\" \"" + batchName(logPath, BatchQuoting::Quoted) + "\"";
  return line;
}

void writeFirstRecordAsMol(const std::string& source, const std::string& target) {
  const std::string bytes = model::ReadFileBytes(source);
  const std::vector<std::string_view> lines = model::SplitLineViews(bytes);
  std::string text = "C\r\n";
  for (std::size_t i = 1; i < lines.size(); ++i) {
    text.append(lines[i]).append("\r\n");
    // A MOL file holds one structure: the copy ends with the first record.
    if (model::TrimRight(lines[i]) == "$$$$") break;
  }
  model::WriteFileReplacing(target, text);
}

std::string vorluneMissing(const std::string& appPath) {
  if (platform::findProgram("vorlune", appPath, std::string_view()).has_value()) return {};
  return "vorlune is not in the program folder " + appPath;
}

std::string RunVorlunePass(int pass, const std::string& input, const std::string& output,
                           const VorluneOptions& options, const VorluneHost& host) {
  if (host.closeAnimation) host.closeAnimation();
  const std::string& text = pass == 1 ? options.paramText : vorluneParamPresets()[1];
  return runGenerator(host.appPath, folderOf(output), text, input, output, {output});
}

VorluneRun SearchFromInput(const std::string& input, const VorluneOptions& options,
                           const VorluneHost& host) {
  VorluneRun run;
  int passes = model::StrToInt(options.iterationText);
  // Every name is fixed before the first wait: the events that run meanwhile may change the
  // current file.
  const std::string folder = folderOf(input);
  const std::string base = model::GetBaseName(input);
  const std::string temp1 = inFolder(folder, "xj_temp1.sdf");
  const std::string temp2sdf = inFolder(folder, "xj_temp2.sdf");
  const std::string temp2mol = inFolder(folder, "xj_temp2.mol");
  const std::string log = inFolder(folder, "quorva_conf.txt");
  const std::string result = inFolder(folder, base + "_cs.sdf");
  const bool debug = debugOn(host);
  std::vector<std::string> outputs, kept;
  for (int i = 1; i <= std::max(passes, 1); ++i) {
    outputs.push_back(inFolder(folder, base + "_c" + std::to_string(i) + ".sdf"));
    kept.push_back(inFolder(folder, base + "_cs" + std::to_string(i) + ".sdf"));
  }
  std::string source = input;
  // A pre-optimisation first; its lowest conformer seeds the passes.
  if (passes != 0) {
    run.failure =
        runGenerator(host.appPath, folder, kPreOptimisationOptions, input, temp1, {temp1, log});
    if (!run.failure.empty()) return run;
    run.workFolder = folder;
    showLogWhenMissing(host, temp1);
    (void)SelectLowestEnergyRecords(1, temp1, temp2sdf);
    source = temp2sdf;
  }
  writeFirstRecordAsMol(source, temp2mol);
  // In debug mode the intermediate files stay to be looked at.
  if (!debug) {
    removeFile(temp1);
    if (passes > 0) removeFile(temp2sdf);
  }
  // Zero passes still runs one, from the structure as it is.
  passes = std::max(passes, 1);
  for (int i = 1; i <= passes; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    const std::string& passInput = i == 1 ? temp2mol : kept[k - 1];
    run.failure = RunVorlunePass(i, passInput, outputs[k], options, host);
    if (!run.failure.empty()) return run;
    run.workFolder = folder;
    showLogWhenMissing(host, outputs[k]);
    // Each pass starts from the four lowest of the one before; the last keeps the lowest hundred.
    if (i == passes)
      (void)SelectLowestEnergyRecords(100, outputs[k], result);
    else
      (void)SelectLowestEnergyRecords(4, outputs[k], kept[k]);
    if (!debug) removeFile(outputs[k]);
  }
  // An empty result is no result: the molecule stays as it was.
  if (model::GetFileSizeByName(result) > 0) run.result = result;
  return run;
}

VorluneRun ConvertSmilesToFile(const std::string& path, const std::string& smiles,
                               const VorluneHost& host) {
  VorluneRun run;
  run.failure = vorluneMissing(host.appPath);
  if (!run.failure.empty()) return run;
  const std::string text = model::Trim(smiles);
  for (unsigned char c : text)
    if (c < 0x20) {
      run.failure = "A SMILES string holds no line ends or control characters";
      return run;
    }
  if (text.empty()) {
    run.failure = "No SMILES string to convert";
    return run;
  }
  // A molecule without a file yet works in the working folder.
  std::string folder = folderOf(path);
  if (folder.empty()) {
    std::error_code ec;
    folder = fs::current_path(ec).string();
  }
  const std::string input = inFolder(folder, "xjsmiles.smi");
  const std::string sdf = inFolder(folder, "xjsmiles.sdf");
  const std::string mol = inFolder(folder, "xjsmiles.mol");
  // The generator reads the SMILES from a file: a batch line would turn its "\" bonds into
  // "/" and cannot carry the "%" of two-digit ring closures.
  model::WriteFileReplacing(input, text + "\n");
  run.failure = runGenerator(host.appPath, folder, kSmilesOptions, input, sdf,
                             {sdf, mol, inFolder(folder, "quorva_conf.txt")});
  if (!run.failure.empty()) return run;
  run.workFolder = folder;
  if (!model::FileExists(sdf)) {
    showLogWhenMissing(host, sdf);
    return run;
  }
  // Of the conformers generated, the one of lowest energy is opened.
  (void)SelectLowestEnergyRecords(1, sdf, mol);
  run.result = mol;
  if (!debugOn(host)) removeFile(sdf);
  return run;
}

std::string ShowVorluneHelp(const VorluneHost& host) {
  if (std::string missing = vorluneMissing(host.appPath); !missing.empty()) return missing;
  // The help text goes to a file in the user's folder, as the program folder may be read-only;
  // the editor then opens it.
  const std::string batch = host.userFolder + "quorva_vorlune.bat";
  const std::string help = host.userFolder + "vorlune_help.txt";
  std::string line;
  try {
    line = "\"" + batchName(host.appPath, BatchQuoting::Quoted) + "vorlune\" -h > \"" +
           batchName(help, BatchQuoting::Quoted) + "\"";
  } catch (const platform::UnsafeBatchNameError& e) {
    return e.what();
  }
  model::WriteFileReplacing(batch, line + "\r\n");
  model::ExecAndWait("\"" + batch + "\"", 0, 0);
  openInEditor(host, help);
  return {};
}

}  // namespace qm::conformer
