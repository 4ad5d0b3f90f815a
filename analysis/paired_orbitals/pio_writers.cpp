#include "analysis/paired_orbitals/pio_writers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "platform/batch_name.h"

namespace pio {

namespace {

using platform::BatchQuoting;

std::string quoted(const std::string& name) {
  return platform::batchName(name, BatchQuoting::Quoted);
}
std::string bare(const std::string& name) {
  return platform::batchName(name, BatchQuoting::Unquoted);
}

// Cut or padded with blanks on the right.
std::string leftIn(const std::string& text, std::size_t width) {
  std::string s = text.substr(0, std::min(width, text.size()));
  s.resize(width, ' ');
  return s;
}
// Cut to the width, or padded with blanks on the left.
std::string rightIn(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text.substr(0, width);
  return std::string(width - text.size(), ' ') + text;
}

std::string symbolField(const std::string& symbol) {
  return leftIn(model::Trim(symbol), 2);
}

bool hasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}
// The drive-change line of a Windows path; a path of this system has none.
void addDrive(std::vector<std::string>& lines, const std::string& path) {
  if (hasDrive(path)) lines.push_back(path.substr(0, 2));
}
std::string withoutDrive(const std::string& path) {
  return hasDrive(path) ? path.substr(2) : path;
}

// The folder and file name of a path written with "\" or "/".
void splitPath(const std::string& path, std::string& folder, std::string& file) {
  const std::size_t cut = path.find_last_of("\\/");
  folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
  file = cut == std::string::npos ? path : path.substr(cut + 1);
}

// The two fragments and the whole: A is the unmarked atoms, B the marked ones.
const char* const kJobs[] = {"a", "b", "ab"};

void extractionHead(std::vector<std::string>& lines, bool chk) {
  // An earlier run's pio files would be taken for this run's.
  lines.push_back("echo off");
  if (chk) lines.push_back("if exist ab.chk erase ab.chk");
  for (const char* f : {"pio.egn", "pio.lca", "pio.den", "pio.ovl"})
    lines.push_back(std::string("if exist ") + f + "* erase " + f + "*");
}

void renames(std::vector<std::string>& lines, const std::string& suffix) {
  for (const char* f : {"pio.egn", "pio.lca", "pio.den", "pio.ovl"})
    lines.push_back(std::string("rename ") + f + " " + f + suffix);
}

}  // namespace

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  // The batch files run under cmd.exe, which wants CRLF.
  for (const std::string& line : lines) bytes += line + "\r\n";
  model::WriteFileReplacing(path, bytes);
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string_view line : model::SplitLineViews(text)) lines.emplace_back(line);
  return lines;
}

std::string GaussianAtomLine(const std::string& symbol, double x, double y, double z) {
  std::string line = symbolField(symbol);
  for (double v : {x, y, z}) line += " " + leftIn(model::FormatFloatDot("###0.000000", v), 9);
  return line;
}

std::string GamessAtomLine(const std::string& symbol, int element, double x, double y, double z) {
  // GAMESS wants the nuclear charge as a real after the symbol.
  std::string line = symbolField(symbol) + rightIn(std::to_string(element) + ".0", 6);
  for (double v : {x, y, z}) line += rightIn(model::FormatFloatDot("####0.000000", v), 12);
  return line;
}

void WritePIOInputs(Engine engine, const std::string& folder, const std::string& header,
                    const std::vector<PioAtom>& atoms) {
  const bool gaussian = engine == Engine::Gaussian;
  const std::string ext = gaussian ? ".com" : ".inp";
  const std::vector<std::string> head = TextLines(header);
  std::vector<std::string> ab = head, part[2] = {head, head};
  for (int pass = 0; pass < 2; ++pass) {
    for (const PioAtom& atom : atoms) {
      // Pass 0 takes A's atoms, pass 1 B's: the whole lists A's atoms before B's.
      if (atom.inB != (pass == 1)) continue;
      const std::string line =
          gaussian ? GaussianAtomLine(atom.symbol, atom.x, atom.y, atom.z)
                   : GamessAtomLine(atom.symbol, atom.element, atom.x, atom.y, atom.z);
      ab.push_back(line);
      part[pass].push_back(line);
    }
  }
  // Gaussian ends the geometry at a blank line; GAMESS at $END.
  const std::string end = gaussian ? "" : " $END";
  for (auto* lines : {&ab, &part[0], &part[1]}) lines->push_back(end);
  WriteLines(folder + "/a" + ext, part[0]);
  WriteLines(folder + "/b" + ext, part[1]);
  WriteLines(folder + "/ab" + ext, ab);
}

ProgramParts SplitProgram(const std::string& path) {
  ProgramParts p;
  std::string file;
  splitPath(path, p.folder, file);
  const std::size_t dot = file.rfind('.');
  p.name = dot == std::string::npos ? file : file.substr(0, dot);
  return p;
}

std::vector<std::string> GaussianComLines(const std::string& appPath, const ProgramParts& g) {
  (void)appPath;
  const std::string G = bare(g.folder), X = bare(g.name);
  const char* const start[] = {"echo **   a.com  Start **", "echo **   b.com  Start **",
                               "echo **  ab.com  Start **"};
  const char* const end[] = {"echo **    a.com  END  **", "echo **    b.com  END  **",
                             "echo **   ab.com  END  **"};
  const std::string stars = "echo ********************";
  std::vector<std::string> lines = {"echo off"};
  lines.push_back("if exist ab.chk erase ab.chk");
  for (const char* f : {"pio.egn", "pio.lca", "pio.den", "pio.ovl", "fort.7"})
    lines.push_back(std::string("if exist ") + f + "* erase " + f + "*");
  for (int j = 0; j < 3; ++j) {
    const std::string J = kJobs[j];
    if (j > 0) {
      // All three jobs share the header's checkpoint name, so the previous job's is erased first.
      lines.push_back("echo off");
      lines.push_back("erase ab.chk");
    }
    // Gaussian finds its executables through GAUSS_EXEDIR.
    lines.insert(lines.end(), {stars, start[j], stars, "echo on", "set path=" + G,
                               "set GAUSS_EXEDIR=" + G, X + " " + J + ".com " + J + ".log"});
    // Only the whole system's checkpoint is turned into a formatted one.
    if (J == "ab") lines.push_back("\"" + quoted(g.folder) + "\\formchk\" ab.chk");
    // The punch file fort.7 is kept per job, since the next job overwrites it.
    lines.insert(lines.end(), {"rename fort.7 fort.7" + J, "echo off", stars, end[j], stars});
  }
  return lines;
}

// The extraction batch of both engines: the tool answers each output's name in turn, and the
// files of A and B are renamed before the next job's extraction writes its own.
static std::vector<std::string> logExtractionLines(const std::string& appPath, bool gaussian,
                                                   const std::string& extension,
                                                   const std::string& tool) {
  const std::string P = quoted(appPath);
  std::vector<std::string> lines;
  extractionHead(lines, gaussian);
  for (int j = 0; j < 3; ++j) {
    const std::string J = kJobs[j];
    // The tool reads the output's name from standard input.
    lines.push_back("echo " + J + extension + " | \"" + P + tool + "\" > pio_n" + J + ".txt");
    if (j < 2) renames(lines, J);
  }
  return lines;
}

std::vector<std::string> GaussianLogLines(const std::string& appPath) {
  return logExtractionLines(appPath, true, ".log", "hestrani.exe");
}

std::vector<std::string> GaussianFort7LogLines(const std::string& appPath) {
  const std::string P = quoted(appPath);
  std::vector<std::string> lines = {"echo off", "erase ab.chk"};
  for (const char* f : {"pio.egn", "pio.lca", "pio.den", "pio.ovl"})
    lines.push_back(std::string("erase ") + f + "*");
  const char* const capture[] = {"pio_na.txt", "pio_nb.txt", "pio_nab.txt"};
  for (int j = 0; j < 3; ++j) {
    const std::string J = kJobs[j];
    // The tool reads its punch file from fort.7, so each job's copy goes back there first.
    lines.push_back("copy fort.7" + J + " fort.7");
    lines.push_back("\"" + P + "kalvestro.exe\" < pio_" + J + ".txt > " + capture[j]);
    if (j < 2) renames(lines, J);
  }
  return lines;
}

void WriteFort7Answers(const std::string& folder) {
  for (const char* j : kJobs) WriteLines(folder + "/pio_" + j + ".txt", {std::string(j) + ".log"});
}

std::vector<std::string> GamessLogLines(const std::string& appPath) {
  return logExtractionLines(appPath, false, ".out", "elkotar.exe");
}

std::vector<std::string> InpBatchLines(Engine engine, const std::string& appPath, int n) {
  const std::string d = std::to_string(n);
  const char* tool = engine == Engine::Gaussian ? "ilvomark.exe" : "garvenol.exe";
  // Each pairing n (0 to 3) keeps its own copy of the generated pio.inp.
  return {"echo " + d + " | \"" + quoted(appPath) + tool + "\"", "copy pio.inp " + d + "pio.inp"};
}

std::vector<std::string> ExeBatchLines(const std::string& appPath, int n) {
  const std::string d = std::to_string(n);
  return {"copy " + d + "pio.inp pio.inp", "\"" + quoted(appPath) + "ravik.exe\"",
          "copy pio.fraga " + d + "pio.fraga", "copy pio.fragb " + d + "pio.fragb",
          "copy pio.out " + d + "pio.out"};
}

std::vector<std::string> AllBatchLines() {
  std::vector<std::string> lines = {"call pio_del.bat", "call pio_com.bat", "call pio_log.bat"};
  for (const char* kind : {"pio_inp.bat", "pio_exe.bat"})
    for (int n = 0; n <= 3; ++n) lines.push_back("call " + std::to_string(n) + kind);
  return lines;
}

std::vector<std::string> DeleteBatchLines(int flag) {
  if (flag == 0) return {"del quorva_temp.gld"};
  // The chain's own files, by name: a pattern would also take the user's files that match.
  std::vector<std::string> names = {"ab.pun",  "a.out",   "a.log",   "a.pun",  "b.out",
                                    "b.log",   "b.pun",   "ab.chk",  "ab.fch", "fort.7",
                                    "fort.7a", "fort.7b", "fort.7ab"};
  for (const char* f : {"pio.den", "pio.egn", "pio.lca", "pio.ovl"})
    for (const char* suffix : {"", "a", "b"}) names.push_back(std::string(f) + suffix);
  for (const std::string digit : {"", "0", "1", "2", "3"}) {
    names.push_back(digit + "pio.fraga");
    names.push_back(digit + "pio.fragb");
    names.push_back(digit + "pio.out");
  }
  for (const char* f :
       {"pio.log-a", "pio.log-b", "pio.log-ab", "pio.out-a", "pio.out-b", "pio.out-ab", "pio-a.fch",
        "pio-b.fch", "pio-ab.fch", "pio-a.pun", "pio-b.pun", "pio-ab.pun"})
    names.push_back(f);
  for (const char* f :
       {"pio_na.txt", "pio_nb.txt", "pio_nab.txt", "pio_a.txt", "pio_b.txt", "pio_ab.txt",
        "pio_ablog.txt", "pio_abfch.txt", "pio_about.txt", "pio_abpun.txt"})
    names.push_back(f);
  std::vector<std::string> lines = {"echo off"};
  for (const std::string& name : names) lines.push_back("if exist " + name + " del " + name);
  return lines;
}

std::vector<std::string> MoBatchLines(Engine engine, const std::string& appPath, bool second) {
  const std::string P = quoted(appPath);
  std::vector<std::string> lines;
  if (engine == Engine::Gaussian) {
    lines.push_back("\"" + P + "cavomir.exe\" < pio_ablog.txt");
    if (second) lines.push_back("\"" + P + "bresling.exe\" < pio_abfch.txt");
  } else {
    lines.push_back("\"" + P + "dunsabel.exe\"<pio_about.txt");
    if (second) lines.push_back("\"" + P + "fosmundi.exe\"<pio_abpun.txt");
  }
  return lines;
}

GamessLayout GamessLayoutOf(const std::string& programPath) {
  std::string folder, file;
  splitPath(programPath, folder, file);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  // The GAMESS build is told by the files beside the program: ddikick for the csh run script,
  // rungms.bat for the batch one.
  if (model::FileExists(folder + "/ddikick.exe")) return GamessLayout::RunScript;
  if (model::FileExists(folder + "/rungms.bat")) return GamessLayout::RunGms;
  return GamessLayout::WorkingFolder;
}

std::string GamessVersion(const std::string& programPath) {
  std::string folder, file;
  splitPath(programPath, folder, file);
  const std::size_t last = file.rfind('.');
  const std::string stem = last == std::string::npos ? file : file.substr(0, last);
  const std::size_t first = stem.find('.');
  // The version is what lies between the first and last dot of the program's name ("gamess.00.exe"
  // gives "00").
  return first == std::string::npos ? std::string() : stem.substr(first + 1);
}

std::vector<std::string> GamessComLines(const std::string& appPath, const GamessRun& run,
                                        GamessLayout layout) {
  std::string folder, file;
  splitPath(run.program, folder, file);
  const std::string P = quoted(appPath), E = quoted(run.program), D = bare(folder),
                    R = quoted(withoutDrive(folder)), V = bare(GamessVersion(run.program)),
                    W = quoted(run.folder), C = std::to_string(run.cpus),
                    H = "\"" + quoted(run.computer) + "\"", T = "\"" + quoted(run.dateTime) + "\"";
  const std::string stars = "echo ***************************************";
  std::vector<std::string> lines = {"echo off"};
  for (const char* f : {"pio.egn", "pio.lca", "pio.den", "pio.ovl"})
    lines.push_back(std::string("if exist ") + f + "* erase " + f + "*");
  for (const char* job : kJobs) {
    const std::string J = job;
    lines.insert(lines.end(), {"rem ---GAMESS---", "echo off", stars,
                               "echo ***         " + J + ".inp START             ***", stars});
    const std::string endBanner = "echo ***         " + J + ".inp END               ***";
    const std::vector<std::string> closing = {"rem -----------", "echo off", stars, endBanner,
                                              stars};
    if (layout == GamessLayout::RunScript) {
      // cmd's cd does not change drives, so the drive goes first on a line of its own.
      addDrive(lines, folder);
      lines.push_back("if not exist \"" + R + "\\scratch\" mkdir \"" + R + "\\scratch\"");
      lines.push_back("if not exist \"" + R + "\\temp\" mkdir \"" + R + "\\temp\"");
      lines.push_back("cd \"" + R + "\\temp\"");
      lines.push_back("if exist " + J + ".* del " + J + ".*");
      lines.push_back("cd \"" + R + "\\scratch\"");
      lines.push_back("if exist " + J + ".* del " + J + ".*");
      addDrive(lines, folder);
      lines.push_back("cd \"" + R);
      lines.push_back("copy \"" + W + "\\" + J + ".inp\" \"" + D + "\\scratch\\" + J + ".F05\"");
      // The run script reads its input as JOB.F05 from the scratch folder.
      lines.push_back("csh -f runscript.csh " + J + " " + V + " " + C + " " + D + " " + H + " " +
                      T + " > \"" + W + "\\" + J + ".out\"");
      // The punch data leaves as JOB.dat with Unix line ends; the extraction tools want CRLF.
      for (const char* sub : {"temp", "scratch"})
        lines.push_back("if exist \"" + D + "\\" + sub + "\\" + J + ".dat\" \"" + P +
                        "unix2dos\" \"" + D + "\\" + sub + "\\" + J + ".dat\" \"" + W + "\\" + J +
                        ".pun\"");
      lines.push_back("\"" + P + "unix2dos\" \"" + W + "\\" + J + ".out\"");
      addDrive(lines, run.folder);
      lines.push_back("cd \"" + W + "\"");
      lines.insert(lines.end(), closing.begin(), closing.end());
    } else if (layout == GamessLayout::RunGms) {
      addDrive(lines, folder);
      lines.push_back("cd \"" + R + "\"");
      lines.push_back("if exist " + J + ".inp del " + J + ".inp");
      lines.push_back("cd \"" + R + "\\scr\"");
      // rungms leaves the punch data in scr as JOB.dat; an old one would be copied as this run's.
      lines.push_back("if exist " + J + ".dat del " + J + ".dat");
      addDrive(lines, folder);
      lines.push_back("cd \"" + R);
      lines.push_back("copy \"" + W + "\\" + J + ".inp\" \"" + J + ".inp\"");
      lines.push_back("call rungms " + J + ".inp " + V + " " + C + " > \"" + W + "\\" + J +
                      ".out\"");
      lines.push_back("copy scr\\" + J + ".dat \"" + W + "\\" + J + ".pun\"");
      addDrive(lines, run.folder);
      lines.push_back("cd \"" + W + "\"");
      lines.insert(lines.end(), closing.begin(), closing.end());
    } else {
      // A folder per job, since GAMESS writes its work files under fixed names.
      const std::string S = W + "\\" + J + ".inp_temp";
      lines.push_back("if exist \"" + W + "\\" + J + ".out\" del \"" + W + "\\" + J + ".out\"");
      lines.push_back("if exist \"" + W + "\\" + J + ".pun\" del \"" + W + "\\" + J + ".pun\"");
      lines.push_back("if not exist \"" + S + "\" mkdir \"" + S + "\"");
      addDrive(lines, S);
      lines.push_back("cd \"" + withoutDrive(S) + "\"");
      for (const char* f : {"punch", "input", "aoints", "dictnry", "dftgrid"})
        lines.push_back(std::string("if exist ") + f + " del " + f);
      lines.push_back("copy \"" + W + "\\" + J + ".inp\" input");
      lines.push_back("copy \"" + D + "\\basis.lib\" basis.lib /Y");
      lines.push_back("echo on");
      lines.push_back("set path=" + D);
      lines.push_back("\"" + E + "\" > \"" + W + "\\" + J + ".out\"");
      lines.push_back("copy punch ..\\" + J + ".pun /Y");
      addDrive(lines, run.folder);
      lines.insert(lines.end(), closing.begin(), closing.end());
      for (const char* f : {"dictnry", "aoints", "punch", "dftgrid"})
        lines.push_back(std::string("if exist ") + f + " del " + f);
      lines.push_back("cd ..");
    }
  }
  return lines;
}

std::string GamessProgramEntry(const std::string& caption) {
  std::string text = caption, word;
  model::CutToken(text, word);
  if (word == "Start") model::CutToken(text, word);
  return word;
}

std::string FragmentAtomLine(const std::string& symbol, double x, double y, double z) {
  return symbolField(symbol) + rightIn(model::FormatFloatDot("###0.000", x), 8) + " " +
         rightIn(model::FormatFloatDot("###0.000", y), 8) + " " +
         rightIn(model::FormatFloatDot("###0.000", z), 8);
}

std::vector<std::string> FragmentConnectionLines(const PioFragment& fragment) {
  std::vector<std::string> lines;
  const int atoms = static_cast<int>(fragment.atoms.size());
  for (int i = 1; i <= atoms; ++i) {
    std::string line = std::to_string(i);
    int partners = 0;
    // Each pair once (from the lower atom), at most 30 partners a line.
    for (auto b = fragment.bonds.begin(); b != fragment.bonds.end() && partners < 30; ++b) {
      int j = 0;
      if (b->atom1 == i)
        j = b->atom2;
      else if (b->atom2 == i)
        j = b->atom1;
      // Lower-numbered partners were listed on their own line.
      if (j < i) continue;
      line += " " + std::to_string(j);
      ++partners;
    }
    if (partners > 0) lines.push_back(line);
  }
  return lines;
}

namespace {

void addFragment(std::vector<std::string>& lines, const char* name, const PioFragment& f) {
  lines.insert(lines.end(), {std::string("//molecule ") + name, std::string("///title ") + name,
                             "///charge " + f.charge, "///coordinate"});
  for (const PioFragment::Atom& atom : f.atoms)
    lines.push_back(FragmentAtomLine(atom.symbol, atom.x, atom.y, atom.z));
  lines.push_back("///connection");
  const std::vector<std::string> connections = FragmentConnectionLines(f);
  lines.insert(lines.end(), connections.begin(), connections.end());
}

}  // namespace

void WritePIOFragmentFile(const std::string& folder, const std::string& title, const PioFragment& a,
                          const PioFragment& b) {
  std::vector<std::string> lines = {"//title", title};
  addFragment(lines, "A", a);
  addFragment(lines, "B", b);
  lines.insert(lines.end(),
               {"//option weighted Hij", "//parameter",
                "Ti 4 4 1.075 -8.970 4 0.675 -5.440 3 4.553 -10.81 0.42061 1.400 0.78391",
                "Cl 7 3 2.033 -30.00 3 2.033 -15.00"});
  WriteLines(folder + "/dorrick.pio", lines);
}

std::vector<std::string> ReversedLines(const std::vector<std::string>& source,
                                       const std::string& fileName) {
  std::vector<std::string> out;
  int number = 0;
  for (const std::string& line : source) {
    ++number;
    // The first blank line ends the data.
    if (model::Trim(line).empty()) break;
    std::string result, text = line, token;
    for (;;) {
      model::CutToken(text, token);
      if (token.empty()) break;
      double value = 0;
      try {
        value = model::StrToFloatDot(token);
      } catch (const model::ConvertError& e) {
        throw model::ConvertError(fileName + ", line " + std::to_string(number) + ": " + e.what());
      }
      // A wider number keeps all its digits.
      // Zero stays 0 rather than printing as "-0.0000000000".
      const std::string reversed =
          model::FormatFloatDot("####0.0000000000", value == 0 ? 0.0 : -value);
      result += reversed.size() < 16 ? rightIn(reversed, 16) : reversed;
    }
    out.push_back(result);
  }
  return out;
}

std::vector<std::string> ReadLines(const std::string& path) {
  return TextLines(model::ReadFileBytes(path));
}

void fragReverse(const std::string& source, const std::string& target) {
  WriteLines(target, ReversedLines(ReadLines(source), source));
}

}  // namespace pio
