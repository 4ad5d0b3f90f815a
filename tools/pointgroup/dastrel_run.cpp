#include "tools/pointgroup/dastrel_run.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "tools/pointgroup/text_routines.h"

namespace pointgroup {
namespace {

constexpr const char* kLineEnd = "\r\n";

std::string number(double value) {
  const int decimals = PointGroupAnalysis::kDecimals;
  return FormatFixed(decimals, RoundAway(value, decimals));
}

std::string numbers(const Point& p) {
  return number(p.x) + " " + number(p.y) + " " + number(p.z);
}

// A folder opens as a stream on Linux and then reads as nothing; it is no file to read.
bool openForReading(std::ifstream& file, const std::string& name) {
  std::error_code ignored;
  if (std::filesystem::is_directory(name, ignored)) return false;
  file.open(name, std::ios::binary);
  return file.is_open();
}

// The path of a path line: the whole line without its surrounding blanks, so that a program
// folder whose name holds a blank is still found.
std::string pathOfLine(const std::string& line) {
  const char* blanks = " \t\v\r\n";
  const std::size_t first = line.find_first_not_of(blanks);
  const std::size_t last = line.find_last_not_of(blanks);
  return line.substr(first, last - first + 1);
}

}  // namespace

DastrelRun::DastrelRun(std::ostream& out, std::ostream& err)
    : m_out(out), m_err(err), m_analysis(&out) {}

bool DastrelRun::StartRun(const std::string& inputName, const std::string& outputName) {
  m_outputName = outputName;
  return ReadInput(inputName);
}

bool DastrelRun::LoadElementFile(const std::string& name) {
  m_out << name << '\n';
  m_out.flush();
  std::ifstream file;
  if (!openForReading(file, name)) return false;
  ElementTable table;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> fields = lineFields(line);
    // Element lines have six or seven fields and the settings line eleven; a line of four
    // or five fields has no weight and is none of them.
    if (fields.size() < 6) continue;
    table.add(ParseInteger(fields[0]), fields[1], ParseReal(fields[5]));
  }
  if (file.bad()) return false;
  m_analysis.elements() = std::move(table);
  return true;
}

bool DastrelRun::ReadInput(const std::string& inputName) {
  std::ifstream file;
  if (!openForReading(file, inputName)) return false;
  bool accuracyDue = false;
  bool pathDue = false;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> fields = lineFields(line);
    if (fields.empty()) continue;
    if (fields[0] == "#") {
      if (fields.size() == 1) continue;
      if (fields[1] == "Accuracy") {
        accuracyDue = true;
        continue;
      }
      if (fields[1] == "Path") {
        pathDue = true;
        continue;
      }
    }
    if (accuracyDue) {
      m_accuracy = ParseReal(fields[0]);
      accuracyDue = false;
      continue;
    }
    if (pathDue) {
      const std::string path = pathOfLine(line);
      if (!LoadElementFile(path)) {
        writeErrorOutput("There is no " + path);
        return false;
      }
      m_elementFileLoaded = true;
      pathDue = false;
      continue;
    }
    // An atom line needs a symbol and three coordinates; quorvalen never writes fewer, and
    // a guessed position would give a wrong group.
    if (fields.size() < 4) continue;
    if (!m_elementFileLoaded) {
      if (!LoadElementFile("atoms.xjx")) {
        writeErrorOutput("There is no atoms.xjx in current directory.");
        return false;
      }
      m_elementFileLoaded = true;
    }
    SymAtom atom;
    atom.element = FindElementIndex(fields[0], m_analysis.elements());
    atom.position = {ParseReal(fields[1]), ParseReal(fields[2]), ParseReal(fields[3])};
    m_analysis.atoms().push_back(atom);
  }
  return !file.bad();
}

std::string DastrelRun::WriteResult() {
  const PointGroupAnalysis& a = m_analysis;
  const std::string symbol = m_analysis.NamePointGroup();
  std::string text =
      std::string("# Schoenflies notation") + kLineEnd + symbol + kLineEnd + kLineEnd;
  text += std::string("# Cartesian Coordinates") + kLineEnd;
  const std::vector<SymAtom>& atoms = symbol == "C1" ? a.inputAtoms() : a.atoms();
  for (const SymAtom& atom : atoms)
    text += ElementLabel(atom.element, a.elements()) + " " + numbers(atom.position) + kLineEnd;
  text += kLineEnd;
  if (a.hasInversion())
    text += std::string("# i (Position)") + kLineEnd + numbers(a.weightedCentre()) + kLineEnd +
            kLineEnd;
  auto axisSection = [&text](const char* heading, const std::vector<Point>& axes,
                             const std::vector<int>& orders) {
    if (axes.empty()) return;
    text += std::string(heading) + kLineEnd;
    for (std::size_t i = 0; i < axes.size(); ++i)
      text += FormatInteger(orders[i]) + " " + numbers(axes[i]) + kLineEnd;
    text += kLineEnd;
  };
  axisSection("# Cn (n, Axis) ", a.properAxes(), a.properOrders());
  axisSection("# Sn (n, Axis)", a.improperAxes(), a.improperOrders());
  if (!a.mirrorNormals().empty()) {
    text += std::string("# Mirror (Type, Normal Vector)") + kLineEnd;
    for (std::size_t i = 0; i < a.mirrorNormals().size(); ++i)
      text += a.mirrorTypes()[i] + " " + numbers(a.mirrorNormals()[i]) + kLineEnd;
    text += kLineEnd;
  }
  return text;
}

int DastrelRun::RunAndSave() {
  m_analysis.Analyse();
  const std::string text = WriteResult();
  return writeOutput(text + kLineEnd) ? 0 : 1;
}

bool DastrelRun::writeOutput(const std::string& text) {
  // The window reads the result as soon as the program ends; a half-written file must
  // never stand under the result's name.
  const std::string temporary = m_outputName + ".tmp" + std::to_string(::getpid());
  std::string reason;
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) reason = std::strerror(errno);
    file << text;
    file.close();
    if (reason.empty() && file.fail()) reason = std::strerror(errno);
  }
  if (reason.empty() && std::rename(temporary.c_str(), m_outputName.c_str()) == 0) return true;
  if (reason.empty()) reason = std::strerror(errno);
  std::remove(temporary.c_str());
  m_err << "error: " << m_outputName << ": cannot write the result: " << reason << '\n';
  return false;
}

void DastrelRun::writeErrorOutput(const std::string& line) {
  (void)writeOutput("# Error" + std::string(kLineEnd) + line + kLineEnd);
}

int runDastrel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) return 1;
  if (!PathExists(args[0])) return 1;
  DastrelRun run(out, err);
  if (!run.StartRun(args[0], args[1])) return 1;
  return run.RunAndSave();
}

}  // namespace pointgroup
