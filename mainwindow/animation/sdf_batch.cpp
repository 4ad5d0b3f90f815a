#include "mainwindow/animation/sdf_batch.h"

#include <cctype>
#include <vector>

#include "engines/qm/mopac/mopac_run.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_molecules.h"
#include "model/text_routines.h"
#include "model/text_tokens.h"
#include "model/undo_redo.h"
#include "model/zmatrix.h"
#include "platform/batch_name.h"

namespace animation {

namespace {

bool isStemCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
}

std::string number(double value) {
  // The check list is read by people: the distance takes the desktop's decimal sign.
  return model::ToLocaleDecimal(model::FloatToStrDot(value));
}

}  // namespace

std::string SdfRecordStem(const std::string& label) {
  std::string rest = label, token;
  model::CutToken(rest, token);
  std::string stem = token + "-";
  if (rest.find("<idnumber>") != std::string::npos || rest.find("<no>") != std::string::npos) {
    std::string piece;
    model::CutTokenBy(rest, piece, ";");
    model::CutTokenBy(rest, piece, "<");
    stem += model::Trim(piece);
  }
  for (char& c : stem)
    if (!isStemCharacter(c)) c = '_';
  return stem;
}

int CountCloseContacts(const CheckReport& report) {
  model::MoleculeStore& s = model::Store();
  int heavy = 0;
  while (heavy < s.AtomCount && s.AtomSymbol[heavy + 1] != "H") ++heavy;
  int found = 0;
  for (int i = 1; i <= heavy; ++i)
    for (int j = i + 1; j <= heavy; ++j) {
      // A bond may be stored either way round.
      if (model::FindBond(i, j) != 0 || model::FindBond(j, i) != 0) continue;
      const double d = model::Distance3D(1, i, j);
      if (d >= 1.6) continue;
      ++found;
      if (report)
        report("*** " + s.AtomSymbol[i] + std::to_string(i) + "-" + s.AtomSymbol[j] +
               std::to_string(j) + " " + number(d));
    }
  return found;
}

KeptMolecule KeepLargestMolecule(const CheckReport& report) {
  model::MoleculeStore& s = model::Store();
  model::SplitIntoMolecules();
  if (s.nmols <= 1) return {s.AtomCount, {}};
  if (report) report(std::to_string(s.nmols) + " molecules");
  KeptMolecule kept;
  // The cut can be undone, and the molecule counts as changed.
  try {
    model::PushUndo(0);
  } catch (const model::UndoError& e) {
    kept.undoFailure = e.what();
  }
  s.MoleculeChanged = 1;
  std::vector<int> size(static_cast<std::size_t>(s.nmols) + 1, 0);
  for (int i = 1; i <= s.AtomCount; ++i) ++size[static_cast<std::size_t>(s.AtomMolecule[i])];
  int largest = 1;
  for (int m = 2; m <= s.nmols; ++m)
    if (size[static_cast<std::size_t>(m)] > size[static_cast<std::size_t>(largest)]) largest = m;
  // Old atom number to new, 0 for the atoms dropped.
  std::vector<int> map(static_cast<std::size_t>(s.AtomCount) + 1, 0);
  int next = 0;
  for (int i = 1; i <= s.AtomCount; ++i)
    if (s.AtomMolecule[i] == largest) map[static_cast<std::size_t>(i)] = ++next;
  model::compactAtoms(map);
  // The Cartesian copy and the Z-matrix follow the smaller molecule.
  model::StoreCartesianCopy();
  model::CenterMolecule(0);
  model::Redraw();
  model::RegenerateZmatrix();
  if (model::hooks().selectAtom) model::hooks().selectAtom(s.AtomCount);
  kept.atoms = s.AtomCount;
  return kept;
}

std::string CheckListHead(const std::string& source) {
  return "--- SDF Checklist " + source + " --- Quorvalen";
}

std::string CallMopacHead(const std::string& mopacChoice) {
  const std::string program = mopacChoice == "1"   ? model::MopacPath1
                              : mopacChoice == "2" ? model::MopacPath2
                              : mopacChoice == "3" ? model::MopacPath3
                                                   : std::string();
  // The path goes through the batch quoting (the stem too, below), so no character of a path
  // or a record's label can change what the batch line does.
  platform::refuseBatchPath(program);
  return "set prog=\"" + platform::batchName(program, platform::BatchQuoting::Quoted) + "\"";
}

std::string CallMopacLine(const std::string& stem) {
  return "call xj_mopac.bat %prog% " + platform::batchName(stem, platform::BatchQuoting::Unquoted);
}

std::string XjMopacBat(const std::string& appPath) {
  platform::refuseBatchPath(appPath);
  const std::string rm1 = "copy \"" + platform::batchName(appPath, platform::BatchQuoting::Quoted) +
                          "rm1_0.rm1\" rm1.rm1 /Y";
  // %1 is the MOPAC program, %2 the record's stem. The run happens in the sub-folder, so an
  // earlier run's files there go first; older MOPACs read their input as for005.
  std::vector<std::string> lines = qm::mopac::mopacBatchHead("xj_mopac");
  for (const char* line :
       {"if exist %2.* del %2.*", "copy ..\\%2.dat for005", "copy ..\\%2.dat %2.dat"})
    lines.emplace_back(line);
  lines.push_back(rm1);
  // Results of an earlier run beside the input go first, so a failed run leaves none that look
  // current.
  for (const char* line :
       {"if exist ..\\%2.arc del ..\\%2.arc", "if exist ..\\%2.out del ..\\%2.out", "%1 %2"})
    lines.emplace_back(line);
  for (std::string& line : qm::mopac::mopacCopyBackLines("%2")) lines.push_back(std::move(line));
  // The results go back beside the input.
  for (const char* ext : {"arc", "out", "gpt", "mgf", "esp", "syb", "brz"})
    lines.push_back(std::string("if exist %2.") + ext + " move %2." + ext + " ..\\%2." + ext);
  lines.emplace_back("if exist ump move ump ..\\%2.ump");
  lines.emplace_back("if exist %2.ump move %2.ump ..\\%2.ump");
  lines.emplace_back("if exist %2.aux move %2.aux ..\\%2.aux");
  lines.emplace_back("cd ..");
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

LigandFixedPart FixedPartOfMainMolecule() {
  const model::MoleculeStore& s = model::Store();
  LigandFixedPart fixed;
  for (int i = 1; i <= s.AtomCount; ++i) {
    fixed.ATOM0.push_back(s.AtomSymbol[i]);
    fixed.XYZ0.push_back({static_cast<float>(s.AtomCoord[1][i]),
                          static_cast<float>(s.AtomCoord[2][i]),
                          static_cast<float>(s.AtomCoord[3][i])});
  }
  return fixed;
}

std::string LigandFmoInput(const std::string& keywordText, const LigandFixedPart& fixed) {
  const model::MoleculeStore& s = model::Store();
  const int natm0 = fixed.natm0();
  std::string out;
  bool indat = false;
  int copied = 0;
  std::string rest = keywordText, line;
  // A keyword text without its $fmoxyz line stops after 800 lines.
  while (!rest.empty() && copied < 800) {
    model::CutLine(rest, line);
    ++copied;
    const std::string trimmed = model::LowerCase(model::Trim(line));
    // GAMESS reads "a -b 0" as the atoms a to b, one fragment: the record's atoms join the list
    // as the last fragment, before the group's $end.
    if (indat && trimmed == "$end") {
      out += std::string(11, ' ') + model::AlignRight(std::to_string(natm0 + 1), 6) + " " +
             model::AlignRight(std::to_string(-(natm0 + s.AtomCount)), 6) + "      0\r\n";
      indat = false;
    }
    out += line + "\r\n";
    if (trimmed.find("indat(") != std::string::npos) indat = true;
    // The atoms follow: the fixed part's, then the record's, numbered on from them.
    if (trimmed == "$fmoxyz") break;
  }
  const auto atomLine = [&](int number, const std::string& symbol, double x, double y, double z) {
    std::string text =
        model::AlignRight(std::to_string(number), 6) + "    " + model::AlignLeft(symbol, 2);
    for (double v : {x, y, z})
      text += model::AlignRight(model::FormatFloatDot("####0.000000", v), 12);
    return text + "\r\n";
  };
  for (int i = 0; i < natm0; ++i)
    out += atomLine(
        i + 1, fixed.ATOM0[static_cast<std::size_t>(i)], fixed.XYZ0[static_cast<std::size_t>(i)][0],
        fixed.XYZ0[static_cast<std::size_t>(i)][1], fixed.XYZ0[static_cast<std::size_t>(i)][2]);
  for (int i = 1; i <= s.AtomCount; ++i)
    out += atomLine(natm0 + i, s.AtomSymbol[i], s.AtomCoord[1][i], s.AtomCoord[2][i],
                    s.AtomCoord[3][i]);
  return out + " $END\r\n";
}

}  // namespace animation
