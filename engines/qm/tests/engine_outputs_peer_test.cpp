// Our engine-output readers against cclib on real outputs of many engine versions (the shared
// corpus beside the source tree, every file of it as the folder holds them) and on the
// open-shell and charged runs made here: every file is read by the reader the format and
// engine tables give it, or refused naming it, and what our reader takes from it agrees with
// cclib's reading, or with the file's own text where cclib cannot read it or reads it wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "analysis/orbitals/fchk_reader.h"
#include "engines/qm/cndos/cndos_input.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_listing_import.h"
#include "engines/qm/gamess/gamess_import.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "engines/qm/gamess/gamess_listing.h"
#include "engines/qm/gamess_animation.h"
#include "engines/qm/gaussian/gaussian_animation.h"
#include "engines/qm/gaussian/gaussian_log.h"
#include "engines/qm/hooks.h"
#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/nwchem/nwchem_import.h"
#include "engines/qm/nwchem/nwchem_output.h"
#include "engines/qm/output_import.h"
#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/spin_state.h"
#include "fileio/tests/fileio_fixture.h"
#include "fileio/text_fields.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"
#include "registry/tests/corpus_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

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
    // NWChem reads the multiplicity in its blocks, a closed shell where they name none; the
    // deck's molecule has its first task's.
    const NwchemSpinState first = nwchemTaskSpinStates(keywordTextLines(text), 0).front();
    return {first.chargeKnown ? first.charge : 0, first.multiplicity > 0 ? first.multiplicity : 1};
  }
  if (extension == "cnd") {
    const cndos::CndosSetup head = cndos::parseCndosHead(text);
    return {model::StrToInt(head.CHARGE), head.MULT == "TRIPLET" ? 3 : 1};
  }
  return {m.charge, m.multiplicity > 0
                        ? m.multiplicity
                        : fileio::lowestMultiplicity(fileio::electronCount(m, m.charge))};
}

// A reading as named field -> values, in cclib's units and counting: coordinates (the last
// geometry) in Å, "ngeom" the count of geometries, dipole in Debye, orbital energies and the
// SCF energy in hartree, "homos" 0-based.
using Values = std::map<std::string, std::vector<double>>;

// The suite's reading of a file: the reader the format table and the engine table give it.
enum class Reader {
  GaussianLog,
  Fchk,
  GamessListing,
  GamessPunch,
  NWChem,
  MopacArchive,
  MopacListing,
  EngineInput,  // read by File > Open; its atoms, charge and multiplicity
  Refused,      // File > Open refuses it, naming the file
};

// What each reader reads that cclib reads too: where cclib gives one of these, ours must as
// well, and the two agree.
const char* fieldsOf(Reader reader) {
  switch (reader) {
    case Reader::GaussianLog:
      return "natom coords ngeom charge mult alpha beta homos mulliken dipole freq ir energy";
    case Reader::Fchk:
      return "natom distances alpha beta homos charge mult mulliken energy";
    case Reader::GamessListing:
      return "natom coords ngeom charge mult alpha beta homos mulliken lowdin dipole freq ir "
             "energy";
    case Reader::NWChem:
      return "natom coords ngeom charge mult alpha beta homos mulliken dipole freq ir energy";
    case Reader::MopacArchive:
      return "natom coords charge mult energy";
    case Reader::MopacListing:
      return "charge freq energy energies";
    case Reader::EngineInput:
      return "natom charge mult";
    case Reader::GamessPunch:
    case Reader::Refused:
      break;
  }
  return "";
}

// A file whose reading differs from cclib's, or that cclib cannot read, judged against the
// file's own text: `skip` the fields left out of the comparison, `own` what the file itself
// prints in place of cclib's reading ("natom 3 charge 0"), `reference` another file that
// cclib reads for it ("" for none); `why` says what the file shows.
struct Judgement {
  const char* file;
  const char* why;
  const char* skip = nullptr;
  const char* own = nullptr;
  const char* reference = nullptr;
};

constexpr const char* kEspDipole =
    "the ESP fit prints its own dipole (\"Charge= ... Dipole= ...\") after the density's: the "
    "suite shows the fit's, as the Gaussian import takes it, cclib the density's";
constexpr const char* kDisplacedEnergies =
    "a numerical Hessian (RUNTYP=HESSIAN or RAMAN, or HSSEND after an optimisation): after the "
    "geometry's energy come the energies at displaced geometries the listing never prints; "
    "cclib's last SCF energy is the last displaced one, the suite's the geometry's";
constexpr const char* kSpinOrbit =
    "spin-orbit DFT: its orbitals are two-component spinors over twice the basis functions, "
    "each coefficient real and imaginary, which no orbital plot shows: the suite passes them "
    "(the scalar run's orbitals before them stand), cclib reads the spinors as orbitals";
constexpr const char* kSetOccupations =
    "occupations set by the deck (fon, occup): cclib takes the HOMOs from the occupations, the "
    "suite from the electron counts the output prints (\"Alpha electrons\")";
constexpr const char* kNWChemDisplaced =
    "a finite-difference Hessian: after the reference geometry's energy come the energies at "
    "the displaced geometries (\"atom: 1 xyz: 1(+)\" ...); cclib's last energy is the last "
    "displaced one, the suite's the geometry's";
constexpr const char* kIndoListing =
    "cclib reads no atoms from MOPAC's INDO listings; the deck's own atoms are read";
constexpr const char* kOniomDipole =
    "ONIOM: the suite keeps the real system's charges and the extrapolated \"ONIOM: Dipole "
    "moment (Debye)\"; cclib gives those of the layer printed last, the model system's";

// clang-format off
const Judgement kJudgements[] = {
    // Formatted checkpoints: Debian's cclib reads none, so each is compared with its reading of
    // the same job's log, which differs where the log does.
    {"FChk/basicGaussian09/dvb_scan.fchk", "the corpus holds no log of this scan (dvb_scan_relaxed is another job): read only", nullptr, nullptr, ""},
    {"FChk/basicGaussian09/water_cis.fchk", "the log prints natural orbitals (Pop=NaturalOrbitals), no orbital energies", "alpha beta"},
    {"FChk/basicGaussian09/water_mp2.fchk", "the log prints natural orbitals (Pop=NaturalOrbitals), no orbital energies", "alpha beta"},
    {"FChk/basicGaussian09/water_mp3.fchk", "the log prints natural orbitals (Pop=NaturalOrbitals), no orbital energies", "alpha beta"},
    {"FChk/basicGaussian09/water_mp4sdq.fchk", "the log prints natural orbitals (Pop=NaturalOrbitals), no orbital energies", "alpha beta"},
    {"GAMESS/basicGAMESS-US2018/MoOCl4-sp.out", "core potentials: the listing occupies 26 orbitals once the core electrons are removed, cclib keeps the all-electron 60", "homos"},
    {"Gaussian/basicGaussian09/water_cis.log", "Pop=NaturalOrbitals of the correlated density: natural orbitals, no energies", "alpha beta"},
    {"Gaussian/basicGaussian09/water_mp2.log", "Pop=NaturalOrbitals of the correlated density: natural orbitals, no energies", "alpha beta"},
    {"Gaussian/basicGaussian09/water_mp3.log", "Pop=NaturalOrbitals of the correlated density: natural orbitals, no energies", "alpha beta"},
    {"Gaussian/basicGaussian09/water_mp4sdq.log", "Pop=NaturalOrbitals of the correlated density: natural orbitals, no energies", "alpha beta"},
    {"Gaussian/basicGaussian09/dvb_bomd.out", "dynamics: cclib 1.6 gives the step summaries' coordinates, which are in bohr, as Å, and their EPot rounded to 7 digits; the animation has every geometry with an SCF energy (38), cclib one a step (35). DynamicsRunsEndOnTheirLastStep checks the steps", "coords distances energy ngeom"},
    {"NWChem/basicNWChem7.0/C_bigbasis_spherical.out", "the atom's shell charges wrap onto a second line, which cclib reads as a second atom", "mulliken"},
    {"NWChem/basicNWChem7.0/dvb_bomd_ks.out", "dynamics without orbital analysis; the run prints no charge or multiplicity (a neutral singlet), which cclib then does not give", nullptr, "charge 0 mult 1"},
    {"regression/FChk/Gaussian03/dvb_gopt_qchem_unconverged.fchk", "Q-Chem's checkpoint has no \"Mulliken Charges\" section", "mulliken"},
    {"regression/FChk/QChem5.3/dvb_gopt_unconverged.in.fchk", "the checkpoint of the unconverged run holds its matrices, forces and \"Dipole_Data\" only: no orbital energies, SCF energy or charges", "alpha beta energy mulliken"},
    {"regression/FChk/QChem5.3/dvb_sp_unconverged.in.fchk", "the checkpoint of the unconverged run holds its matrices, forces and \"Dipole_Data\" only: no orbital energies, SCF energy or charges", "alpha beta energy mulliken"},
    // GAMESS.
    {"GAMESS/basicFirefly8.0/dvb_raman.out", kDisplacedEnergies, "energy"},
    {"regression/GAMESS/GAMESS-US2004/ex.out", kDisplacedEnergies, "energy"},
    {"regression/GAMESS/GAMESS-US2006/dvb_ir.2006.02.22.r2.out", kDisplacedEnergies, "energy"},
    {"regression/GAMESS/GAMESS-US2008/zolm_dft3a.log", kDisplacedEnergies, "energy"},
    {"regression/GAMESS/GAMESS-US2009/Bug2935847.log", kDisplacedEnergies, "energy"},
    {"regression/GAMESS/GAMESS-US2012/dvb_ir.out", kDisplacedEnergies, "energy"},
    {"regression/GAMESS/Firefly8.0/dvb_gopt_a_unconverged.out", "six steps (NSERCH 0 to 5), each with its geometry; cclib counts the input geometry (in bohr), which is step 0's, once more", "ngeom"},
    {"regression/GAMESS/GAMESS-US2012/dvb_gopt_a_unconverged.out", "six steps (NSERCH 0 to 5), each with its geometry; cclib counts the input geometry (in bohr), which is step 0's, once more", "ngeom"},
    {"regression/GAMESS/GAMESS-US2009/exam42.log", "a numerical gradient: the listing prints the input geometry and two displaced ones (\"2 SINGLE POINT ENERGIES MUST BE COMPUTED\"), each with its energy; cclib counts two", "ngeom"},
    {"regression/GAMESS/GAMESS-US2009/exam37.log", "an FMO run: its atoms stand in the $FMOXYZ cards and its orbitals, charges and energies are the fragments' (the FMO tables are read, GamessListingTest); the listing prints no geometry of the whole molecule, cclib gives the cards' atoms and the last fragment's orbitals; neither reads a charge or multiplicity, which only the $CONTRL echo states (\"MULT  =       1     ICHARG=       0\")", "natom coords distances mulliken lowdin alpha beta homos ngeom mult energy", "charge 0 mult 1"},
    {"regression/GAMESS/GAMESS-US2012/MoOCl4-sp.out", "core potentials: \"THE ECP RUN REMOVES\" the core electrons and the listing occupies 26 orbitals, cclib keeps the all-electron 60", "homos"},
    {"regression/GAMESS/GAMESS-US2014/CdtetraM1B3LYP.log", "core potentials: \"THE ECP RUN REMOVES 36 CORE ELECTRONS\", \"OCCUPIED ORBITALS (ALPHA) KEPT IS = 69\"; cclib keeps the all-electron 87", "homos"},
    {"regression/GAMESS/GAMESS-US2018/exam46.log", "a spin-flip TDDFT run; cclib stops at its negative excitation energies (IndexError). The listing prints \"CHARGE OF MOLECULE = 0\", \"SPIN MULTIPLICITY = 3\", \"TOTAL NUMBER OF ATOMS = 50\" and 117 alpha, 115 beta orbitals occupied", nullptr, "natom 50 charge 0 mult 3 homos 116 114"},
    // Gaussian.
    {"regression/Gaussian/Gaussian03/H2FAs--AsH2F.opt-mp2-cp.log", "counterpoise: after the complex come its fragments (\"Counterpoise: doing DCBS calculation for fragment\"), with ghost atoms; cclib gives the last fragment's charges, the suite the complex's", "mulliken"},
    {"regression/Gaussian/Gaussian09/OPT_oniom.log", kOniomDipole, "dipole mulliken"},
    {"regression/Gaussian/Gaussian09/oniom_IR_intensity.log", kOniomDipole, "dipole mulliken"},
    {"regression/Gaussian/Gaussian09/dvb_mk.out", kEspDipole, "dipole"},
    {"regression/Gaussian/Gaussian16/dvb_mk.out", kEspDipole, "dipole"},
    {"regression/Gaussian/Gaussian09/1504.log", kEspDipole, "dipole"},
    {"regression/Gaussian/Gaussian09/test0200.log", kEspDipole, "dipole"},
    {"regression/Gaussian/Gaussian03/tms_nmr.log", "an optimisation (7 steps, then the optimised orientation again without an energy) and two Link1 steps on its geometry (Geom=AllCheck, frequencies and NMR): a frame for each orientation with an energy (9), cclib 8", "ngeom"},
    {"regression/Gaussian/Gaussian09/100.g09", "an optimisation of 13 steps (then its optimised orientation again without an energy) and a Link1 ZINDO step on its geometry (Geom=AllCheck): a frame for each orientation with an energy (14), cclib 13", "ngeom"},
    {"regression/Gaussian/Gaussian09/534.out", "a PM6 optimisation of 5 steps and a Link1 ZINDO step on its geometry: a frame for each orientation with an energy (6), cclib 5", "ngeom"},
    {"regression/Gaussian/Gaussian16/Ethane.mp5.log", "cclib 1.6 stops in the MP5 print (IndexError); the log's \"Charge =  0 Multiplicity = 1\" (line 104), 8 atoms in its orientation, 9 alpha and 9 beta electrons, \"SCF Done:  E(RHF) = -79.2283659708\"", nullptr, "natom 8 charge 0 mult 1 homos 8 energy -79.2283659708"},
    {"regression/Gaussian/Gaussian16/Pyridine_opt-eomccsd.log", "cclib 1.6 stops in the EOM-CCSD print (ValueError); the log's \"Charge =  0 Multiplicity = 1\", 11 atoms, 21 alpha and 21 beta electrons, the last \"SCF Done\" -243.595578342 (line 7318)", nullptr, "natom 11 charge 0 mult 1 homos 20 energy -243.595578342"},
    {"regression/Gaussian/Gaussian16/issue1153.log", "cclib 1.6 stops in a table of five columns (ValueError); the log's \"Charge =  0 Multiplicity = 1\", 3 atoms, 5 alpha and 5 beta electrons, the last \"SCF Done\" -75.9613384744 (line 2248)", nullptr, "natom 3 charge 0 mult 1 homos 4 energy -75.9613384744"},
    {"regression/Gaussian/Gaussian16/water.log", "cclib 1.6 stops in a table of five columns (ValueError); the log's \"Charge =  0 Multiplicity = 1\", 3 atoms, 5 alpha and 5 beta electrons, the last \"SCF Done\" -76.3406656990 (line 2068)", nullptr, "natom 3 charge 0 mult 1 homos 4 energy -76.3406656990"},
    {"regression/Gaussian/Gaussian98/NIST_CCCBDB_1himidaz_m21b0.out", "cclib 1.6 stops on Gaussian 98's moments (TypeError); the log's \"Charge =  0 Multiplicity = 1\", 9 atoms, 18 alpha and 18 beta electrons, the last \"SCF Done\" -224.889304570 (line 4392)", nullptr, "natom 9 charge 0 mult 1 homos 17 energy -224.889304570"},
    {"regression/Gaussian/Gaussian98/oo-LAN.out", "cclib 1.6 stops on Gaussian 98's moments (TypeError); the log's \"Charge =  2 Multiplicity = 1\", 29 atoms, 55 alpha and 55 beta electrons (LANL2DZ core potentials), \"SCF Done\" -701.128038231 (line 25791)", nullptr, "natom 29 charge 2 mult 1 homos 54 energy -701.128038231"},
    {"regression/Gaussian/Gaussian98/test_Cu2.log", "cclib 1.6 stops on Gaussian 98's moments (TypeError); the log's \"Charge =  0 Multiplicity = 1\", 2 atoms, 29 alpha and 29 beta electrons, \"SCF Done\" -3240.54118981 (line 740)", nullptr, "natom 2 charge 0 mult 1 homos 28 energy -3240.54118981"},
    // NWChem's QA suite.
    {"corpora/nwchem/QA/tests/at2-sodft/at2-sodft.out", kSpinOrbit, "alpha beta homos"},
    {"corpora/nwchem/QA/tests/broh_sodft/broh_sodft.out", kSpinOrbit, "alpha beta homos"},
    {"corpora/nwchem/QA/tests/sif_sodft/sif_sodft.out", kSpinOrbit, "alpha beta homos"},
    {"corpora/nwchem/QA/tests/xe-zora-mp-so/xe-zora-mp-so.out", kSpinOrbit, "alpha beta homos"},
    {"corpora/nwchem/QA/tests/carbon-core-fon/carbon-core-fon.out", kSetOccupations, "homos"},
    {"corpora/nwchem/QA/tests/carbon-frac/carbon-frac.out", kSetOccupations, "homos"},
    {"corpora/nwchem/QA/tests/h2o-occup-1/h2o-occup-1.out", kSetOccupations, "homos"},
    {"corpora/nwchem/QA/tests/h2o_core_hole/h2o_core_hole.out", kSetOccupations, "homos"},
    {"corpora/nwchem/QA/tests/dft_ar2p_wb97/dft_ar2p_wb97.out", "several tasks, the last on the neutral atom (\"set geometry ar\", \"Charge : 0\", \"Spin multiplicity: 1\" at line 3003, \"Total DFT energy = -527.552649300155\" at 3100): the suite shows that atom; cclib keeps the dimer cation's geometry, charge, multiplicity and energy", "charge mult energy natom coords distances"},
    {"corpora/nwchem/QA/tests/dft_he2p_wb97/dft_he2p_wb97.out", "several tasks, the last on the neutral atom (\"set geometry he\", \"Charge : 0\", \"Spin multiplicity: 1\" and its \"Total DFT energy = -2.902074114773\"): the suite shows that atom; cclib keeps the dimer cation's geometry, charge, multiplicity and energy", "charge mult energy natom coords distances"},
    {"corpora/nwchem/QA/tests/disp_dimer_ch4/disp_dimer_ch4.out", "two tasks: the second's \"Total DFT energy = -81.003919543644\" (line 2037) is the file's last; cclib's reading stops before it", "energy"},
    {"corpora/nwchem/QA/tests/ecp_freq/ecp_freq.out", "an optimisation, then frequencies: the frequency task computes the energy at the optimised geometry again (\"Total DFT energy = -280.930031152075\", line 3438), cclib gives the optimisation's last (line 3101)", "energy"},
    {"corpora/nwchem/QA/tests/geom_load_xyz/geom_load_xyz.out", "eight tasks, each on a geometry loaded from a file of its own and printed (from line 215): the suite shows the last, cclib keeps one", "coords distances ngeom"},
    {"corpora/nwchem/QA/tests/hess_nh3_ub3lyp/hess_nh3_ub3lyp_num.out", kNWChemDisplaced, "energy"},
    {"corpora/nwchem/QA/tests/mep-test/mep-test.out", "a minimum-energy path: the last \"Total DFT energy = -92.627296100325\" (line 4356) is the file's last, cclib gives an earlier one (line 1350)", "energy"},
    {"corpora/nwchem/QA/tests/qmd_mp2_n2/qmd_mp2_n2.out", "dynamics on the MP2 surface: each step's energy is its \"Total MP2 energy\", which the \"QMD Run Information\" gives as \"Pot. energy\" (-109.261574 at line 446); cclib gives the SCF energies", "energy energies"},
    {"corpora/nwchem/QA/tests/qmd_tddft_h2o_svr/qmd_tddft_h2o_svr.out", "dynamics on an excited state: each step's energy is its \"Excited state energy\", which the \"QMD Run Information\" gives as \"Pot. energy\" (-75.656991 at line 468); cclib gives the ground state's DFT energies", "energy energies"},
    {"corpora/nwchem/QA/tests/tce_2emet_all/tce_2emet_rohf.nw", "the deck's \"charge +1\" and SCF \"doublet\", \"rohf\": the output prints \"open shells = 1\" (line 306) and \"Spin multiplicity : doublet\" (line 634); cclib gives 3", nullptr, "charge 1 mult 2"},
    {"corpora/nwchem/QA/tests/uoverlap/uoverlap.out", "two tasks, the Rn atom and then U6+ from its vectors, each printing its geometry (lines 456 and 1133): two frames, cclib counts one", "ngeom"},
    {"corpora/nwchem/QA/tests/tagcheck/tagcheck.out", "two tasks, each printing its geometry (lines 149 and 521): two frames, cclib counts one", "ngeom"},
    {"corpora/nwchem/QA/tests/tce_c20_triplet/c20_cage_tce2.out", "the output's \"Spin multiplicity : triplet\" (line 2428, 61 alpha and 59 beta electrons); cclib gives 5", "mult", "charge 0 mult 3"},
    {"corpora/nwchem/QA/tests/ch4-scf-dft-prop/ch4-scf-dft-prop.out", "cclib 1.6 stops on its property tables (ValueError) even with the blocks it stops on passed; the output's \"Charge : 0\", \"Spin multiplicity: 1\" (line 1580), 5 atoms, 5 alpha electrons, \"Total DFT energy = -40.534683079542\" (line 1676)", nullptr, "natom 5 charge 0 mult 1 homos 4 energy -40.534683079542"},
    {"corpora/nwchem/QA/tests/h2o_rpbe0_cg/h2o_rpbe0_cg.out", "cclib 1.6 cannot read it even with the blocks it stops on passed; the output's \"Charge : 0\", \"Spin multiplicity: 1\" (line 265), 3 atoms, 5 alpha electrons, \"Total DFT energy = -76.325559220096\" (line 384)", nullptr, "natom 3 charge 0 mult 1 homos 4 energy -76.325559220096"},
    {"corpora/nwchem/QA/tests/natom_iorb/natom_iorb.out", "cclib 1.6 cannot read it even with the blocks it stops on passed; the output's \"Charge : 0\", \"Spin multiplicity: 4\" (line 326), one atom, 5 alpha and 2 beta electrons, \"Total SCF energy = -54.400923662896\" (line 1038)", nullptr, "natom 1 charge 0 mult 4 homos 4 1 energy -54.400923662896"},
    // MOPAC's tests.
    {"corpora/mopac/tests/INDO-dev/co_cas.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/INDO-dev/co_cis_2.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/INDO-dev/co_cis_active.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/INDO-dev/co_cis_tdip.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/INDO-dev/co_cis_wrtconf.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/INDO-dev/co_cisd_trip.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/INDO-dev/co_mrci.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/INDO-dev/co_mrci_solv.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/INDO-dev/co_pm7_solv.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/INDO-dev/no_cis_quar.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/INDO-dev/noparam.mop", kIndoListing, "natom"},
    {"corpora/mopac/tests/Cyclobutadiene_2.arc", "the repository has no listing beside this archive, whose atoms carry PDB labels (\"C(HETATM    1  C   HET A   1)\"): read only", nullptr, nullptr, ""},
    {"corpora/mopac/data/PM6-ORG/Specific properties/(H2O) 0.9.mop", "its atoms carry PDB labels (\"O(HETATM ...)\"), on which cclib stops in the listing: 6 atoms", "natom"},
    {"corpora/mopac/tests/erratic3.out", "OPEN(1,2): \"THERE ARE 1 ELECTRONS IN 2 LEVELS\" (line 15), a doublet; cclib gives 1", nullptr, "mult 2"},
    {"corpora/mopac/tests/keywords/MICROS.out", "MECI with MS=1: \"STATE:   1 TRIPLET P(g)\" (line 79); cclib gives 1", nullptr, "mult 3"},
    {"corpora/mopac/tests/keywords/MS.out", "UHF MS=1.5: \"NO. OF ALPHA ELECTRONS = 4\" (line 47) of nitrogen's 5 valence electrons, a quartet; cclib gives 1", nullptr, "mult 4"},
    {"corpora/mopac/tests/keywords/SEPTET.out", "\"SEPTET - SPIN STATE DEFINED AS A SEPTET\" (line 160), 8 alpha electrons (line 47); cclib gives 1", nullptr, "mult 7"},
    // NWChem.
    {"regression/NWChem/NWChem6.0/dvb_sp_hf_moments_only_octupole.out", "cclib 1.6 stops on the moments of this property-only run (TypeError); the output's \"closed shells = 35\", \"open shells = 0\", \"charge = 0.00\", 20 atoms, \"Total SCF energy = -379.768962983253\" (line 508)", nullptr, "natom 20 charge 0 mult 1 homos 34 energy -379.768962983253"},
    {"regression/NWChem/NWChem6.0/dvb_sp_hf_moments_only_quadrupole.out", "cclib 1.6 stops on the moments of this property-only run (TypeError); the output's \"closed shells = 35\", \"open shells = 0\", \"charge = 0.00\", 20 atoms, \"Total SCF energy = -379.768962983253\" (line 508)", nullptr, "natom 20 charge 0 mult 1 homos 34 energy -379.768962983253"},
    // The SCF module's UHF prints its alpha and beta electrons (12 and 11, 9 and 7) and no
    // multiplicity line, where cclib 1.6 reads none.
    {"data:nwchem7_no2_uhf.out", "the SCF module prints 12 alpha and 11 beta electrons and no multiplicity", nullptr, "charge 0 mult 2"},
    {"data:nwchem7_o2_uhf.out", "the SCF module prints 9 alpha and 7 beta electrons and no multiplicity", nullptr, "charge 0 mult 3"},
};
// clang-format on

// Outputs whose charge and multiplicity cclib does not read (the plane-wave modules, the runs
// it stops in before their SCF): what the file itself prints.
struct PrintedSpinState {
  const char* file;
  const char* why;
  int charge, multiplicity;
};

// clang-format off
const PrintedSpinState kPrintedSpinStates[] = {
    {"corpora/nwchem/QA/tests/Ar_b2plyp_cc-vqz/Ar_b2plyp_cc-vqz.out", "\"Charge : 0\" (line 1101), \"Spin multiplicity: 1\" (line 1102)", 0, 1},
    {"corpora/nwchem/QA/tests/He_scf-mp2_cc-vqz/He_scf-mp2_cc-vqz.out", "\"charge = 0.00\" (line 646), \"open shells = 0\" (line 645)", 0, 1},
    {"corpora/nwchem/QA/tests/Ne_b2plyp_cc-vqz/Ne_b2plyp_cc-vqz.out", "\"Charge : 0\" (line 971), \"Spin multiplicity: 1\" (line 972)", 0, 1},
    {"corpora/nwchem/QA/tests/band/band.out", "\"total charge: 0.000\" (line 1425), \"number of electrons: spin up= 16.00000 down= 16.00000 (real space)\" (line 1480)", 0, 1},
    {"corpora/nwchem/QA/tests/bas_details/bas_details.out", "the output prints no charge or multiplicity: neutral, the lowest multiplicity of its 10 electrons", 0, 1},
    {"corpora/nwchem/QA/tests/dft_meta/dft_meta.out", "the output prints no charge or multiplicity: neutral, the lowest multiplicity of its 10 electrons", 0, 1},
    {"corpora/nwchem/QA/tests/esp_uhf/esp_uhf.out", "\"charge = 0.00\" (line 384), \"alpha electrons = 17, beta electrons = 17\" (line 383)", 0, 1},
    {"corpora/nwchem/QA/tests/etf_hcons/etf_hcons.out", "the output prints no charge or multiplicity: neutral, the lowest multiplicity of its 40 electrons", 0, 1},
    {"corpora/nwchem/QA/tests/nwxc_pspw_1he/nwxc_pspw_1he.out", "\"total charge: 0.000\" (line 2154), \"number of electrons: spin up= 1.00000 down= 1.00000 (real space)\" (line 2201)", 0, 1},
    {"corpora/nwchem/QA/tests/nwxc_pspw_1ne/nwxc_pspw_1ne.out", "\"total charge: 0.000\" (line 2258), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 2305)", 0, 1},
    {"corpora/nwchem/QA/tests/nwxc_pspw_3he/nwxc_pspw_3he.out", "\"total charge: 0.000\" (line 2185), \"number of electrons: spin up= 2.00000 down= 0.00000 (real space)\" (line 2231)", 0, 3},
    {"corpora/nwchem/QA/tests/nwxc_pspw_4n/nwxc_pspw_4n.out", "\"total charge: 0.000\" (line 2209), \"number of electrons: spin up= 4.00000 down= 1.00000 (real space)\" (line 2255)", 0, 4},
    {"corpora/nwchem/QA/tests/nwxc_pspw_4sb/nwxc_pspw_4sb.out", "\"total charge: 0.000\" (line 2216), \"number of electrons: spin up= 4.00000 down= 1.00000 (real space)\" (line 2263)", 0, 4},
    {"corpora/nwchem/QA/tests/nwxc_pspw_new_1he/nwxc_pspw_new_1he.out", "\"total charge: 0.000\" (line 2154), \"number of electrons: spin up= 1.00000 down= 1.00000 (real space)\" (line 2201)", 0, 1},
    {"corpora/nwchem/QA/tests/nwxc_pspw_new_1ne/nwxc_pspw_new_1ne.out", "\"total charge: 0.000\" (line 2258), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 2305)", 0, 1},
    {"corpora/nwchem/QA/tests/nwxc_pspw_new_3he/nwxc_pspw_new_3he.out", "\"total charge: 0.000\" (line 2185), \"number of electrons: spin up= 2.00000 down= 0.00000 (real space)\" (line 2231)", 0, 3},
    {"corpora/nwchem/QA/tests/nwxc_pspw_new_4n/nwxc_pspw_new_4n.out", "\"total charge: 0.000\" (line 2209), \"number of electrons: spin up= 4.00000 down= 1.00000 (real space)\" (line 2255)", 0, 4},
    {"corpora/nwchem/QA/tests/nwxc_pspw_new_4sb/nwxc_pspw_new_4sb.out", "\"total charge: 0.000\" (line 2216), \"number of electrons: spin up= 4.00000 down= 1.00000 (real space)\" (line 2263)", 0, 4},
    {"corpora/nwchem/QA/tests/nwxc_pspw_u1ne/nwxc_pspw_u1ne.out", "\"total charge: 0.000\" (line 416), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 463)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw-grimme/pspw-grimme.out", "\"total charge: 0.000\" (line 2935), \"number of electrons: spin up= 8.00000 down= 8.00000 (real space)\" (line 2983)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw2/pspw2.out", "\"total charge: 0.000\" (line 341), \"number of electrons: spin up= 7.00000 down= 7.00000 (real space)\" (line 611)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_acm_h2o/pspw_acm_h2o.out", "\"total charge: 0.000\" (line 3869), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 3918)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_becke97_h2o/pspw_becke97_h2o.out", "\"total charge: 0.000\" (line 3387), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 3435)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_bp86_h2o/pspw_bp86_h2o.out", "\"total charge: 0.000\" (line 2744), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 2793)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_hcth120_h2o/pspw_hcth120_h2o.out", "\"total charge: 0.000\" (line 3591), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 3640)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_hcth407_h2o/pspw_hcth407_h2o.out", "\"total charge: 0.000\" (line 3154), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 3203)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_hse_h2o/pspw_hse_h2o.out", "\"total charge: 0.000\" (line 3798), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 3846)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_m06_h2o/pspw_m06_h2o.out", "\"total charge: 0.000\" (line 3140), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 3189)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_mpw1k_h2o/pspw_mpw1k_h2o.out", "\"total charge: 0.000\" (line 3391), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 3439)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_pbesol_h2o/pspw_pbesol_h2o.out", "\"total charge: 0.000\" (line 2486), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 2534)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_pw91_h2o/pspw_pw91_h2o.out", "\"total charge: 0.000\" (line 2734), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 2783)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_revpbe_h2o/pspw_revpbe_h2o.out", "\"total charge: 0.000\" (line 3112), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 3160)", 0, 1},
    {"corpora/nwchem/QA/tests/pspw_sogga11-x_h2o/pspw_sogga11-x_h2o.out", "\"total charge: 0.000\" (line 3392), \"number of electrons: spin up= 4.00000 down= 4.00000 (real space)\" (line 3440)", 0, 1},
    {"corpora/nwchem/QA/tests/qmd_tddft_h2o_svr/qmd_tddft_h2o_svr.out", "the output prints no charge or multiplicity: neutral, the lowest multiplicity of its 10 electrons", 0, 1},
    {"corpora/nwchem/QA/tests/sad_ch3hf/sad_ch3hf.out", "the output prints no charge or multiplicity: neutral, the lowest multiplicity of its 19 electrons", 0, 2},
    {"corpora/nwchem/QA/tests/sadsmall/sadsmall.out", "\"charge = 0.00\" (line 2112), \"alpha electrons = 9, beta electrons = 8\" (line 2111)", 0, 2},
    {"corpora/nwchem/QA/tests/tce_mrcc_bwcc_subgroups/test_big_ozone_subgroup_2emet20.out", "\"charge = 0.00\" (line 356), \"open shells = 0\" (line 355)", 0, 1},
    {"corpora/nwchem/QA/tests/tce_mrcc_bwcc_subgroups/test_ozone_subgroup_2emet20.out", "\"charge = 0.00\" (line 315), \"open shells = 0\" (line 314)", 0, 1},
    {"corpora/nwchem/QA/tests/wfn1_be/wfn1_be.out", "the output prints no charge or multiplicity: neutral, the lowest multiplicity of its 4 electrons", 0, 1},
    {"corpora/nwchem/QA/tests/wfn1_h/wfn1_h.out", "the output prints no charge or multiplicity: neutral, the lowest multiplicity of its 1 electron", 0, 2},
    {"corpora/nwchem/QA/tests/wfn1_he/wfn1_he.out", "the output prints no charge or multiplicity: neutral, the lowest multiplicity of its 2 electrons", 0, 1},
    {"corpora/nwchem/QA/tests/dft_ar2p_wb97/dft_ar2p_wb97.out", "the last task's \"Charge : 0\" (line 3003), \"Spin multiplicity: 1\" (line 3004)", 0, 1},
    {"corpora/nwchem/QA/tests/dft_he2p_wb97/dft_he2p_wb97.out", "the last task's \"Charge : 0\" (line 2746), \"Spin multiplicity: 1\" (line 2747)", 0, 1},
};
// clang-format on

const PrintedSpinState* printedSpinStateOf(const std::string& file) {
  for (const PrintedSpinState& p : kPrintedSpinStates)
    if (file == p.file) return &p;
  return nullptr;
}

const Judgement* judgementOf(const std::string& file) {
  for (const Judgement& j : kJudgements)
    if (file == j.file) return &j;
  return nullptr;
}

// NWChem outputs that print no geometry of their molecule, which File > Open refuses naming
// the file and its last line; each with what the file holds instead.
const std::map<std::string, std::string> kOutputsWithoutGeometry = {
    {"corpora/nwchem/QA/tests/crown/crown_md.out",
     "the molecular dynamics module's own output file (\"Title   NWChem:MD input\"): its "
     "parameters, topology and restart files' titles and step tables, no coordinate block"},
    {"corpora/nwchem/QA/tests/had/had_md.out",
     "the molecular dynamics module's own output file (\"Title   NWChem:MD input\"), which ends in "
     "its load-balancing parameters"},
    {"corpora/nwchem/QA/tests/myo/myo_md.out",
     "nwARGOS's own output file (\"Title input       NWChem:nwARGOS input\"): its atomic data, "
     "parameters and time-step tables, no coordinate block"},
    {"corpora/nwchem/QA/tests/na_k/nak_md.out",
     "the molecular dynamics module's own output file (\"Title   NWChem:MD input\"): its "
     "parameters and step tables, no coordinate block"},
    {"corpora/nwchem/QA/tests/trypsin/trypsin_md.out",
     "the molecular dynamics module's part of a run whose head was cut (it starts at \"MOLECULAR "
     "DYNAMICS\"): its parameters, then the input module and the run's statistics, no coordinate "
     "block"},
    {"corpora/nwchem/QA/tests/water/waterp_md.out",
     "nwARGOS's own output file (\"Title input       NWChem:nwARGOS input\"): its atomic data, "
     "parameters and time-step tables, no coordinate block"},
    {"corpora/nwchem/QA/tests/xtb_siosi7/xtb_siosi7.out",
     "the deck's \"geometry noautosym noautoz noprint\": the xTB energies of a molecule the output "
     "never prints"},
    {"corpora/nwchem/QA/tests/ccsdt_ompt_w3pvdz/ccsdt_ompt_w3pvdz.out",
     "the deck's \"geometry units angstrom noautoz noprint\": the energies of a molecule the "
     "output never prints"},
    {"corpora/nwchem/QA/tests/dft_hess_rest/dft_hess_rest.out",
     "a frequency run restarted from the database: its geometry is the stored one, printed nowhere "
     "(its normal modes are read, NWChemOutputTest)"},
    {"corpora/nwchem/QA/tests/dft_pt13_spinsetf/dft_pt13_spinsetf.out",
     "the deck's \"geometry units angstrom noprint\""},
    {"corpora/nwchem/QA/tests/dntmc_h2o_nh3/dntmc_h2o_nh3.out",
     "a DNTMC Monte Carlo run, whose module prints its own tables and no coordinate block"},
    {"corpora/nwchem/QA/tests/ethanol/ethanol_md.out",
     "the prepare and MD modules: topology, restart file and the run's averages, no coordinate "
     "block"},
    {"corpora/nwchem/QA/tests/h3tr1/h3tr1.out",
     "a DIRDYVTST rate run, whose module prints the path in tables of its own"},
    {"corpora/nwchem/QA/tests/oh3tr3/oh3tr3.out",
     "a DIRDYVTST rate run, whose module prints the path in tables of its own"},
    {"corpora/nwchem/QA/tests/prep/aal.out",
     "the prepare module alone: a topology and restart file written, no coordinate block"},
    {"corpora/nwchem/QA/tests/prep/caa.out",
     "the prepare module alone: a topology and restart file written, no coordinate block"},
    {"corpora/nwchem/QA/tests/qmmm_freq/qmmm_freq.out",
     "QM/MM: the system comes from the MD module's restart file and no coordinate block prints its "
     "QM region"},
    {"corpora/nwchem/QA/tests/tce_2emet_all/tce_2emet_15.out",
     "the deck's \"geometry units angstrom noprint\""},
    {"corpora/nwchem/QA/tests/tce_2emet_all/tce_2emet_rohf.out",
     "the deck's \"geometry units angstrom noprint\""},
    {"corpora/nwchem/QA/tests/testtask/testtask.out",
     "\"task test\": NWChem's self-test of its parallel tools, no molecule"},
    {"corpora/nwchem/QA/tests/water/water_md.out",
     "the MD module on a system of its restart file: no coordinate block"},
};

// Files beside the outputs that are no output of an engine: File > Open refuses them by their
// type, which the test checks; each with what the file is.
const std::map<std::string, std::string> kNotOutputs = {
    {"README.md", "the corpus's own notes"},
    {"corpora/README.md", "the engines' corpora's notes"},
    {"corpora/LICENSE-nwchem.txt", "the licence of NWChem's QA suite"},
    {"corpora/LICENSE-mopac.txt", "the licence of MOPAC's tests"},
    {"LICENSE-cclib", "the licence of the corpus"},
    {"regression/LICENSE-cclib", "the licence of the regression set"},
    {"GAMESS/basicGAMESS-US2018/metadata.txt", "the notes on how the GAMESS runs were made"},
    {"regression/GAMESS/GAMESS-US2005/exam02_27JUN2005R3.log.zip",
     "a zip archive of exam02_27JUN2005R3.log, which lies beside it and is read"},
};

// Outputs under a name of no output type: a user opens them once named .log or .out. The test
// reads them with the reader of the engine their head names.
const std::map<std::string, std::string> kOtherNames = {
    {"regression/Gaussian/Gaussian09/100.g09", "a Gaussian 09 log named .g09"},
    {"regression/GAMESS/GAMESS-US2005/cyclopentadienyl.rhf.gms.out.cut",
     "a GAMESS listing cut short after its SCF (named .cut)"},
};

// The runs made here, in the test data (README there).
const char* const kDataFiles[] = {
    "nwchem7_no2_uhf.out",     "nwchem7_no2_uks.out",         "nwchem7_o2_uhf.out",
    "nwchem7_o2_uks.out",      "nwchem7_nh4_h2o.out",         "mopac22_no2_uhf_pm7.arc",
    "mopac22_acetate_pm7.arc", "mopac22_water_dimer_pm7.arc",
};

struct Case {
  std::string file;  // below the corpus folder, or "data:" + a name in tests/data
  Reader reader = Reader::Refused;
  std::string reference;  // the file cclib reads for it; empty: none
  const Judgement* judgement = nullptr;
};

// Opening an output writes the orbital plot files beside it, so the readers get copies (the
// corpus's is the readers' sweeps' own, registry/tests/corpus_files.h): the corpus and the tree
// stay as they are, and no run sees another's plot files.
std::string privateCopy(const std::string& folder, const std::string& name) {
  static const model::testing::TempDir copies;
  const std::filesystem::path to = copies.path() / name;
  std::error_code ec;
  std::filesystem::copy(folder, to, std::filesystem::copy_options::recursive, ec);
  return to.string();
}

const std::string kCorpus = registry::test_corpus::engineOutputs();
const std::string kData = privateCopy(QV_TEST_DATA_DIR, "data");

std::string pathOf(const std::string& file) {
  return file.rfind("data:", 0) == 0 ? kData + "/" + file.substr(5) : kCorpus + "/" + file;
}

std::vector<std::string> headOf(const std::string& path) {
  fileio::LineSource in(path);
  std::vector<std::string> head;
  std::string line;
  if (in.next(line)) head.push_back(line);
  return head;
}

Reader readerOfEngine(const std::string& path) {
  // The engine File > Open hands the file to.
  const fileio::EngineRow* engine = fileio::outputEngineOf(path);
  if (engine == nullptr || !engine->readOutput) {
    // MOPAC's listings are read by the MOPAC window after a run, not by File > Open.
    if (engine != nullptr && engine->id == "mopac") return Reader::MopacListing;
    return Reader::Refused;
  }
  if (engine->id == "gaussian") return Reader::GaussianLog;
  if (engine->id == "gamess") return Reader::GamessListing;
  if (engine->id == "nwchem") return Reader::NWChem;
  return Reader::Refused;
}

// The first of the names that lies in the corpus, as a case's file name; empty for none.
std::string firstPresent(const std::vector<std::string>& names) {
  for (const std::string& n : names)
    if (fs::is_regular_file(pathOf(n))) return n;
  return {};
}

// The output of the same job beside an input, archive or checkpoint ("x.in.fchk", "x.fchk",
// "x.gjf" go with "x.out" or "x.log"), or in the engine's folder of the same version
// ("FChk/basicGaussian09" with "Gaussian/basicGaussian09").
std::string outputOfSameJob(const std::string& file) {
  if (file.rfind("data:", 0) == 0) {
    const std::string beside =
        "data:" + fs::path(file.substr(5)).replace_extension(".out").string();
    return fs::is_regular_file(pathOf(beside)) ? beside : std::string();
  }
  const fs::path p(file);
  std::string stem = p.stem().string();
  if (model::LowerCase(fs::path(stem).extension().string()) == ".in")
    stem = fs::path(stem).stem().string();
  const std::string folder = p.parent_path().string();
  std::vector<std::string> names;
  for (const std::string& dir :
       {folder, std::string("Gaussian/") + p.parent_path().filename().string()})
    for (const char* ext : {".out", ".log"}) names.push_back(dir + "/" + stem + ext);
  const std::string found = firstPresent(names);
  return found == file ? std::string() : found;
}

Case caseOf(const std::string& file) {
  Case c;
  c.file = file;
  c.judgement = judgementOf(file);
  const std::string path = pathOf(file);
  const fileio::FormatRow* row = fileio::Formats().find(model::GetExtension(path));
  if (kOtherNames.count(file) != 0)
    c.reader = readerOfEngine(path);
  else if (row == nullptr)
    c.reader = Reader::Refused;
  else if (row->id == "engine-output")
    c.reader = readerOfEngine(path);
  else if (row->id == "gaussian-fchk")
    c.reader = Reader::Fchk;
  else if (row->id == "mopac-archive")
    c.reader = Reader::MopacArchive;
  else if (row->id == "mopac-input" && !headOf(path).empty() &&
           headOf(path).front().find('$') != std::string::npos)
    // A GAMESS punch file shares MOPAC's input extension; its orbitals are imported from
    // "$VEC from punch".
    c.reader = Reader::GamessPunch;
  else if (row->capabilities.buildsBonds && row->capabilities.write)
    c.reader = Reader::EngineInput;
  switch (c.reader) {
    case Reader::GaussianLog:
    case Reader::GamessListing:
    case Reader::NWChem:
    case Reader::MopacListing:
      c.reference = file;
      break;
    case Reader::Fchk:
    case Reader::MopacArchive:
    case Reader::EngineInput:
      c.reference = outputOfSameJob(file);
      break;
    case Reader::GamessPunch:
    case Reader::Refused:
      break;
  }
  if (c.judgement != nullptr && c.judgement->reference != nullptr)
    c.reference = c.judgement->reference;
  return c;
}

// Every file of the corpus, from the folder itself, and the runs made here.
const std::vector<Case>& allCases() {
  static const std::vector<Case> cases = [] {
    std::vector<std::string> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kCorpus, ec))
      if (e.is_regular_file()) files.push_back(fs::relative(e.path(), kCorpus).generic_string());
    std::sort(files.begin(), files.end());
    for (const char* d : kDataFiles) files.push_back(std::string("data:") + d);
    std::vector<Case> out;
    for (const std::string& f : files) out.push_back(caseOf(f));
    return out;
  }();
  return cases;
}

std::vector<double> numbers(std::istringstream& line) {
  std::vector<double> values;
  for (std::string word; line >> word;)
    values.push_back(word == "nan" ? std::numeric_limits<double>::quiet_NaN()
                                   : model::StrToFloatDot(word));
  return values;
}

// "natom 3 charge 0 mult 1": a field's name, then its values up to the next name.
Values valuesOfText(const char* text) {
  Values v;
  std::istringstream in(text != nullptr ? text : "");
  std::string key;
  for (std::string word; in >> word;) {
    if (!word.empty() && (std::isalpha(static_cast<unsigned char>(word[0])) != 0))
      key = word;
    else
      v[key].push_back(model::StrToFloatDot(word));
  }
  return v;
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

// The same from entry `first` (1 when 0).
std::vector<double> fromFirst(const std::vector<double>& table, int first) {
  std::vector<double> all = fromOne(table);
  const auto skip = static_cast<std::size_t>(std::max(first, 1) - 1);
  return skip < all.size()
             ? std::vector<double>(all.begin() + static_cast<std::ptrdiff_t>(skip), all.end())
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

// MOPAC's heats of formation as cclib gives them: its energies are the "FINAL HEAT OF
// FORMATION" lines, kcal/mol taken to hartree by its own factor.
void putHeats(Values& v, const mopac::MopacHeats& heats) {
  constexpr double kKcalPerHartree = 627.50947414;
  if (heats.heatRead) v["energy"] = {heats.heat / kKcalPerHartree};
  std::vector<double> finals;
  for (const double heat : heats.finals) finals.push_back(heat / kKcalPerHartree);
  put(v, "energies", finals);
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
      // A listing may print its orbitals from one near the frontier on (NPREO), as cclib lists
      // them.
      put(v, "alpha", fromFirst(g.moEnergy, g.neigen1));
      put(v, "beta", fromFirst(g.moEnergyBeta, g.neigenb1));
      putHomos(v, g.homo, g.homob, g.betaflag);
      dropRigidModes(v);
      v["charge"] = {static_cast<double>(g.spin.charge)};
      // 0: the listing printed none.
      if (g.spin.multiplicity > 0) v["mult"] = {static_cast<double>(g.spin.multiplicity)};
      // Every geometry of the listing is a frame of its animation, as File > Open shows it;
      // the last frame's label carries its energy ("FINAL RHF ENERGY IS e", "NSERCH= n Eel= e").
      const GamessAnimationScan frames = scanGamessAnimation(path);
      v["ngeom"] = {static_cast<double>(frames.frameLines.size())};
      if (!frames.labels.empty()) {
        std::istringstream label(frames.labels.back());
        std::vector<std::string> w;
        for (std::string word; label >> word;) w.push_back(word);
        for (std::size_t i = 0; i + 1 < w.size(); ++i)
          if ((w[i] == "IS" && i > 0 && w[i - 1] == "ENERGY") || w[i] == "Eel=") {
            v["energy"] = {model::StrToFloatDot(w[i + 1])};
            break;
          }
      }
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
      // An output that names no multiplicity has the lowest of its electrons, as opened.
      v["mult"] = {static_cast<double>(nwchem::moleculeOfNWChemOutput(n).multiplicity)};
      if (n.energyRead) v["energy"] = {n.energy};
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
      // The archive's heat is the final heat of the listing beside it.
      putHeats(v, mopac::readMopacHeats(path));
      v.erase("energies");
      break;
    }
    case Reader::MopacListing: {
      // What the MOPAC window reads of a listing after a run: its charge and multiplicity,
      // and a FORCE run's orientation and modes.
      const mopac::MopacSpinState spin = mopac::readMopacSpinState(path);
      v["charge"] = {static_cast<double>(spin.charge)};
      if (spin.multiplicity > 0) v["mult"] = {static_cast<double>(spin.multiplicity)};
      putHeats(v, mopac::readMopacHeats(path));
      const mopac::MopacForce force = mopac::readMopacForce(path);
      if (!force.atoms.empty()) {
        putAtoms(v, force.atoms);
        put(v, "freq", fromOne(force.freq, force.vibCount));
      }
      break;
    }
    case Reader::EngineInput: {
      const std::string extension = model::GetExtension(path);
      const fileio::MoleculeData m = fileio::Formats().find(extension)->read(path).molecule;
      v["natom"] = {static_cast<double>(m.atoms.size())};
      const auto [charge, multiplicity] = spinStateOfInput(path, extension);
      v["charge"] = {static_cast<double>(charge)};
      v["mult"] = {static_cast<double>(multiplicity)};
      break;
    }
    case Reader::Refused:
      break;
  }
  putDistances(v);
  return v;
}

// How far apart two values of a field may lie: the printed digits of the engines.
double tolerance(Reader reader, const std::string& field, double value) {
  // MOPAC's normal-coordinate table, which the suite reads, prints 0.1 cm-1.
  if (reader == Reader::MopacListing && field == "freq") return 0.051;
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
  std::set<std::string> skipped = words(c.judgement != nullptr ? c.judgement->skip : nullptr);
  // The checkpoint holds the molecule in the input orientation, the log in the standard one;
  // MOPAC's FORCE orientation is not that of its last geometry.
  if (c.reader == Reader::Fchk || c.reader == Reader::MopacListing) skipped.insert("coords");
  const bool oneAtom = ours.count("natom") != 0 && ours.at("natom")[0] == 1;
  // What cclib reads, ours reads too.
  for (const std::string& f : words(fieldsOf(c.reader))) {
    if (skipped.count(f) != 0 || theirs.count(f) == 0 || (f == "distances" && oneAtom)) continue;
    EXPECT_TRUE(ours.count(f) != 0) << "cclib reads " << f << ", our reader none";
  }
  for (const auto& [field, values] : ours) {
    const auto found = theirs.find(field);
    // An empty list is a field cclib found and could not read.
    if (found == theirs.end() || found->second.empty() || skipped.count(field) != 0) continue;
    SCOPED_TRACE(field);
    std::vector<double> mine = values, other = found->second;
    // A closed shell's HOMO once or once a spin.
    for (std::vector<double>* h : {&mine, &other})
      if (field == "homos" && h->size() == 2 && (*h)[0] == (*h)[1]) h->pop_back();
    // GAMESS and NWChem print only some of the virtual orbitals, cclib all it found.
    const bool prefix = field == "alpha" || field == "beta";
    if (prefix ? mine.size() > other.size() : mine.size() != other.size()) {
      ADD_FAILURE() << "ours " << mine.size() << " values, cclib " << other.size();
      continue;
    }
    for (std::size_t i = 0; i < mine.size(); ++i) {
      // An orbital the output does not print (NWChem starts with vector 2) is nan in cclib.
      if (std::isnan(other[i])) continue;
      if (std::fabs(mine[i] - other[i]) > tolerance(c.reader, field, other[i])) {
        ADD_FAILURE() << "value " << i << ": ours " << mine[i] << ", cclib " << other[i];
        break;
      }
    }
  }
}

// Whether cclib's reading of the case is compared with ours.
const char* readerName(Reader reader) {
  switch (reader) {
    case Reader::GaussianLog:
      return "Gaussian log";
    case Reader::Fchk:
      return "formatted checkpoint";
    case Reader::GamessListing:
      return "GAMESS listing";
    case Reader::GamessPunch:
      return "GAMESS punch";
    case Reader::NWChem:
      return "NWChem output";
    case Reader::MopacArchive:
      return "MOPAC archive";
    case Reader::MopacListing:
      return "MOPAC listing";
    case Reader::EngineInput:
      return "engine input";
    case Reader::Refused:
      return "refused";
  }
  return "";
}

// The kind of run an NWChem output or a MOPAC listing holds, for the tally: by the modules an
// NWChem run prints the banners of, by the keywords a MOPAC listing names; "" for the others.
std::string runKind(const Case& c) {
  if (c.reader != Reader::NWChem && c.reader != Reader::MopacListing) return "";
  fileio::LineSource in(pathOf(c.file));
  std::string seen;
  for (std::string line; in.next(line);) {
    if (c.reader == Reader::NWChem && (line.find("NWChem ") != std::string::npos ||
                                       line.find(" Calculation") != std::string::npos ||
                                       line.find("Vibrational analysis") != std::string::npos))
      seen += line + "\n";
    if (c.reader == Reader::MopacListing && line.rfind(" *  ", 0) == 0)
      seen += model::UpperCase(line) + "\n";
  }
  const auto has = [&seen](const char* text) { return seen.find(text) != std::string::npos; };
  if (c.reader == Reader::MopacListing) {
    if (has(" FORCE ") || has(" THERMO")) return "frequency";
    if (has(" IRC") || has(" DRC")) return "path";
    if (has(" 1SCF")) return "energy";
    return "optimisation";
  }
  if (has("Nuclear Hessian and Frequency Analysis") || has("Vibrational analysis"))
    return "frequency/Hessian";
  if (has("Geometry Optimization")) return "optimisation/path";
  if (has("QMD Module") || has("Car-Parrinello")) return "dynamics";
  if (has("PSPW Calculation") || has("BAND Calculation")) return "plane waves";
  if (has("TDDFT Module")) return "TDDFT";
  if (has("Many-Electron Theory Module") || has("MP2") || has("MCSCF Module") || has("CCSD") ||
      has("GW Module"))
    return "correlated";
  if (has("Gradient Module") || has("Gradients Module") || has("Property Module") ||
      has("CPHF Module") || has("Potential Fit Module"))
    return "gradient/property";
  return "energy";
}

// How each file of the sweep came out, by reader and kind of run.
struct Tally {
  std::map<std::string, std::map<std::string, int>> counts;  // "reader / kind" -> outcome -> n
  void add(const Case& c, const char* outcome) {
    const std::string kind = runKind(c);
    ++counts[std::string(readerName(c.reader)) + (kind.empty() ? "" : " / " + kind)][outcome];
  }
  std::string text() const {
    std::string out;
    for (const auto& [what, outcomes] : counts) {
      out += what + ":";
      for (const auto& [outcome, n] : outcomes) out += " " + outcome + " " + std::to_string(n);
      out += "\n";
    }
    return out;
  }
};

bool compared(const Case& c) {
  return !c.reference.empty() && c.reader != Reader::GamessPunch && c.reader != Reader::Refused;
}

class EngineOutputsPeerTest : public fileio::testing::FileioTest {
 protected:
  // cclib's readings of every case's reference, made in one run for the suite: the run reads
  // the whole corpus. A file cclib cannot read gets the reason it gave.
  const std::map<std::string, Values>& cclib() {
    static std::map<std::string, Values> readings;
    static bool read = false;
    if (!read) {
      std::set<std::string> references;
      for (const Case& c : allCases())
        if (compared(c)) references.insert(pathOf(c.reference));
      readings = cclibValues(references, m_dir.file("cclib_values.txt"), cclibErrors());
      read = true;
    }
    return readings;
  }
  static std::vector<std::string>& inputRefusals() {
    static std::vector<std::string> refusals;
    return refusals;
  }
  static std::map<std::string, std::string>& cclibErrors() {
    static std::map<std::string, std::string> errors;
    return errors;
  }
  // cclib's reading of the case's reference with what the file's own text says in its place
  // (the case's judgement); nullopt when cclib cannot read it and no judgement says. Where
  // cclib stops on a block it cannot read, its reading of the file's other blocks ("partial")
  // stands for it.
  std::optional<Values> theirsOf(const Case& c) {
    const std::string reference = pathOf(c.reference);
    Values theirs;
    const auto found = cclib().find(reference);
    const auto error = cclibErrors().find(reference);
    const char* own = c.judgement != nullptr ? c.judgement->own : nullptr;
    // An input of a job whose output cclib cannot read takes what that output prints.
    if (const Judgement* output = judgementOf(c.reference); own == nullptr && output != nullptr)
      own = output->own;
    const bool partial = found != cclib().end() && found->second.count("partial") != 0;
    if (error != cclibErrors().end() && own == nullptr && !partial) {
      ADD_FAILURE() << "cclib cannot read " << c.reference << " (" << error->second
                    << "): a judgement must say what the file prints";
      return std::nullopt;
    }
    // Where a judgement says what the file prints, that stands for a reading cclib stopped in.
    if (found != cclib().end() && (error == cclibErrors().end() || own == nullptr))
      theirs = found->second;
    theirs.erase("partial");
    for (const auto& [field, values] : valuesOfText(own)) theirs[field] = values;
    if (const PrintedSpinState* printed = printedSpinStateOf(c.reference)) {
      theirs["charge"] = {static_cast<double>(printed->charge)};
      theirs["mult"] = {static_cast<double>(printed->multiplicity)};
    }
    // A deck's molecule is its first task's: where the output ran several, that task's atoms,
    // charge and multiplicity are compared, not those the output ends with.
    for (const char* field : {"natom", "charge", "mult"}) {
      const auto first = theirs.find(std::string("first_") + field);
      if (first == theirs.end()) continue;
      if (c.reader == Reader::EngineInput) theirs[field] = first->second;
      theirs.erase(first);
    }
    // What the deck's own judgement says stands over cclib's reading of that task.
    if (c.reader == Reader::EngineInput && c.judgement != nullptr)
      for (const auto& [field, values] : valuesOfText(c.judgement->own)) theirs[field] = values;
    return theirs;
  }
  // The charge and multiplicity the case's output has.
  std::pair<int, int> expectedSpinState(const Case& c) {
    const std::optional<Values> theirs = theirsOf(c);
    if (theirs) {
      const auto charge = theirs->find("charge"), mult = theirs->find("mult");
      if (charge != theirs->end() && mult != theirs->end())
        return {static_cast<int>(charge->second.at(0)), static_cast<int>(mult->second.at(0))};
    }
    ADD_FAILURE() << "cclib reads no charge or multiplicity: a judgement must say the file's";
    return {0, 1};
  }
  // The outputs File > Open reads whose charge and multiplicity are known.
  static bool opened(const Case& c) {
    if (!compared(c) || c.reader == Reader::EngineInput || c.reader == Reader::MopacListing)
      return false;
    if (kOutputsWithoutGeometry.count(c.file) != 0) return false;
    return kOtherNames.count(c.file) == 0;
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
  // File > Open refuses the file with a message that names it, and says why: it is no output
  // (kNotOutputs), or the output of an engine the suite reads no output of.
  void expectRefused(const Case& c) {
    const std::string path = pathOf(c.file);
    m_messages.clear();
    EXPECT_FALSE(fileio::readFile(path)) << "File > Open read it";
    EXPECT_NE(lastMessage().find(path), std::string::npos) << lastMessage();
    if (kNotOutputs.count(c.file) != 0) return;
    const fileio::EngineRow* engine = fileio::outputEngineOf(path);
    EXPECT_TRUE(engine != nullptr && !engine->readOutput)
        << "refused, yet no output of an engine without a reader: kNotOutputs must say what "
           "the file is";
  }
};

// Every file of the corpus, whatever the folder holds: read with the reader the suite gives it
// and compared with cclib's reading of the same job, or refused by File > Open with its name.
TEST_F(EngineOutputsPeerTest, ReadersAgreeWithCclibOnEveryOutput) {
  ASSERT_TRUE(fs::is_directory(kCorpus + "/regression"))
      << kCorpus << " is missing or has no regression/: the corpus of real outputs sits beside "
      << "the source tree (shared/engine-outputs)";
  // Every file judged or named is one of the folder's: none stays behind a file gone.
  std::set<std::string> files;
  for (const Case& c : allCases()) files.insert(c.file);
  for (const Judgement& j : kJudgements) EXPECT_EQ(files.count(j.file), 1u) << j.file;
  for (const PrintedSpinState& p : kPrintedSpinStates) EXPECT_EQ(files.count(p.file), 1u) << p.file;
  for (const auto* named : {&kNotOutputs, &kOtherNames, &kOutputsWithoutGeometry})
    for (const auto& [file, what] : *named) EXPECT_EQ(files.count(file), 1u) << file;
  Tally tally;
  for (const Case& c : allCases()) {
    SCOPED_TRACE(c.file);
    SCOPED_TRACE(c.judgement != nullptr ? c.judgement->why : "compared with cclib");
    if (c.reader == Reader::Refused) {
      expectRefused(c);
      tally.add(c, "refused with its reason");
      continue;
    }
    if (c.reader == Reader::NWChem) {
      // File > Open reads the output, or refuses one that prints no geometry with a reason
      // that names the file and a line.
      const bool listed = kOutputsWithoutGeometry.count(c.file) != 0;
      try {
        (void)nwchem::nwchemOutputResult(pathOf(c.file));
        EXPECT_FALSE(listed) << "read, yet listed as printing no geometry";
      } catch (const model::ParseError& e) {
        EXPECT_TRUE(listed) << "refused: " << e.what();
        EXPECT_EQ(e.path(), pathOf(c.file));
        EXPECT_GT(e.line(), 0);
        tally.add(c, "refused at its line (no geometry)");
        continue;
      }
    }
    Values ours;
    try {
      ours = readOurs(c);
    } catch (const model::ParseError& e) {
      // An input the suite does not read (a symmetry-unique atom list, a geometry taken from
      // a checkpoint, another engine's input under Q-Chem's extension) is refused at its line.
      if (c.reader == Reader::EngineInput && e.path() == pathOf(c.file) && e.line() > 0) {
        inputRefusals().push_back(c.file + ": " + e.what());
        tally.add(c, "refused at its line");
        continue;
      }
      ADD_FAILURE() << "our reader threw: " << e.what();
      continue;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "our reader threw: " << e.what();
      continue;
    }
    if (!compared(c)) {
      // An input whose job left no output here is read only; an output of a job needs one.
      EXPECT_TRUE(c.reader == Reader::EngineInput || c.reader == Reader::GamessPunch ||
                  c.judgement != nullptr)
          << "no output of the same job for cclib to read: a judgement must say why";
      tally.add(c, "read");
      continue;
    }
    if (const std::optional<Values> theirs = theirsOf(c)) {
      compare(c, ours, *theirs);
      tally.add(c, "compared with cclib");
    } else {
      tally.add(c, "read, cclib reads none");
    }
  }
  // How the files came out, by reader and kind of run, in the test's record and its output.
  RecordProperty("outcomes", tally.text());
  std::cout << tally.text();
  // The inputs refused, each with its line and reason, in the test's record.
  std::string refused;
  for (const std::string& r : inputRefusals()) refused += r + "\n";
  RecordProperty("inputs_refused", refused);
}

// Every output opened sets the molecule's charge and multiplicity, whatever the molecule
// before had; GAMESS listings also through File > Open, whose animation window reads the atoms
// later under the charge and multiplicity the open set.
TEST_F(EngineOutputsPeerTest, OpeningAnOutputSetsItsChargeAndMultiplicity) {
  for (const Case& c : allCases()) {
    if (!opened(c)) continue;
    SCOPED_TRACE(c.file);
    const auto [charge, multiplicity] = expectedSpinState(c);
    storeMoleculeBefore(charge, multiplicity);
    if (!open(c)) {
      ADD_FAILURE() << "not opened: " << (m_messages.empty() ? "" : m_messages.back());
      continue;
    }
    EXPECT_EQ(model::Store().MolCharge, charge);
    EXPECT_EQ(model::MolMultiplicity, multiplicity);
    if (c.reader == Reader::GamessListing) {
      storeMoleculeBefore(charge, multiplicity);
      ASSERT_TRUE(fileio::readFile(pathOf(c.file)));
      EXPECT_EQ(model::Store().MolCharge, charge) << "File > Open";
      EXPECT_EQ(model::MolMultiplicity, multiplicity) << "File > Open";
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

// Save As of every engine's input after each output was opened writes the charge and
// multiplicity the output describes, never those of the molecule before.
TEST_F(EngineOutputsPeerTest, SaveAsAfterOpeningAnOutputWritesItsChargeAndMultiplicity) {
  for (const Case& c : allCases()) {
    if (!opened(c)) continue;
    SCOPED_TRACE(c.file);
    const auto [charge, multiplicity] = expectedSpinState(c);
    for (const InputWriter& w : kWriters) {
      SCOPED_TRACE(std::string(w.extension) + " " + (w.keywords ? w.keywords : "(defaults)"));
      storeMoleculeBefore(charge, multiplicity);
      if (!open(c)) {
        ADD_FAILURE() << "not opened: " << (m_messages.empty() ? "" : m_messages.back());
        continue;
      }
      const std::pair<int, int> expected(charge, multiplicity);
      // An output that printed no geometry of its molecule (an FMO run) has none to write.
      if (model::Store().AtomCount == 0) continue;
      // GAMESS's keyword dialog starts from its defaults made for the molecule.
      KeywordText = w.keywords != nullptr ? std::string(w.keywords)
                                          : gamess::gamessDefaultsForMolecule(
                                                " $CONTRL SCFTYP=RHF RUNTYP=ENERGY $END\r\n"
                                                " $BASIS GBASIS=STO NGAUSS=3 $END\r\n",
                                                model::Store().MolCharge, model::MolMultiplicity);
      const std::string path = m_dir.file(std::string("written.") + w.extension);
      std::filesystem::remove(path);
      // Another engine's keywords open CNDO/S's setup window, whose Set with its defaults is
      // this.
      hooks().keywordSetup = [](const std::string& engine) {
        if (engine != "cndos") return false;
        model::MoleculeStore& s = model::Store();
        const cndos::CndosPrepared p = cndos::prepareCndosSetup(
            KeywordText, s.MolTitle, s.AtomCount, s.MolCharge, model::MolMultiplicity);
        // The window names the molecule by the head it opened on.
        s.MolTitle = p.title;
        KeywordText = cndos::cndosHeadOf(p.setup, p.title, s.AtomCount);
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
      try {
        EXPECT_EQ(spinStateOfInput(path, w.extension), expected);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the written input does not read back: " << e.what();
      }
    }
  }
  hooks() = Hooks{};
}

}  // namespace
}  // namespace qm
