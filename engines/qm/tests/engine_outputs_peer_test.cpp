// Our engine-output readers against cclib on real outputs of many engine versions (the shared
// corpus beside the source tree) and on the open-shell and charged runs made here: every file
// is read without an exception, and what our reader takes from it agrees with cclib's reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "analysis/orbitals/fchk_reader.h"
#include "engines/qm/cndos/cndos_input.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess/gamess_import.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "engines/qm/gamess/gamess_listing.h"
#include "engines/qm/gaussian/gaussian_animation.h"
#include "engines/qm/gaussian/gaussian_log.h"
#include "engines/qm/hooks.h"
#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/nwchem/nwchem_output.h"
#include "engines/qm/output_import.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/spin_state.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A reading as named field -> values, in cclib's units and counting: coordinates (the last
// geometry) in Å, "ngeom" the count of geometries, dipole in Debye, orbital energies in
// hartree, "homos" 0-based.
using Values = std::map<std::string, std::vector<double>>;

enum class Reader { GaussianLog, Fchk, GamessListing, GamessPunch, NWChem, MopacArchive };

struct Case {
  constexpr Case(const char* file_, Reader reader_, const char* reference_ = nullptr,
                 const char* fields_ = nullptr, const char* skip_ = nullptr,
                 const char* why_ = nullptr)
      : file(file_),
        reader(reader_),
        reference(reference_),
        fields(fields_),
        skip(skip_),
        why(why_) {}
  const char* file;  // below the corpus folder, or "data:" + a name in tests/data
  Reader reader;
  const char* reference;  // the file cclib reads, when not the same one
  const char* fields;     // what must be compared besides the rest both read; nullptr: the reader's
  const char* skip;       // fields left out of the comparison, the reason in `why`
  const char* why;
};

// What each reader must agree on with cclib in every file.
const char* requiredFields(Reader reader) {
  switch (reader) {
    case Reader::GaussianLog:
      return "natom coords alpha homos charge mult";
    case Reader::Fchk:
      return "natom distances alpha homos charge mult energy";
    case Reader::GamessListing:
      return "natom coords mulliken lowdin dipole alpha homos charge mult";
    case Reader::NWChem:
      return "natom coords alpha homos charge mult";
    case Reader::MopacArchive:
      return "natom coords charge mult";
    case Reader::GamessPunch:
      break;
  }
  return "";
}

// Runs whose charges the SCF module prints ("Mulliken analysis of the total density"): HF and
// the correlated methods on it.
constexpr const char* kScfModuleFields = "natom coords alpha homos charge mult mulliken";

// Debian's cclib has no reader of formatted checkpoints: each is compared with its reading of
// the same job's log. It reads no GAMESS punch file either: those are only read here. A MOPAC
// archive is read with the listing beside it, whose geometry cclib gives.
// clang-format off
const Case kCases[] = {
    {"FChk/basicGaussian09/CO_TD_delta.fchk", Reader::Fchk, "Gaussian/basicGaussian09/CO_TD_delta.log"},
    {"FChk/basicGaussian09/C_bigbasis.fchk", Reader::Fchk, "Gaussian/basicGaussian09/C_bigbasis.out"},
    {"FChk/basicGaussian09/Mo4OCl4-sp.fchk", Reader::Fchk, "Gaussian/basicGaussian09/Mo4OCl4-sp.log"},
    {"FChk/basicGaussian09/Trp_polar.fchk", Reader::Fchk, "Gaussian/basicGaussian09/Trp_polar.log"},
    {"FChk/basicGaussian09/dvb_gopt.fchk", Reader::Fchk, "Gaussian/basicGaussian09/dvb_gopt.out"},
    {"FChk/basicGaussian09/dvb_ir.fchk", Reader::Fchk, "Gaussian/basicGaussian09/dvb_ir.out"},
    {"FChk/basicGaussian09/dvb_raman.fchk", Reader::Fchk, "Gaussian/basicGaussian09/dvb_raman.out"},
    {"FChk/basicGaussian09/dvb_scan.fchk", Reader::Fchk, "", nullptr, nullptr, "read only: the corpus holds no log of this scan (dvb_scan_relaxed is another job)"},
    {"FChk/basicGaussian09/dvb_sp.fchk", Reader::Fchk, "Gaussian/basicGaussian09/dvb_sp.out"},
    {"FChk/basicGaussian09/dvb_td.fchk", Reader::Fchk, "Gaussian/basicGaussian09/dvb_td.out"},
    {"FChk/basicGaussian09/dvb_un_sp.fchk", Reader::Fchk, "Gaussian/basicGaussian09/dvb_un_sp.log"},
    {"FChk/basicGaussian09/dvb_un_sp_b.fchk", Reader::Fchk, "Gaussian/basicGaussian09/dvb_un_sp_b.log"},
    {"FChk/basicGaussian09/water_ccd.fchk", Reader::Fchk, "Gaussian/basicGaussian09/water_ccd.log"},
    {"FChk/basicGaussian09/water_ccsd.fchk", Reader::Fchk, "Gaussian/basicGaussian09/water_ccsd.log"},
    {"FChk/basicGaussian09/water_ccsdt.fchk", Reader::Fchk, "Gaussian/basicGaussian09/water_ccsdt.log"},
    {"FChk/basicGaussian09/water_cis.fchk", Reader::Fchk, "Gaussian/basicGaussian09/water_cis.log", "natom distances homos", nullptr, "the log prints natural orbitals, no energies"},
    {"FChk/basicGaussian09/water_cisd.fchk", Reader::Fchk, "Gaussian/basicGaussian09/water_cisd.log"},
    {"FChk/basicGaussian09/water_mp2.fchk", Reader::Fchk, "Gaussian/basicGaussian09/water_mp2.log", "natom distances homos", nullptr, "the log prints natural orbitals, no energies"},
    {"FChk/basicGaussian09/water_mp3.fchk", Reader::Fchk, "Gaussian/basicGaussian09/water_mp3.log", "natom distances homos", nullptr, "the log prints natural orbitals, no energies"},
    {"FChk/basicGaussian09/water_mp4.fchk", Reader::Fchk, "Gaussian/basicGaussian09/water_mp4.log"},
    {"FChk/basicGaussian09/water_mp4sdq.fchk", Reader::Fchk, "Gaussian/basicGaussian09/water_mp4sdq.log", "natom distances homos", nullptr, "the log prints natural orbitals, no energies"},
    {"FChk/basicGaussian09/water_mp5.fchk", Reader::Fchk, "Gaussian/basicGaussian09/water_mp5.log"},
    {"GAMESS/basicFirefly8.0/C_bigbasis.out", Reader::GamessListing},
    {"GAMESS/basicFirefly8.0/dvb_gopt_a.out", Reader::GamessListing},
    {"GAMESS/basicFirefly8.0/dvb_ir.out", Reader::GamessListing, nullptr, "natom coords mulliken lowdin dipole freq ir alpha homos"},
    {"GAMESS/basicFirefly8.0/dvb_raman.out", Reader::GamessListing, nullptr, "natom coords mulliken lowdin dipole freq ir alpha homos"},
    {"GAMESS/basicFirefly8.0/dvb_sp.out", Reader::GamessListing},
    {"GAMESS/basicFirefly8.0/dvb_td.out", Reader::GamessListing},
    {"GAMESS/basicFirefly8.0/dvb_td_trplet.out", Reader::GamessListing},
    {"GAMESS/basicFirefly8.0/dvb_un_sp.out", Reader::GamessListing},
    {"GAMESS/basicFirefly8.0/water_mp2.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/C_bigbasis.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/MoOCl4-sp.out", Reader::GamessListing, nullptr, nullptr, "homos", "core potentials: the listing occupies 26 orbitals once the core electrons are removed, cclib keeps the all-electron 60"},
    {"GAMESS/basicGAMESS-US2018/Trp_polar_tdhf.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/dvb_dispersion_bp86_d3zero.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/dvb_gopt_a.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/dvb_ir.out", Reader::GamessListing, nullptr, "natom coords mulliken lowdin dipole freq ir alpha homos"},
    {"GAMESS/basicGAMESS-US2018/dvb_sp.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/dvb_td.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/dvb_td_trplet.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/dvb_un_sp.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/dvb_un_sp_ghost.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/nh3_ts_ir.out", Reader::GamessListing, nullptr, "natom coords dipole freq ir alpha homos"},
    {"GAMESS/basicGAMESS-US2018/water_ccd.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/water_ccsd(t).out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/water_ccsd.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/water_cis_dets.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/water_cis_saps.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018/water_mp2.out", Reader::GamessListing},
    {"GAMESS/basicGAMESS-US2018-punch/C_bigbasis.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/MoOCl4-sp.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/Trp_polar_tdhf.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/dvb_dispersion_bp86_d3zero.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/dvb_gopt_a.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/dvb_ir.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/dvb_sp.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/dvb_td.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/dvb_td_trplet.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/dvb_un_sp.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/dvb_un_sp_ghost.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/nh3_ts_ir.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/water_ccd.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/water_ccsd(t).dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/water_ccsd.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/water_cis_dets.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/water_cis_saps.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018-punch/water_mp2.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/C_bigbasis.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/MoOCl4-sp.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/Trp_polar_tdhf.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/dvb_dispersion_bp86_d3zero.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/dvb_gopt_a.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/dvb_ir.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/dvb_sp.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/dvb_td.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/dvb_td_trplet.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/dvb_un_sp.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/dvb_un_sp_ghost.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/nh3_ts_ir.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/water_ccd.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/water_ccsd(t).dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/water_ccsd.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/water_cis_dets.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/water_cis_saps.dat", Reader::GamessPunch},
    {"GAMESS/basicGAMESS-US2018/water_mp2.dat", Reader::GamessPunch},
    {"Gaussian/basicGaussian09/CO_TD_delta.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/Mo4OCl4-sp.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/Trp_polar.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/dvb_nmr.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/dvb_scan_relaxed.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/dvb_un_sp.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/dvb_un_sp_b.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/water_ccd.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/water_ccsd.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/water_ccsdt.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/water_cis.log", Reader::GaussianLog, nullptr, "natom coords homos charge mult", nullptr, "Pop=NaturalOrbitals of the correlated density: natural orbitals, no energies"},
    {"Gaussian/basicGaussian09/water_cisd.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/water_mp2.log", Reader::GaussianLog, nullptr, "natom coords homos charge mult", nullptr, "Pop=NaturalOrbitals of the correlated density: natural orbitals, no energies"},
    {"Gaussian/basicGaussian09/water_mp3.log", Reader::GaussianLog, nullptr, "natom coords homos charge mult", nullptr, "Pop=NaturalOrbitals of the correlated density: natural orbitals, no energies"},
    {"Gaussian/basicGaussian09/water_mp4.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/water_mp4sdq.log", Reader::GaussianLog, nullptr, "natom coords homos charge mult", nullptr, "Pop=NaturalOrbitals of the correlated density: natural orbitals, no energies"},
    {"Gaussian/basicGaussian09/water_mp5.log", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/C_bigbasis.out", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/dvb_bomd.out", Reader::GaussianLog, nullptr, "natom coords energy charge mult", "coords distances energy ngeom", "dynamics: cclib 1.6 gives the step summaries' coordinates, which are in bohr, as Å, and their EPot rounded to 7 digits; the animation has every geometry with an SCF energy (38), cclib one a step (35). DynamicsRunsEndOnTheirLastStep checks the steps"},
    {"Gaussian/basicGaussian09/dvb_dispersion_bp86_d3zero.out", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/dvb_gopt.out", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/dvb_ir.out", Reader::GaussianLog, nullptr, "natom coords mulliken dipole freq ir alpha homos charge mult"},
    {"Gaussian/basicGaussian09/dvb_raman.out", Reader::GaussianLog, nullptr, "natom coords mulliken dipole freq ir alpha homos charge mult"},
    {"Gaussian/basicGaussian09/dvb_sp.out", Reader::GaussianLog},
    {"Gaussian/basicGaussian09/dvb_td.out", Reader::GaussianLog},
    {"MOPAC/basicMOPAC2016/dvb_gopt.arc", Reader::MopacArchive, "MOPAC/basicMOPAC2016/dvb_gopt.out"},
    {"NWChem/basicNWChem6.5/C_bigbasis.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem6.5/Trp_polar.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem6.5/dvb_gopt_hf.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem6.5/dvb_gopt_ks.out", Reader::NWChem},
    {"NWChem/basicNWChem6.5/dvb_sp_hf.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem6.5/dvb_sp_hf_overlaps.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem6.5/dvb_sp_ks.out", Reader::NWChem},
    {"NWChem/basicNWChem6.5/dvb_sp_ks_overlaps.out", Reader::NWChem},
    {"NWChem/basicNWChem6.5/dvb_un_sp_ks.out", Reader::NWChem},
    {"NWChem/basicNWChem6.5/water_ccsd(t).out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem6.5/water_mp2.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem6.8/dvb_dispersion_bp86_d3zero.out", Reader::NWChem},
    {"NWChem/basicNWChem7.0/C_bigbasis.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem7.0/C_bigbasis_spherical.out", Reader::NWChem, nullptr, kScfModuleFields, "mulliken", "the atom's shell charges wrap onto a second line, which cclib reads as a second atom"},
    {"NWChem/basicNWChem7.0/Trp_polar.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem7.0/dvb_bomd_ks.out", Reader::NWChem, nullptr, "natom coords ngeom energies", nullptr, "dynamics: no orbital analysis; the run prints no charge or multiplicity, which cclib then does not give (the output is of a neutral singlet)"},
    {"NWChem/basicNWChem7.0/dvb_dispersion_bp86_d3zero.out", Reader::NWChem},
    {"NWChem/basicNWChem7.0/dvb_gopt_hf.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem7.0/dvb_gopt_ks.out", Reader::NWChem},
    {"NWChem/basicNWChem7.0/dvb_ir.out", Reader::NWChem},
    {"NWChem/basicNWChem7.0/dvb_sp_hf.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem7.0/dvb_sp_hf_overlaps.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem7.0/dvb_sp_ks.out", Reader::NWChem},
    {"NWChem/basicNWChem7.0/dvb_sp_ks_overlaps.out", Reader::NWChem},
    {"NWChem/basicNWChem7.0/dvb_td.out", Reader::NWChem},
    {"NWChem/basicNWChem7.0/dvb_un_sp_ks.out", Reader::NWChem},
    {"NWChem/basicNWChem7.0/water_ccsd(t).out", Reader::NWChem, nullptr, kScfModuleFields},
    {"NWChem/basicNWChem7.0/water_mp2.out", Reader::NWChem, nullptr, kScfModuleFields},
    {"data:nwchem7_no2_uhf.out", Reader::NWChem, nullptr, "natom coords mulliken dipole alpha beta homos"},
    {"data:nwchem7_no2_uks.out", Reader::NWChem, nullptr, "natom coords mulliken dipole alpha beta homos"},
    {"data:nwchem7_o2_uhf.out", Reader::NWChem, nullptr, "natom coords mulliken dipole alpha beta homos"},
    {"data:nwchem7_o2_uks.out", Reader::NWChem, nullptr, "natom coords mulliken dipole alpha beta homos"},
    {"data:nwchem7_nh4_h2o.out", Reader::NWChem, nullptr, "natom coords mulliken dipole alpha homos"},
    {"data:mopac22_no2_uhf_pm7.arc", Reader::MopacArchive, "data:mopac22_no2_uhf_pm7.out"},
    {"data:mopac22_acetate_pm7.arc", Reader::MopacArchive, "data:mopac22_acetate_pm7.out"},
    {"data:mopac22_water_dimer_pm7.arc", Reader::MopacArchive, "data:mopac22_water_dimer_pm7.out"},
};
// clang-format on

// Beside the source tree; QV_ENGINE_OUTPUTS names it for a checkout that sits elsewhere (a
// git worktree).
// The charge and multiplicity of outputs for which cclib gives none, as the files state them.
const std::map<std::string, std::pair<int, int>> kSpinStateOfFile = {
    // The SCF module's UHF prints its alpha and beta electrons (12 and 11, 9 and 7) and no
    // multiplicity line, where cclib 1.6 reads none.
    {"data:nwchem7_no2_uhf.out", {0, 2}},
    {"data:nwchem7_o2_uhf.out", {0, 3}},
    // A QMD run printed without its input echo: neutral, and closed-shell DFT ("Total DFT
    // energy" with no spin multiplicity line).
    {"NWChem/basicNWChem7.0/dvb_bomd_ks.out", {0, 1}},
};

// Opening an output writes the orbital plot files beside it, so the readers get copies: the
// corpus and the tree stay as they are, and no run sees another's plot files.
std::string privateCopy(const std::string& folder, const std::string& name) {
  static const model::testing::TempDir copies;
  const std::filesystem::path to = copies.path() / name;
  std::error_code ec;
  std::filesystem::copy(folder, to, std::filesystem::copy_options::recursive, ec);
  return to.string();
}

const std::string kCorpus =
    privateCopy(std::getenv("QV_ENGINE_OUTPUTS") != nullptr
                    ? std::string(std::getenv("QV_ENGINE_OUTPUTS"))
                    : std::string(qvSourcePath("../shared/engine-outputs")),
                "engine-outputs");
const std::string kData = privateCopy(QV_TEST_DATA_DIR, "data");

std::string pathOf(const std::string& file) {
  return file.rfind("data:", 0) == 0 ? kData + "/" + file.substr(5) : kCorpus + "/" + file;
}

std::vector<double> numbers(std::istringstream& line) {
  std::vector<double> values;
  for (std::string word; line >> word;)
    values.push_back(word == "nan" ? std::numeric_limits<double>::quiet_NaN()
                                   : model::StrToFloatDot(word));
  return values;
}

// cclib's readings of `paths`, from one run of the dump script for all of them.
std::map<std::string, Values> cclibValues(const std::set<std::string>& paths,
                                          const std::string& scratch,
                                          std::map<std::string, std::string>& errors) {
  std::vector<std::string> args = {kData + "/cclib_values.py", scratch};
  args.insert(args.end(), paths.begin(), paths.end());
  const platform::CapturedRun run = platform::runCaptured("/usr/bin/python3", args);
  EXPECT_EQ(run.exitCode, 0) << run.err << "(python3-cclib is in scripts/install-deps.sh)";
  std::map<std::string, Values> out;
  std::ifstream in(scratch);
  std::string path;
  Values* current = nullptr;
  for (std::string text; std::getline(in, text);) {
    std::istringstream line(text);
    std::string key;
    line >> key;
    if (key == "@") {
      std::getline(line >> std::ws, path);
      current = &out[path];
    } else if (key == "error") {
      std::getline(line >> std::ws, errors[path]);
    } else if (current != nullptr) {
      (*current)[key] = numbers(line);
    }
  }
  return out;
}

void put(Values& v, const char* key, const std::vector<double>& values) {
  if (!values.empty()) v[key] = values;
}

// Entries 1 .. last of a table kept from index 1, up to its last nonzero entry.
std::vector<double> fromOne(const std::vector<double>& table, int last = -1) {
  if (last < 0) last = static_cast<int>(table.size()) - 1;
  last = std::min(last, static_cast<int>(table.size()) - 1);
  while (last > 0 && table[static_cast<std::size_t>(last)] == 0) --last;
  return last > 0 ? std::vector<double>(table.begin() + 1, table.begin() + 1 + last)
                  : std::vector<double>();
}

template <typename Atom>
void putAtoms(Values& v, const std::vector<Atom>& atoms) {
  v["natom"] = {static_cast<double>(atoms.size())};
  std::vector<double> xyz;
  for (const Atom& a : atoms) xyz.insert(xyz.end(), {a.x, a.y, a.z});
  put(v, "coords", xyz);
}

// The interatomic distances of "coords": the geometry whatever the frame it is given in.
void putDistances(Values& v) {
  const auto found = v.find("coords");
  if (found == v.end()) return;
  const std::vector<double>& c = found->second;
  std::vector<double> d;
  for (std::size_t i = 0; i + 2 < c.size(); i += 3)
    for (std::size_t j = i + 3; j + 2 < c.size(); j += 3)
      d.push_back(std::hypot(c[i] - c[j], c[i + 1] - c[j + 1], c[i + 2] - c[j + 2]));
  put(v, "distances", d);
}

// A GAMESS listing prints the translations and rotations among the modes, cclib leaves them
// out: the six (five for a diatomic) of the smallest magnitude go.
void dropRigidModes(Values& v) {
  auto freq = v.find("freq");
  if (freq == v.end() || v["natom"].empty()) return;
  const std::size_t atoms = static_cast<std::size_t>(v["natom"][0]);
  std::vector<double>& f = freq->second;
  if (f.size() != 3 * atoms) return;
  std::vector<std::size_t> order(f.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&f](std::size_t a, std::size_t b) { return std::fabs(f[a]) < std::fabs(f[b]); });
  std::set<std::size_t> rigid(order.begin(), order.begin() + (atoms == 2 ? 5 : 6));
  for (const char* key : {"freq", "ir"}) {
    if (v.count(key) == 0) continue;
    std::vector<double> kept;
    for (std::size_t i = 0; i < v[key].size(); ++i)
      if (rigid.count(i) == 0) kept.push_back(v[key][i]);
    v[key] = kept;
  }
}

void putHomos(Values& v, int homo, int homob, bool beta) {
  if (homo <= 0) return;
  v["homos"] = {homo - 1.0};
  if (beta || homob != homo) v["homos"].push_back(homob - 1.0);
}

Values readOurs(const Case& c) {
  const std::string path = pathOf(c.file);
  Values v;
  switch (c.reader) {
    case Reader::GaussianLog: {
      const gaussian::GaussianLog g = gaussian::readGaussianLog(path, 0);
      putAtoms(v, g.atoms);
      // Every geometry of the log is a frame of its animation.
      v["ngeom"] = {
          static_cast<double>(gaussian::scanGaussianAnimation(path, 0).frameLines.size())};
      if (g.mullikenRead) put(v, "mulliken", g.mulliken);
      if (g.dipoleRead) v["dipole"] = {g.dipole[0], g.dipole[1], g.dipole[2]};
      put(v, "freq", fromOne(g.freq, g.vibCount));
      if (g.irCount > 0)
        v["ir"] = std::vector<double>(g.ir.begin() + 1, g.ir.begin() + 1 + g.irCount);
      put(v, "alpha", fromOne(g.moEnergy));
      put(v, "beta", fromOne(g.moEnergyBeta));
      putHomos(v, g.homo, g.homob, v.count("beta") != 0);
      if (g.chargeRead) {
        v["charge"] = {static_cast<double>(g.charge)};
        v["mult"] = {static_cast<double>(g.multiplicity)};
      }
      // The last frame's label carries the energy its geometry converged to.
      const gaussian::AnimationScan frames = gaussian::scanGaussianAnimation(path, 0);
      if (!frames.labels.empty()) {
        std::istringstream label(frames.labels.back());
        std::string number, name, equals, energy;
        label >> number >> name >> equals >> energy;
        if (name.rfind("E(", 0) == 0) v["energy"] = {model::StrToFloatDot(energy)};
      }
      break;
    }
    case Reader::Fchk: {
      const orbitals::FchkSummary f = orbitals::readFchk(path);
      putAtoms(v, f.atoms);
      put(v, "alpha", f.alphaEnergies);
      put(v, "beta", f.betaEnergies);
      putHomos(v, f.alphaElectrons, f.betaElectrons, !f.betaEnergies.empty());
      v["charge"] = {static_cast<double>(f.charge)};
      v["mult"] = {static_cast<double>(f.multiplicity)};
      put(v, "mulliken", f.mulliken);
      // The checkpoint's dipole is in its input orientation, the log's in the standard one:
      // the length is what both give alike.
      if (f.dipoleRead) v["dipolelength"] = {f.dipole[3]};
      if (f.scfEnergyRead) v["energy"] = {f.scfEnergy};
      break;
    }
    case Reader::GamessListing: {
      const gamess::GamessListing g = gamess::readGamessListing(path);
      putAtoms(v, g.atoms);
      if (g.chargesRead) {
        put(v, "mulliken", g.mulliken);
        put(v, "lowdin", g.lowdin);
      }
      if (g.dipoleRead) v["dipole"] = {g.dipole[0], g.dipole[1], g.dipole[2]};
      if (g.vibrationsRead) {
        put(v, "freq", fromOne(g.freq, g.vibCount));
        if (g.irCount > 0)
          v["ir"] = std::vector<double>(g.ir.begin() + 1, g.ir.begin() + 1 + g.irCount);
      }
      put(v, "alpha", fromOne(g.moEnergy));
      put(v, "beta", fromOne(g.moEnergyBeta));
      putHomos(v, g.homo, g.homob, g.betaflag);
      dropRigidModes(v);
      v["charge"] = {static_cast<double>(g.spin.charge)};
      v["mult"] = {static_cast<double>(g.spin.multiplicity)};
      break;
    }
    case Reader::GamessPunch:
      EXPECT_FALSE(gamess::collectPunchGroups(path, "$VEC").empty());
      break;
    case Reader::NWChem: {
      const nwchem::NWChemOutput n = nwchem::readNWChemOutput(path);
      putAtoms(v, n.atoms);
      v["ngeom"] = {static_cast<double>(n.geometryCount)};
      if (n.mullikenRead) put(v, "mulliken", n.mulliken);
      if (n.dipoleRead) v["dipole"] = {n.dipole[0], n.dipole[1], n.dipole[2]};
      if (n.vibrationsRead) {
        put(v, "freq", fromOne(n.freq, n.vibCount));
        if (n.irCount > 0)
          v["ir"] = std::vector<double>(n.ir.begin() + 1, n.ir.begin() + 1 + n.irCount);
      }
      put(v, "alpha", fromOne(n.moEnergy, n.alphaLast));
      put(v, "beta", fromOne(n.moEnergyBeta, n.betaLast));
      putHomos(v, n.homo, n.homob, n.betaflag);
      v["charge"] = {static_cast<double>(n.charge)};
      v["mult"] = {static_cast<double>(n.multiplicity > 0 ? n.multiplicity : 1)};
      if (!n.steps.empty()) {
        std::vector<double> energies;
        for (const nwchem::NWChemStep& step : n.steps) energies.push_back(step.energy);
        v["energies"] = energies;
        v["energy"] = {energies.back()};
      }
      break;
    }
    case Reader::MopacArchive: {
      // The archive's final geometry and the listing beside it, read the way File Open does.
      const fileio::FormatReadResult r = mopac::mopacArchiveResult(path);
      putAtoms(v, r.molecule.atoms);
      v["charge"] = {static_cast<double>(r.molecule.charge)};
      v["mult"] = {static_cast<double>(r.molecule.multiplicity)};
      break;
    }
  }
  putDistances(v);
  return v;
}

// How far apart two values of a field may lie: the printed digits of the engines.
double tolerance(const std::string& field, double value) {
  if (field == "coords" || field == "distances") return 2e-4;
  if (field == "mulliken" || field == "lowdin") return 2e-4;
  if (field == "dipole") return 2e-3 + 1e-4 * std::fabs(value);
  if (field == "freq") return 2e-2;
  if (field == "ir") return 2e-3 + 2e-3 * std::fabs(value);
  if (field == "alpha" || field == "beta") return 1e-4 + 1e-5 * std::fabs(value);
  if (field == "energy" || field == "energies") return 1e-6;
  if (field == "dipolelength") return 2e-3 + 1e-4 * std::fabs(value);
  return 0;
}

std::set<std::string> words(const char* text) {
  std::set<std::string> out;
  std::istringstream in(text != nullptr ? text : "");
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

void compare(const Case& c, const Values& ours, Values theirs) {
  putDistances(theirs);
  if (const auto d = theirs.find("dipole"); d != theirs.end() && d->second.size() == 3)
    theirs["dipolelength"] = {std::hypot(d->second[0], d->second[1], d->second[2])};
  std::set<std::string> skipped = words(c.skip);
  // The checkpoint holds the molecule in the input orientation, the log in the standard one.
  if (c.reader == Reader::Fchk) skipped.insert("coords");
  const bool oneAtom = ours.count("natom") != 0 && ours.at("natom")[0] == 1;
  for (const std::string& f : words(c.fields != nullptr ? c.fields : requiredFields(c.reader))) {
    if (f == "distances" && oneAtom) continue;
    EXPECT_TRUE(ours.count(f) != 0) << "our reader read no " << f;
    EXPECT_TRUE(theirs.count(f) != 0) << "cclib read no " << f;
  }
  for (const auto& [field, mine] : ours) {
    const auto found = theirs.find(field);
    if (found == theirs.end() || skipped.count(field) != 0) continue;
    SCOPED_TRACE(field);
    const std::vector<double>& other = found->second;
    // GAMESS and NWChem print only some of the virtual orbitals, cclib all it found.
    const bool prefix = field == "alpha" || field == "beta";
    if (prefix ? mine.size() > other.size() : mine.size() != other.size()) {
      ADD_FAILURE() << "ours " << mine.size() << " values, cclib " << other.size();
      continue;
    }
    for (std::size_t i = 0; i < mine.size(); ++i) {
      // An orbital the output does not print (NWChem starts with vector 2) is nan in cclib.
      if (std::isnan(other[i])) continue;
      if (std::fabs(mine[i] - other[i]) > tolerance(field, other[i])) {
        ADD_FAILURE() << "value " << i << ": ours " << mine[i] << ", cclib " << other[i];
        break;
      }
    }
  }
}

bool hasReference(const Case& c) {
  return c.reader != Reader::GamessPunch && (c.reference == nullptr || *c.reference != 0);
}

std::string referenceOf(const Case& c) {
  return pathOf(c.reference != nullptr ? c.reference : c.file);
}

class EngineOutputsPeerTest : public fileio::testing::FileioTest {
 protected:
  // cclib's readings of every case's reference, made once for the suite: the run reads the
  // whole corpus.
  const std::map<std::string, Values>& cclib() {
    static std::map<std::string, Values> readings;
    static bool read = false;
    if (!read) {
      std::set<std::string> references;
      for (const Case& c : kCases)
        if (hasReference(c)) references.insert(referenceOf(c));
      std::map<std::string, std::string> errors;
      readings = cclibValues(references, m_dir.file("cclib_values.txt"), errors);
      for (const auto& [what, reason] : errors)
        ADD_FAILURE() << "cclib: " << what << ": " << reason;
      read = true;
    }
    return readings;
  }
  // The charge and multiplicity cclib reads for a case, or the file's own where cclib reads
  // none.
  std::pair<int, int> expectedSpinState(const Case& c) {
    if (const auto file = kSpinStateOfFile.find(c.file); file != kSpinStateOfFile.end())
      return file->second;
    const Values& theirs = cclib().at(referenceOf(c));
    const auto charge = theirs.find("charge"), mult = theirs.find("mult");
    if (charge != theirs.end() && mult != theirs.end())
      return {static_cast<int>(charge->second.at(0)), static_cast<int>(mult->second.at(0))};
    ADD_FAILURE() << "cclib reads no charge or multiplicity: kSpinStateOfFile must say the file's";
    return {0, 1};
  }
  // Water standing for the file opened before, of another charge and multiplicity than the
  // next one (the same parity, so the store would keep the multiplicity if let), its keyword
  // text an NWChem deck of that charge.
  static void storeMoleculeBefore(int charge, int multiplicity) {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    storeWater();
    model::Store().MolCharge = charge + 3;
    model::MolMultiplicity = multiplicity + 2;
    KeywordText = "charge " + std::to_string(charge + 3) + "\r\ngeometry\r\nend\r\ntask scf\r\n";
  }
  // Opens the case as the user does: File > Open, or for a GAMESS listing (which File > Open
  // hands to the animation window, atoms to come) the "MO,UV,Charge,Dipole,NMR" import.
  static bool open(const Case& c) {
    if (c.reader != Reader::GamessListing) return fileio::readFile(pathOf(c.file));
    try {
      (void)gamess::importGamessOrbitals(pathOf(c.file));
    } catch (const WindowNotAvailable&) {
      // No orbital plot window here; the listing is read by the time it would show.
    }
    return true;
  }
};

TEST_F(EngineOutputsPeerTest, ReadersAgreeWithCclibOnEveryOutput) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus << " is missing: the corpus of real outputs "
                                         << "sits beside the source tree (shared/engine-outputs)";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(fs::exists(pathOf(c.file)));
    Values ours;
    try {
      ours = readOurs(c);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "our reader threw: " << e.what();
      continue;
    }
    if (!hasReference(c)) continue;
    const auto theirs = cclib().find(referenceOf(c));
    ASSERT_NE(theirs, cclib().end()) << "cclib gave nothing";
    compare(c, ours, theirs->second);
  }
}

// Every output opened sets the molecule's charge and multiplicity, whatever the molecule
// before had; GAMESS listings also through File > Open, whose animation window reads the atoms
// later under the charge and multiplicity the open set.
TEST_F(EngineOutputsPeerTest, OpeningAnOutputSetsItsChargeAndMultiplicity) {
  for (const Case& c : kCases) {
    if (!hasReference(c)) continue;
    SCOPED_TRACE(c.file);
    const auto [charge, multiplicity] = expectedSpinState(c);
    storeMoleculeBefore(charge, multiplicity);
    if (!open(c)) {
      ADD_FAILURE() << "not opened: " << (m_messages.empty() ? "" : m_messages.back());
      continue;
    }
    const auto expected = expectedSpinState(c);
    EXPECT_EQ(model::Store().MolCharge, expected.first);
    EXPECT_EQ(model::MolMultiplicity, expected.second);
    if (c.reader == Reader::GamessListing) {
      storeMoleculeBefore(charge, multiplicity);
      ASSERT_TRUE(fileio::readFile(pathOf(c.file)));
      EXPECT_EQ(model::Store().MolCharge, expected.first) << "File > Open";
      EXPECT_EQ(model::MolMultiplicity, expected.second) << "File > Open";
    }
  }
}

// A dynamics run opens on its last step; the animation has every step with its energy.
TEST_F(EngineOutputsPeerTest, DynamicsRunsEndOnTheirLastStep) {
  constexpr double kBohr = 0.52917721092;
  // Gaussian BOMD: cclib 1.6 gives the last step summary's coordinates, which are in bohr.
  const std::string bomd = kCorpus + "/Gaussian/basicGaussian09/dvb_bomd.out";
  const gaussian::GaussianLog log = gaussian::readGaussianLog(bomd, 0);
  const std::vector<double>& bohr = cclib().at(bomd).at("coords");
  ASSERT_EQ(bohr.size(), 3 * log.atoms.size());
  for (std::size_t i = 0; i < log.atoms.size(); ++i) {
    SCOPED_TRACE("atom " + std::to_string(i + 1));
    EXPECT_NEAR(log.atoms[i].x, bohr[3 * i] * kBohr, 1e-4);
    EXPECT_NEAR(log.atoms[i].y, bohr[3 * i + 1] * kBohr, 1e-4);
    EXPECT_NEAR(log.atoms[i].z, bohr[3 * i + 2] * kBohr, 1e-4);
  }
  // Every geometry with its SCF energy (the first step also runs three at its start).
  const gaussian::AnimationScan frames = gaussian::scanGaussianAnimation(bomd, 0);
  ASSERT_EQ(frames.labels.size(), 38u);
  EXPECT_NE(frames.labels.back().find("-382.218765208"), std::string::npos) << frames.labels.back();
  // NWChem QMD, opened: the molecule is the last step's (its steps are compared with cclib's
  // in ReadersAgreeWithCclibOnEveryOutput).
  const std::string qmd = kCorpus + "/NWChem/basicNWChem7.0/dvb_bomd_ks.out";
  ASSERT_TRUE(fileio::readFile(qmd));
  const std::vector<double>& last = cclib().at(qmd).at("coords");
  const model::MoleculeStore& st = model::Store();
  ASSERT_EQ(3 * st.AtomCount, static_cast<int>(last.size()));
  // The store centres the molecule: its distances are the step's.
  for (int a : {1, 12, 20}) {
    const auto i = static_cast<std::size_t>(3 * (a - 1));
    EXPECT_NEAR(
        std::hypot(st.AtomX[a] - st.AtomX[2], st.AtomY[a] - st.AtomY[2], st.AtomZ[a] - st.AtomZ[2]),
        std::hypot(last[i] - last[3], last[i + 1] - last[4], last[i + 2] - last[5]), 2e-5);
  }
}

// File > Open of a formatted checkpoint: its molecule with the results the log of the same job
// gives (cclib's reading of that log).
TEST_F(EngineOutputsPeerTest, AFormattedCheckpointOpensAsAMolecule) {
  const model::MoleculeStore& st = model::Store();
  // A dianion with its charges and dipole.
  const std::string anion = kCorpus + "/FChk/basicGaussian09/Mo4OCl4-sp.fchk";
  const Values& anionLog = cclib().at(kCorpus + "/Gaussian/basicGaussian09/Mo4OCl4-sp.log");
  storeMoleculeBefore(-2, 1);
  ASSERT_TRUE(fileio::readFile(anion)) << (m_messages.empty() ? "" : m_messages.back());
  ASSERT_EQ(st.AtomCount, 6);
  EXPECT_EQ(st.AtomSymbol[1], "Mo");
  EXPECT_EQ(st.BondCount, 5);
  EXPECT_EQ(st.MolCharge, -2);
  EXPECT_EQ(model::MolMultiplicity, 1);
  EXPECT_EQ(st.MoLogFile, anion);
  ASSERT_EQ(st.MullikenCount, 6);
  for (int i = 1; i <= 6; ++i)
    EXPECT_NEAR(st.MullikenCharge[i], anionLog.at("mulliken")[static_cast<std::size_t>(i - 1)],
                2e-4);
  ASSERT_EQ(st.DipoleSet, 1);
  const std::vector<double>& dipole = anionLog.at("dipole");
  EXPECT_NEAR(st.DipoleTotal, std::hypot(dipole[0], dipole[1], dipole[2]), 2e-3);
  EXPECT_EQ(st.MoHomo, 26);
  EXPECT_EQ(st.betaflag, 0);
  // A radical cation: both spins' orbitals.
  const std::string cation = kCorpus + "/FChk/basicGaussian09/dvb_un_sp.fchk";
  const Values& cationLog = cclib().at(kCorpus + "/Gaussian/basicGaussian09/dvb_un_sp.log");
  storeMoleculeBefore(1, 2);
  ASSERT_TRUE(fileio::readFile(cation)) << (m_messages.empty() ? "" : m_messages.back());
  ASSERT_EQ(st.AtomCount, 20);
  EXPECT_EQ(st.BondCount, 20);
  EXPECT_EQ(st.MolCharge, 1);
  EXPECT_EQ(model::MolMultiplicity, 2);
  EXPECT_EQ(st.MoHomo, 35);
  EXPECT_EQ(st.homob, 34);
  EXPECT_EQ(st.betaflag, 1);
  EXPECT_NEAR(st.MoEnergy[1], cationLog.at("alpha")[0], 1e-4);
  EXPECT_NEAR(st.MoEnergyBeta[35], cationLog.at("beta")[34], 1e-4);
}

// A head of each engine that names no charge or multiplicity, as a user's own keywords may;
// the writer adds the molecule's. CNDO/S starts from its setup window's default head made for
// the molecule.
struct InputWriter {
  const char* extension;
  const char* keywords;
};
const InputWriter kWriters[] = {
    {"gjf", "# HF/STO-3G\r\n\r\nthe output's molecule\r\n"},
    {"nw", "title \"t\"\r\nbasis\r\n  * library sto-3g\r\nend\r\ngeometry\r\nend\r\ntask scf\r\n"},
    {"nw", "basis\r\n  * library sto-3g\r\nend\r\ntask dft energy\r\n"},
    {"mop", "PM7 1SCF\r\nthe output's molecule\r\n\r\n"},
    {"inp", nullptr},
    {"cnd", ""},
    {"in", "$rem\r\n  method hf\r\n  basis sto-3g\r\n$end\r\n"},
};

// The charge and multiplicity an input written here gives its engine, read back from the file.
std::pair<int, int> spinStateOfInput(const std::string& path, const std::string& extension) {
  const fileio::MoleculeData m = fileio::Formats().find(extension)->read(path).molecule;
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (extension == "nw") {
    // NWChem reads the multiplicity in its blocks, a closed shell where they name none.
    int charge = 0, multiplicity = 0;
    nwchem::spinStateOfDeck(text, charge, multiplicity);
    return {m.charge, multiplicity > 0 ? multiplicity : 1};
  }
  if (extension == "cnd") {
    const cndos::CndosSetup head = cndos::parseCndosHead(text);
    return {model::StrToInt(head.CHARGE), head.MULT == "TRIPLET" ? 3 : 1};
  }
  return {m.charge, m.multiplicity > 0
                        ? m.multiplicity
                        : fileio::lowestMultiplicity(fileio::electronCount(m, m.charge))};
}

// Save As of every engine's input after each output was opened writes the charge and
// multiplicity the output describes, never those of the molecule before.
TEST_F(EngineOutputsPeerTest, SaveAsAfterOpeningAnOutputWritesItsChargeAndMultiplicity) {
  for (const Case& c : kCases) {
    if (!hasReference(c)) continue;
    SCOPED_TRACE(c.file);
    const auto [charge, multiplicity] = expectedSpinState(c);
    for (const InputWriter& w : kWriters) {
      SCOPED_TRACE(std::string(w.extension) + " " + (w.keywords ? w.keywords : "(defaults)"));
      storeMoleculeBefore(charge, multiplicity);
      if (!open(c)) {
        ADD_FAILURE() << "not opened: " << (m_messages.empty() ? "" : m_messages.back());
        continue;
      }
      const auto expected = expectedSpinState(c);
      // GAMESS's keyword dialog starts from its defaults made for the molecule.
      KeywordText = w.keywords != nullptr ? std::string(w.keywords)
                                          : gamess::gamessDefaultsForMolecule(
                                                " $CONTRL SCFTYP=RHF RUNTYP=ENERGY $END\r\n"
                                                " $BASIS GBASIS=STO NGAUSS=3 $END\r\n");
      const std::string path = m_dir.file(std::string("written.") + w.extension);
      std::filesystem::remove(path);
      // Another engine's keywords open CNDO/S's setup window, whose Set with its defaults is
      // this.
      hooks().keywordSetup = [](const std::string& engine) {
        if (engine != "cndos") return false;
        const model::MoleculeStore& s = model::Store();
        KeywordText = cndos::cndosHeadOf(cndos::PrepareCNDOSSetup(), s.MolTitle, s.AtomCount);
        return true;
      };
      // CNDO/S runs closed shells and triplets only: another multiplicity is refused.
      if (std::string(w.extension) == "cnd" && expected.second != 1 && expected.second != 3) {
        EXPECT_FALSE(fileio::saveFile(path));
        continue;
      }
      if (!fileio::saveFile(path)) {
        ADD_FAILURE() << "not written: " << (m_messages.empty() ? "" : m_messages.back());
        continue;
      }
      EXPECT_EQ(spinStateOfInput(path, w.extension), expected);
    }
  }
  hooks() = Hooks{};
}

}  // namespace
}  // namespace qm
