#include "engines/qm/gamess/gamess_run.h"

#include <cctype>
#include <filesystem>

#include "engines/qm/engine_inputs.h"
#include "model/debug_log.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace qm::gamess {

namespace {

using platform::batchName;
using platform::BatchQuoting;

std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// Year first and zero-padded: the form the log shows and, with the time, the run script's stamp.
std::string dateText(const platform::LocalTime& t) {
  return std::to_string(t.year) + "/" + twoDigits(t.month) + "/" + twoDigits(t.day);
}

bool dated(const platform::LocalTime& t, int year, int month, int day) {
  return t.year == year && t.month == month && t.day == day;
}

bool hasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// A path of this system has no drive to switch to, and none to cut off.
void addDriveLine(std::vector<std::string>& lines, const std::string& path) {
  if (hasDrive(path)) lines.push_back(path.substr(0, 2));
}

std::string withoutDrive(const std::string& path) {
  return hasDrive(path) ? path.substr(2) : path;
}

// A setting below one means a serial run.
int processors(const GamessRunSettings& settings) {
  return settings.cpus < 1 ? 1 : settings.cpus;
}

// The frame shows in the console where GAMESS's part of the batch starts and ends.
const char* const kBanner = "echo ***************************************";

void closingFrame(std::vector<std::string>& lines) {
  lines.push_back("echo off");
  lines.push_back(kBanner);
  lines.push_back("echo ***         GAMESS END              ***");
  lines.push_back(kBanner);
}

// Names are right-aligned in seven columns, so the set lines read as a table.
std::string setLine(const std::string& name, const std::string& value) {
  return "set " + std::string(name.size() < 7 ? 7 - name.size() : 0, ' ') + name + "=" + value;
}

// GAMESS 2003/12/24 names its scratch files through the environment.
void fileAssignments(std::vector<std::string>& lines, int platformId) {
  lines.push_back(setLine("extbas", ""));
  for (const char* name : {"input", "punch", "aoints", "moints", "dictnry", "drtfile", "civectr",
                           "casints", "ciints", "work15", "work16"})
    lines.push_back(setLine(name, name));
  if (platformId <= 1) return;
  std::vector<std::string> more = {"csfsave", "fockder", "dasort",  "dftints", "dftgrid", "jkfile",
                                   "ordint",  "efpind",  "pcmdata", "pcmints", "mltpl",   "mltplt",
                                   "dafl30",  "sointx",  "sointy",  "sointz",  "soresc",  "simen",
                                   "simcor",  "gcilist", "soccdat", "aabb41",  "bbaa42",  "bbbb43"};
  for (int k = 50; k <= 64; ++k) more.push_back("mcqd" + std::to_string(k));
  for (const char* name :
       {"ccrest", "ccdiis", "ccints", "cct1amp", "cct2amp", "cct3amp", "ccvm", "ccve"})
    more.push_back(name);
  for (const std::string& name : more) lines.push_back(setLine(name, name));
}

// The batch lines' parts: I the input, F its folder, N its file name, B its base name, E the
// engine's folder, X the executable's base name, V its version, C the computer name, A the
// program's folder, P the process count; the count and the platform the lines are for.
struct Tokens {
  std::string I, F, N, B, E, X, V, C, A, P;
  int cpus = 1;
  int platformId = 0;
};

std::vector<std::string> directLines(const GamessInstall& install, const Tokens& t,
                                     const std::vector<std::string>& nodes) {
  const int cpus = t.cpus;
  std::vector<std::string> lines;
  // A listing or punch of an earlier run of the same name would be read as this run's if the run
  // failed, so both go first.
  lines.push_back("if exist \"" + t.F + "\\" + t.B + ".out\" del \"" + t.F + "\\" + t.B + ".out\"");
  lines.push_back("if exist \"" + t.F + "\\" + t.B + ".pun\" del \"" + t.F + "\\" + t.B + ".pun\"");
  // A serial run works in <name>_temp beside the input.
  std::string W = t.F + "\\" + t.N + "_temp";
  if (cpus < 2) {
    lines.push_back("if not exist \"" + W + "\" mkdir \"" + W + "\"");
  } else {
    // Each process works in a folder under its own node folder; the first is the master's.
    W = nodes[0] + "\\" + t.N + "_temp";
    for (int k = 0; k < cpus; ++k) {
      const std::string& node = nodes[static_cast<std::size_t>(k)];
      lines.push_back("if not exist \"" + node + "\" mkdir \"" + node + "\"");
      lines.push_back("if not exist \"" + node + "\\" + t.N + "_temp\" mkdir \"" + node + "\\" +
                      t.N + "_temp\"");
    }
  }
  addDriveLine(lines, W);
  lines.push_back("cd \"" + withoutDrive(W) + "\"");
  // Leftovers of an earlier run in the same work folder go, so none is taken for this run's.
  for (const char* l : {"if exist punch del punch", "if exist input del input",
                        "if exist aoints del aoints", "if exist dictnry* del dictnry*",
                        "if exist dftgrid del dftgrid", "if exist basis.lib del basis.lib"})
    lines.push_back(l);
  // GAMESS reads its input as Unix text; without dos2unix the file is copied as it is.
  lines.push_back("\"" + t.A + "dos2unix\" < \"" + t.I + "\" > input");
  lines.push_back("if not exist \"" + t.A + "dos2unix.exe\" copy \"" + t.I + "\"  input");
  // The installation's basis.lib is copied in for the external basis sets EXTFIL asks for.
  if (install.basisLib) lines.push_back("copy \"" + t.E + "\\basis.lib\" basis.lib /Y");
  if (dated(install.date, 2003, 12, 24)) fileAssignments(lines, t.platformId);
  lines.push_back("echo on");
  // The engine's folder first on the path, for the programs and libraries started from it.
  lines.push_back("set path=" + t.E + ";%PATH%");
  const std::string out = " > \"" + t.F + "\\" + t.B + ".out\"";
  // The ddikick of the 2004-07-07 build takes an older argument list.
  if (install.ddikick && dated(install.date, 2004, 7, 7)) {
    lines.push_back(t.E + "\\ddikick.exe Quorvalen2GAMESS " + t.E + " " + t.X + " \"" + W +
                    "\" 1 " + t.C + out);
  } else if (install.ddikick) {
    lines.push_back(t.E + "\\ddikick.exe " + t.E + "\\" + t.X + " " + t.B + " -ddi 1 1 " + t.C +
                    " -scr \"" + W + "\"" + out);
  } else {
    std::string start = "\"" + batchName(install.executable, BatchQuoting::Quoted) + "\"" + out;
    if (cpus >= 2) {
      // PC GAMESS takes each process's work folder on its command line, the master's first.
      start += " " + batchName(W, BatchQuoting::Unquoted);
      for (int k = 1; k < cpus; ++k)
        start += " " + nodes[static_cast<std::size_t>(k)] + "\\" + t.N + "_temp";
      start += " -np " + t.P;
    }
    lines.push_back(start);
  }
  // The punch goes beside the input as <B>.pun, where the readers look for it.
  lines.push_back("copy punch \"" + t.F + "\\" + t.B + ".pun\" /Y");
  closingFrame(lines);
  // The large scratch files go at once; the work folders of a parallel run go whole below.
  for (const char* l : {"if exist dictnry* del dictnry*", "if exist aoints* del aoints*",
                        "if exist punch del punch", "if exist dftgrid del dftgrid",
                        "if exist basis.lib del basis.lib"})
    lines.push_back(l);
  addDriveLine(lines, t.F);
  lines.push_back("cd \"" + t.F + "\"");
  if (cpus >= 2)
    for (int k = 0; k < cpus; ++k)
      lines.push_back("rmdir /s /q \"" + nodes[static_cast<std::size_t>(k)] + "\\" + t.N +
                      "_temp\"");
  return lines;
}

// With lommerin in the program's folder the listing is piped through it into <B>.out;
// otherwise it is redirected there.
std::string listingSink(const GamessInstall& install, const Tokens& t) {
  return install.lommerin ? " | \"" + t.A + "lommerin\" \"" + t.F + "\\" + t.B + ".out\""
                          : " > \"" + t.F + "\\" + t.B + ".out\"";
}

std::vector<std::string> rungmsLines(const GamessInstall& install, const Tokens& t) {
  const std::string e = withoutDrive(t.E);
  std::vector<std::string> lines;
  addDriveLine(lines, t.E);
  lines.push_back("cd \"" + e + "\\scr\"");
  // rungms stops when the punch (.dat) of an earlier run of the same name is still there.
  lines.push_back("if exist " + t.B + ".dat del " + t.B + ".dat");
  addDriveLine(lines, t.E);
  lines.push_back("cd \"" + e + "\"");
  // rungms finds the input by its base name in the engine's folder and punches into
  // scr\<B>.dat, which is copied back as <B>.pun.
  lines.push_back("copy \"" + t.I + "\" \"" + t.B + ".inp\"");
  lines.push_back("call rungms " + t.B + ".inp " + t.V + " " + t.P + listingSink(install, t));
  lines.push_back("copy scr\\" + t.B + ".dat \"" + t.F + "\\" + t.B + ".pun\"");
  addDriveLine(lines, t.F);
  lines.push_back("cd \"" + t.F + "\"");
  lines.push_back("rem -----------");
  closingFrame(lines);
  return lines;
}

std::vector<std::string> runscriptLines(const GamessInstall& install, const Tokens& t,
                                        const std::string& now) {
  const std::string e = withoutDrive(t.E);
  std::vector<std::string> lines;
  addDriveLine(lines, t.E);
  lines.push_back("if not exist \"" + e + "\\scratch\" mkdir \"" + e + "\\scratch\"");
  lines.push_back("if not exist \"" + e + "\\temp\" mkdir \"" + e + "\\temp\"");
  lines.push_back("cd \"" + e + "\\temp\"");
  // Files of an earlier run of the same name in the shared temp and scratch folders go first.
  lines.push_back("if exist " + t.B + ".* del " + t.B + ".*");
  lines.push_back("cd \"" + e + "\\scratch\"");
  lines.push_back("if exist " + t.B + ".* del " + t.B + ".*");
  addDriveLine(lines, t.E);
  lines.push_back("cd \"" + e + "\"");
  // The run script reads the input as unit 5, <B>.F05 in its scratch folder.
  const std::string f05 = "\"" + t.E + "\\scratch\\" + t.B + ".F05\"";
  lines.push_back("\"" + t.A + "dos2unix\" < \"" + t.I + "\" > " + f05);
  lines.push_back("if not exist \"" + t.A + "dos2unix.exe\" copy \"" + t.I + "\" " + f05);
  lines.push_back("csh -f runscript.csh " + t.B + " " + t.V + " " + t.P + " " + t.E + " " + t.C +
                  " " + batchName(now, BatchQuoting::Unquoted) + listingSink(install, t));
  // The punch (.dat) may be left in either folder; whichever is there comes back as <B>.pun with
  // DOS line ends.
  for (const char* folder : {"temp", "scratch"}) {
    const std::string dat = "\"" + t.E + "\\" + folder + "\\" + t.B + ".dat\"";
    lines.push_back("if exist " + dat + " \"" + t.A + "unix2dos\" " + dat + " \"" + t.F + "\\" +
                    t.B + ".pun\"");
  }
  // The listing gets DOS line ends back for the Windows readers.
  lines.push_back("\"" + t.A + "unix2dos\" \"" + t.F + "\\" + t.B + ".out\"");
  addDriveLine(lines, t.F);
  lines.push_back("cd \"" + t.F + "\"");
  lines.push_back("rem -----------");
  closingFrame(lines);
  return lines;
}

// The refusal of a run on several processors in the direct layout; empty when it can start.
std::string nodeRefusal(GamessLayout layout, const std::vector<std::string>& nodes, int cpus) {
  // The direct layout names one work folder per process, so each needs a node.
  if (layout != GamessLayout::Direct || cpus < 2) return {};
  return nodes.size() < static_cast<std::size_t>(cpus) ? "Set Nodes(Firefly)" : "";
}

}  // namespace

// What the installation beside the executable holds decides the batch layout.
GamessInstall inspectGamess(const std::string& executable, const std::string& appPath) {
  GamessInstall g;
  g.executable = executable;
  std::string folder, file;
  model::SplitDirName(executable, folder, file);
  if (const auto time = platform::fileWriteTime(executable)) g.date = platform::toLocalTime(*time);
  const auto program = [](const std::string& path) {
    return platform::findProgram(path, {}, "").has_value();
  };
  const std::string here = folder + model::PathDelim;
  g.ddikick = program(here + "ddikick.exe");
  g.rungms = model::FileExists(here + "rungms.bat") || program(here + "rungms.bat");
  g.basisLib = model::FileExists(here + "basis.lib");
  g.lommerin = program(appPath + "lommerin.exe");
  return g;
}

GamessLayout chooseGamessLayout(const GamessInstall& g) {
  // Some builds are known only by their executable's date; these start directly.
  if (dated(g.date, 2004, 7, 7) || dated(g.date, 2004, 10, 23) || (!g.ddikick && !g.rungms))
    return GamessLayout::Direct;
  // rungms.bat when there is one; otherwise the csh run script that goes with ddikick.
  return g.rungms ? GamessLayout::Rungms : GamessLayout::Runscript;
}

std::vector<std::string> gamessNodeFolders(const std::string& nodes) {
  std::vector<std::string> folders;
  std::string rest = nodes, token;
  while (!model::Trim(rest).empty()) {
    model::CutToken(rest, token);
    if (!token.empty()) folders.push_back(token);
  }
  if (folders.size() > kMaxGamessNodes)
    throw GamessRunRefused("NODES(Firefly): " + std::to_string(folders.size()) +
                           " node folders given, at most " + std::to_string(kMaxGamessNodes) +
                           " can be used");
  return folders;
}

std::vector<std::string> gamessBatchLines(const GamessInstall& install, const RunNames& names,
                                          const std::string& inputPath, const std::string& now,
                                          const GamessRunSettings& settings, const RunHost& host) {
  const GamessLayout layout = chooseGamessLayout(install);
  const int cpus = processors(settings);
  std::vector<std::string> nodes = gamessNodeFolders(settings.nodes);
  const std::string refusal = nodeRefusal(layout, nodes, cpus);
  if (!refusal.empty()) throw GamessRunRefused(refusal);
  std::string folder, file, base, ext;
  model::SplitDirName(install.executable, folder, file);
  model::SplitBaseExt(file, base, ext);
  std::string afterDot = base, first;
  model::CutTokenBy(afterDot, first, ".");
  const bool direct = layout == GamessLayout::Direct;
  Tokens t;
  t.I = batchName(inputPath, BatchQuoting::Quoted);
  t.F = batchName(names.folder, BatchQuoting::Quoted);
  t.N = batchName(names.fileName,
                  direct && cpus >= 2 ? BatchQuoting::Unquoted : BatchQuoting::Quoted);
  // <B> stands bare in the rungms and run-script lines, and feeds "del <B>.*" in the
  // installation's shared scratch folders, where a wildcard would empty them.
  t.B = batchName(names.baseName, BatchQuoting::Unquoted);
  if (t.B.find_first_of("*?") != std::string::npos)
    throw platform::UnsafeBatchNameError("the name \"" + t.B +
                                         "\" holds a wildcard and cannot stand in a batch line");
  // The folder stands bare in the ddikick and run-script start lines.
  const bool bareFolder = layout == GamessLayout::Runscript || (direct && install.ddikick);
  t.E = batchName(folder, bareFolder ? BatchQuoting::Unquoted : BatchQuoting::Quoted);
  t.X = batchName(base, BatchQuoting::Unquoted);
  // "gamess.01.exe" is version "01", the argument rungms and the run script pick the
  // executable by; a name without a dot is the default version.
  t.V = base.find('.') == std::string::npos ? std::string()
                                            : batchName(afterDot, BatchQuoting::Unquoted);
  // A NetBIOS computer name holds at most 15 characters.
  t.C = batchName(host.computerName.substr(0, 15), BatchQuoting::Unquoted);
  t.A = batchName(host.appPath, BatchQuoting::Quoted);
  t.P = std::to_string(cpus);
  t.cpus = cpus;
  t.platformId = host.platformId;
  for (std::string& node : nodes)
    node = batchName(node, direct && cpus >= 2 ? BatchQuoting::Unquoted : BatchQuoting::Quoted);
  std::vector<std::string> lines = {"rem ---GAMESS---", "echo off", kBanner,
                                    "echo ***         GAMESS START            ***", kBanner};
  const std::vector<std::string> body =
      layout == GamessLayout::Direct   ? directLines(install, t, nodes)
      : layout == GamessLayout::Rungms ? rungmsLines(install, t)
                                       : runscriptLines(install, t, now);
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

std::string gamessNowText() {
  const platform::LocalTime t = platform::toLocalTime(std::chrono::system_clock::now());
  return dateText(t) + "-" + twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" +
         twoDigits(t.second);
}

RunStart StartGamess(const std::string& path, const std::string& executable,
                     const GamessRunSettings& settings, const RunHost& host,
                     const KeywordDialog& keywordDialog) {
  EngineRun run;
  run.name = "GAMESS";
  run.inputType = "gamess";
  run.extensions = {"inp"};
  run.inputMissing = "GAMESS File not found";
  run.programPath = executable;
  run.consoleTitle = "Shellcmd gamess";
  run.cores = [settings] { return processors(settings); };
  run.keywordDialog = keywordDialog;
  run.precheck = [executable, settings, appPath = host.appPath](const std::string& input,
                                                                const std::string&) -> std::string {
    // cmd.exe cannot make a UNC path (\\server\share) its current folder.
    if (input.rfind("\\\\", 0) == 0) return "invalid(" + input + ")";
    try {
      return nodeRefusal(chooseGamessLayout(inspectGamess(executable, appPath)),
                         gamessNodeFolders(settings.nodes), processors(settings));
    } catch (const GamessRunRefused& e) {
      return e.what();
    }
  };
  run.batchLines = [executable, settings](const RunNames& names, const RunHost& runHost) {
    const GamessInstall install = inspectGamess(executable, runHost.appPath);
    // The build's date and the rungms path go to the log, where a failed start is traced.
    model::WriteDebugLog("GAMESS:" + dateText(install.date));
    std::string folder, file;
    model::SplitDirName(executable, folder, file);
    model::WriteDebugLog(folder + model::PathDelim + "rungms.bat");
    const std::string input = (std::filesystem::path(names.folder) / names.fileName).string();
    return gamessBatchLines(install, names, input, gamessNowText(), settings, runHost);
  };
  return startEngineRun(path, run, host);
}

}  // namespace qm::gamess
