#include "mdtools/bar_setup.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "engines/md/gromacs/gromacs_script.h"
#include "engines/md/gromacs/run_summary.h"
#include "mdtools/free_energy_staging.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/process_routines.h"
#include "model/vector3.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;

std::string num(double value) {
  return model::FloatToStrDot(value);
}

std::string lastElement(const std::string& folder) {
  fs::path p(folder);
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

std::string lambdas(const BarPath& path, double TBarPath::*value) {
  std::string out;
  for (const TBarPath& point : path) out += num(point.*value) + " ";
  return out;
}

}  // namespace

BarPath defaultBarPath() {
  BarPath path;
  // Van der Waals first, then charges: switching charges on an atom without its repulsion
  // would let opposite charges collapse onto each other.
  for (double lj : {0.0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95})
    path.push_back({lj, 0.0});
  for (double cl : {0.0, 0.25, 0.5, 0.75, 1.0}) path.push_back({1.0, cl});
  return path;
}

BarPath debugBarPath() {
  return {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}};
}

std::string InsertLambdaPoint(BarPath& path, double lj, double cl, int& featured) {
  if (!(lj >= 0 && lj <= 1 && cl >= 0 && cl <= 1)) return "ERROR: Out of range [0,1].";
  // Within 1e-4 of an existing state counts as the same state, so a retyped value adds none.
  for (const TBarPath& point : path)
    if (std::fabs(point.lj - lj) < 1e-4 && std::fabs(point.cl - cl) < 1e-4) return "";
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    const TBarPath& a = path[k];
    const TBarPath& b = path[k + 1];
    // The path only ever rises in both lambdas, so a new state must fit between two neighbours.
    if (a.lj <= lj && lj <= b.lj && a.cl <= cl && cl <= b.cl) {
      path.insert(path.begin() + static_cast<std::ptrdiff_t>(k + 1), TBarPath{lj, cl});
      featured = static_cast<int>(k + 1);
      return "";
    }
  }
  return "ERROR: Delete conflicting states before insertion.";
}

void DeleteLambdaPoint(BarPath& path, int i) {
  // The first and last states are the fully decoupled and fully coupled ends; they stay.
  if (i <= 0 || i >= static_cast<int>(path.size()) - 1) return;
  path.erase(path.begin() + i);
}

std::string GetLjLambdas(const BarPath& path) {
  return lambdas(path, &TBarPath::lj);
}
std::string GetCoulLambdas(const BarPath& path) {
  return lambdas(path, &TBarPath::cl);
}

std::vector<std::string> pathGraphLines(const BarPath& path) {
  // Grace escape codes: \+ enlarges, \x switches to the symbol font (lambda), \s subscripts.
  std::vector<std::string> lines = {"#generated from Quorvalen",
                                    "#@ title \"\"",
                                    R"(@ xaxis label "  \n\+\+\+\n i ")",
                                    R"(@ yaxis label "\+\+\+\x l \si\n\n  ")",
                                    "@TYPE xy",
                                    "@ view 0.15 0.15 0.75 0.85",
                                    "@ legend on",
                                    "@ legend box on",
                                    "@ legend loctype view",
                                    "@ legend 0.78, 0.8",
                                    "@ legend length 2",
                                    R"(@ s0 legend "\+\+\+vdW")",
                                    R"(@ s1 legend "\+\+\+Coulomb")"};
  for (std::size_t k = 0; k < path.size(); ++k)
    lines.push_back(std::to_string(k) + " " + num(path[k].lj) + " " + num(path[k].cl));
  return lines;
}

std::string pathGraphCommand(int points, int width, int height) {
  // -world spans the states along x and both lambdas in [0, 1] up; -fixed sets the PNG's size in
  // pixels.
  return "rm -f FreeEnergy/xj_bar_path.png;gracebat -nxy FreeEnergy/xj_bar_path.xvg -hdevice PNG "
         "-printfile FreeEnergy/xj_bar_path.png -world 0 0 " +
         std::to_string(points - 1) + " 1 -fixed " + std::to_string(width) + " " +
         std::to_string(height);
}

bool IsGromacsRunFolder(const std::string& folder) {
  std::error_code ec;
  // grompp leaves mdout.mdp and the run setup writes gmx_tmp.top: a folder holding both has had a
  // GROMACS run.
  return fs::is_regular_file(fs::path(folder) / "mdout.mdp", ec) &&
         fs::is_regular_file(fs::path(folder) / "gmx_tmp.top", ec);
}

std::string runDisplayName(const std::string& folder) {
  std::string name = lastElement(folder);
  // Shortened to fit the list's fixed-width column; the run number at the end stays visible.
  if (name.size() > 20) return name.substr(0, 7) + "..." + name.substr(name.size() - 10);
  name.resize(20, ' ');
  return name;
}

RunSummary GetReferenceRunSummary(const std::string& folder) {
  RunSummary result;
  std::map<std::string, std::string> dict;
  try {
    dict = gromacs::GetGromacsRunSummaryDict(folder, result.messages);
  } catch (const std::invalid_argument& e) {
    result.messages.push_back(std::string("ERROR: cannot obtain summary from ") + folder + "\r\n" +
                              e.what());
    result.line = "#### ERROR ####";
    return result;
  }
  const std::pair<const char*, const char*> keys[] = {
      {"temperature", "ERROR: (temp)    cannot obtain summary from "},
      {"pressure", "ERROR: (press)   cannot obtain summary from "},
      {"simulation time", "ERROR: (simtime) cannot obtain summary from "},
      {"number of species", "ERROR: (species) cannot obtain summary from "}};
  for (const auto& [key, message] : keys)
    if (!dict.count(key)) result.messages.push_back(message + folder);
  if (!dict.count("ensemble")) {
    result.messages.push_back("ERROR: cannot obtain summary from " + folder);
    result.line = "#### ERROR ####";
    return result;
  }
  result.line = runDisplayName(folder);
  for (const auto& entry : keys) {
    const auto it = dict.find(entry.first);
    result.line += "\t" + (it == dict.end() ? std::string() : it->second);
  }
  return result;
}

std::vector<std::string> findReferenceRuns(const std::string& searchFolder,
                                           const std::string& base) {
  const std::string stem = base + "_gmx_tmp";
  long long largest = -1;
  std::error_code ec;
  for (fs::directory_iterator it(searchFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory(ec)) continue;
    const std::string name = it->path().filename().string();
    std::size_t digits = name.size();
    // Earlier runs were kept aside as "<base>_gmx_tmp1", "2", ...; the unnumbered one is the
    // latest.
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    if (digits < stem.size() || name.compare(digits - stem.size(), stem.size(), stem) != 0)
      continue;
    // Names of a few digits only: longer ones are no run number of the front end.
    const std::string number = name.substr(digits);
    if (number.size() > 6) continue;
    largest = std::max(largest, number.empty() ? 0LL : model::StrToInt(number));
  }
  std::vector<std::string> runs;
  // Oldest numbered runs first, the unnumbered (latest) last: each run starts from the one before.
  for (long long k = 1; k <= largest; ++k) {
    const std::string folder = (fs::path(searchFolder) / (stem + std::to_string(k))).string();
    if (IsGromacsRunFolder(folder)) runs.push_back(folder);
  }
  if (largest >= 0) runs.push_back((fs::path(searchFolder) / stem).string());
  return runs;
}

std::vector<std::string> barScriptLines(int jobId, const BarPath& path,
                                        const std::vector<std::string>& runs,
                                        const BarScriptOptions& options) {
  const std::string job = std::to_string(jobId);
  const std::string n = std::to_string(path.size());
  const std::string r = std::to_string(runs.size());
  std::vector<std::string> lines = {"#!/bin/bash"};
  for (const std::string& line :
       gromacs::GetRemoteScriptHeader(options.mode, options.procs, options.threads))
    lines.push_back(line);
  // An array keeps each run folder one word whatever its name holds.
  lines.push_back("dirs=()");
  for (const std::string& run : runs)
    lines.push_back(
        "dirs+=(" +
        model::WinPathToCygwin(options.mode != 0 ? lastElement(run) : run, options.cygwinRoot) +
        ")");
  const std::string scripts =
      options.mode != 0 ? std::string("..")
                        : model::WinPathToCygwin(options.freeEnergyDir, options.cygwinRoot);
  // Every run after the first starts from the structure the previous run ended with.
  // couple-lambda0 = none and couple-lambda1 = vdw-q: state 0 is the decoupled molecule.
  // Each lambda state works in copies of the run folders named with its number, so the states can
  // run side by side.
  // calc_lambda_neighbors = 1 gives dH/dl the energy differences to the neighbouring states, which
  // is what gmx bar needs; couple-intramol = no keeps the molecule's own non-bonded interactions at
  // full strength in every state. editmdp.py writes the run's mdp with fe.mdp's keys set over it.
  const std::vector<std::string> body = {
      "LASTGRO=gmx_tmp_grompp.gro",
      "cnt=1",
      "export PYTHONPATH=${PYTHONPATH}:${PWD}",
      "for dir in \"${dirs[@]}\"; do",
      "  echo \"#[BAR] lambda: " + std::to_string(jobId + 1) + " / " + n + "\"",
      "  echo \"#[BAR] run: \" $cnt \" / " + r + "\"",
      "  newdir=\"$(basename \"${dir}\")_" + job + "\"",
      "  mkdir \"$newdir\"",
      "  cp -r \"${dir}/gmx_tmp.itp\" \"${newdir}/\"",
      "  cp -r \"${dir}/gmx_tmp.top\" \"${newdir}/\"",
      "  cp -r \"${dir}/gmx_tmp.mdp\" \"${newdir}/\"",
      "  cp -r \"${dir}/gmx_tmp_grompp.gro\" \"${newdir}/\"",
      "  cd \"$newdir\"",
      "  if [ $cnt -ne 1 ]; then",
      "    echo \"copying\"",
      "    cp \"$LASTGRO\" gmx_tmp_grompp.gro",
      "  fi ",
      "  cat << EOF > fe.mdp",
      "free-energy = yes;",
      "couple-moltype = GMX_TMP;",
      "init_lambda_state = " + job + ";",
      "calc_lambda_neighbors = 1",
      "sc-power = 1;",
      "sc-sigma = 0.3;",
      "sc-alpha = 1.0;",
      "couple-intramol = no",
      "couple-lambda1 = vdw-q",
      "couple-lambda0 = none",
      "nstdhdl = 10;",
      "vdw_lambdas = " + GetLjLambdas(path) + ";",
      "coul_lambdas = " + GetCoulLambdas(path) + ";",
      "EOF",
      "  python3 -u " + scripts + "/editmdp.py --temp gmx_tmp.mdp -w fe.mdp -o new.mdp || exit 1"};
  lines.insert(lines.end(), body.begin(), body.end());
  // A debug run keeps every setting but runs 100 steps.
  if (options.debug)
    lines.insert(lines.end(), {"  grep -v \"^ *nsteps *[=:]\" new.mdp > new.mdp.2",
                               "  echo \"nsteps = 100;\" >> new.mdp.2", "  mv new.mdp new.mdp.bak",
                               "  cp new.mdp.2 new.mdp"});
  // Only the last run's dH/dl is kept: the earlier runs equilibrate the state.
  // LASTGRO hands this run's end structure on, as a path relative to the next run's folder.
  const std::vector<std::string> tail = {
      "  echo \"#[BAR] grompp\"",
      "  gmx grompp -maxwarn 1 -f new.mdp -c gmx_tmp_grompp.gro -p gmx_tmp.top -o "
      "gmx_tmp_mdrun.tpr 2>&1 || exit 1",
      "  echo \"#[BAR] mdrun\"",
      "  gmx" + options.exeSuffix + " mdrun -deffnm gmx_tmp_mdrun " + options.optMdrun + " -nt " +
          std::to_string(options.threads) + " 2>&1 || exit 1",
      "  echo \"#[BAR] postprocessing...\"",
      "  LASTGRO=\"../${newdir}/gmx_tmp_mdrun.gro\"",
      "  if [ $cnt -eq " + r + " ]; then",
      "    cp gmx_tmp_mdrun.xvg ../dhdl_" + job + ".xvg",
      "  fi ",
      "  cd ../",
      "  cnt=`expr $cnt + 1`",
      "  echo \"#[BAR] done.\"",
      "done"};
  lines.insert(lines.end(), tail.begin(), tail.end());
  return lines;
}

std::vector<std::string> barInfoLines(const BarPath& path) {
  std::vector<std::string> lines = {"number of calculations: " + std::to_string(path.size()),
                                    "Idx, LJ, Coulomb"};
  for (std::size_t k = 0; k < path.size(); ++k)
    lines.push_back(
        model::FormatDot("%d: %.2f %.2f", {static_cast<int>(k), path[k].lj, path[k].cl}));
  return lines;
}

int readBarInfoCount(const std::string& file) {
  const std::string text = model::ReadFileBytes(file);
  const std::vector<std::string_view> lines = model::SplitLineViews(text);
  const std::string first = lines.empty() ? std::string() : std::string(lines.front());
  // The first line reads "number of calculations: N".
  const std::size_t colon = first.rfind(':');
  if (colon == std::string::npos) return 0;
  const std::string count = first.substr(colon + 1);
  int n = 0;
  if (!model::TryStrToInt(count, n))
    throw model::ParseError::expected(file, 1, "the number of calculations", "\"" + count + "\"");
  return n;
}

std::vector<std::string> barSftpPutLines(const std::string& freeEnergyDir,
                                         const std::vector<std::string>& runs) {
  std::vector<std::string> lines = {
      psftpLine("put", {(fs::path(freeEnergyDir) / "rsutil.py").string()}),
      psftpLine("put", {(fs::path(freeEnergyDir) / "editmdp.py").string()})};
  for (const std::string& run : runs) {
    const std::string name = lastElement(run);
    lines.push_back(psftpLine("mkdir", {name}));
    lines.push_back(psftpLine("cd", {name}));
    // The four files each lambda state copies from a run folder.
    for (const char* file : {"gmx_tmp.itp", "gmx_tmp.top", "gmx_tmp.mdp", "gmx_tmp_grompp.gro"})
      lines.push_back(psftpLine("put", {(fs::path(run) / file).string()}));
    lines.push_back("cd ..");
  }
  return lines;
}

std::vector<std::string> barSftpGetLines(const std::string& stagingFolder) {
  return {psftpLine("lcd", {stagingFolder}), "mget dhdl_*.xvg"};
}

std::optional<RestraintAtoms> pickRestraintAtoms(const model::MoleculeStore& s) {
  const auto at = [&s](int i) {
    return model::TVector3{s.AtomCoord[1][i], s.AtomCoord[2][i], s.AtomCoord[3][i]};
  };
  std::vector<int> ligand;
  // Kind 9 atoms outside the water are the ligand; hydrogens move too much to anchor a restraint.
  for (int i = 1; i <= s.AtomCount; ++i)
    if (s.AtomBackbone[i] == 9 && s.AtomFlagText[2][i] != "SOL" && s.AtomElement[i] != 1)
      ligand.push_back(i);
  if (ligand.size() < 3) return std::nullopt;
  RestraintAtoms r;
  double best = 0;
  // The two atoms farthest apart, then the one farthest off their line, span the ligand well.
  for (std::size_t i = 0; i < ligand.size(); ++i)
    for (std::size_t j = i + 1; j < ligand.size(); ++j) {
      const double d = (at(ligand[j]) - at(ligand[i])).Norm2();
      if (d > best) {
        best = d;
        r.a1 = ligand[i];
        r.a2 = ligand[j];
      }
    }
  if (r.a1 == 0) return std::nullopt;  // every ligand atom at one place
  const model::TVector3 v = at(r.a2) - at(r.a1);
  best = -1;
  for (int c : ligand) {
    if (c == r.a1 || c == r.a2) continue;
    const double d = model::TVector3::OuterProd(v, at(c) - at(r.a1)).Norm() / v.Norm();
    if (d > best) {
      best = d;
      r.a3 = c;
    }
  }
  best = 100000;
  // The nearest backbone atom of the receptor to the first anchor completes the restraint.
  for (int i = 1; i <= s.AtomCount; ++i) {
    if (s.AtomBackbone[i] < 1 || s.AtomBackbone[i] > 3) continue;
    const double d = (at(i) - at(r.a1)).Norm2();
    if (d < best) {
      best = d;
      r.p = i;
    }
  }
  if (r.p == 0) return std::nullopt;
  return r;
}

}  // namespace mdtools
