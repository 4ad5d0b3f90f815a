#include "analysis/cubegen/basis_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/orbital_grid.h"
#include "analysis/cubegen/tests/cube_compare.h"
#include "engines/qm/library_core_potentials.h"
#include "model/element_symbols.h"
#include "model/parse_error.h"

namespace cubegen::testing {
namespace {

std::string names(const std::vector<Powers>& order) {
  std::string s;
  for (const Powers& p : order) {
    if (!s.empty()) s += ' ';
    s += std::string(p.a, 'x') + std::string(p.b, 'y') + std::string(p.c, 'z');
  }
  return s;
}

TEST(BasisSetTest, ListsCartesianFunctionsInEachEnginesOrder) {
  const struct {
    int l;
    FunctionOrder order;
    const char* expected;
  } cases[] = {
      {1, FunctionOrder::NWChem, "x y z"},
      {2, FunctionOrder::Gaussian, "xx yy zz xy xz yz"},
      {2, FunctionOrder::Gamess, "xx yy zz xy xz yz"},
      {2, FunctionOrder::NWChem, "xx xy xz yy yz zz"},
      {3, FunctionOrder::Gaussian, "xxx yyy zzz xyy xxy xxz xzz yzz yyz xyz"},
      {3, FunctionOrder::Gamess, "xxx yyy zzz xxy xxz xyy yyz xzz yzz xyz"},
      {3, FunctionOrder::NWChem, "xxx xxy xxz xyy xyz xzz yyy yyz yzz zzz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(names(cartesianOrder(c.l, c.order)), c.expected);
  }
}

double doubleFactorial(int n) {
  return n <= 1 ? 1 : n * doubleFactorial(n - 2);
}

// <f|g> of two functions whose monomials carry the x^l normalisation.
double overlap(const std::vector<Monomial>& f, const std::vector<Monomial>& g, int l) {
  double s = 0;
  for (const Monomial& m : f)
    for (const Monomial& n : g) {
      const int a = m.p.a + n.p.a, b = m.p.b + n.p.b, c = m.p.c + n.p.c;
      if (a % 2 || b % 2 || c % 2) continue;
      s += m.factor * n.factor * doubleFactorial(a - 1) * doubleFactorial(b - 1) *
           doubleFactorial(c - 1) / doubleFactorial(2 * l - 1);
    }
  return s;
}

TEST(BasisSetTest, PureFunctionsAreOrthonormal) {
  for (int l = 2; l <= 4; ++l) {
    const auto functions = sphericalOrder(l, FunctionOrder::Gaussian);
    ASSERT_EQ(functions.size(), static_cast<std::size_t>(2 * l + 1));
    for (std::size_t i = 0; i < functions.size(); ++i)
      for (std::size_t j = 0; j < functions.size(); ++j)
        EXPECT_NEAR(overlap(functions[i], functions[j], l), i == j ? 1.0 : 0.0, 1e-12)
            << "l " << l << " functions " << i << ", " << j;
  }
  EXPECT_THROW(sphericalOrder(5, FunctionOrder::Gaussian), std::invalid_argument);
}

TEST(BasisSetTest, PureFunctionsFollowEachEnginesOrder) {
  // Gaussian starts with d0 = (2zz - xx - yy) / 2 and ends with d-2 = sqrt(3) xy; NWChem runs
  // from d-2 to d+2.
  const auto gaussian = sphericalOrder(2, FunctionOrder::Gaussian);
  const auto nwchem = sphericalOrder(2, FunctionOrder::NWChem);
  const auto factorOf = [](const std::vector<Monomial>& f, int a, int b, int c) {
    for (const Monomial& m : f)
      if (m.p.a == a && m.p.b == b && m.p.c == c) return m.factor;
    return 0.0;
  };
  EXPECT_NEAR(factorOf(gaussian[0], 0, 0, 2), 1.0, 1e-12);
  EXPECT_NEAR(factorOf(gaussian[0], 2, 0, 0), -0.5, 1e-12);
  EXPECT_NEAR(factorOf(gaussian[1], 1, 0, 1), std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(factorOf(gaussian[4], 1, 1, 0), std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(factorOf(nwchem[0], 1, 1, 0), std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(factorOf(nwchem[4], 2, 0, 0), std::sqrt(3.0) / 2, 1e-12);
  // NWChem's d+1 is -sqrt(3) xz.
  EXPECT_NEAR(factorOf(nwchem[3], 1, 0, 1), -std::sqrt(3.0), 1e-12);
}

// NWChem's pure function of each m against Gaussian's (0, +1, -1, +2, -2, ...): the same but
// for the sign of odd positive m, which DPLOT's grids fix.
TEST(BasisSetTest, NWChemPureFunctionsOfOddPositiveMChangeSign) {
  for (int l = 2; l <= 4; ++l) {
    const auto gaussian = sphericalOrder(l, FunctionOrder::Gaussian);
    const auto nwchem = sphericalOrder(l, FunctionOrder::NWChem);
    for (int m = -l; m <= l; ++m) {
      SCOPED_TRACE("l " + std::to_string(l) + " m " + std::to_string(m));
      const std::vector<Monomial>& g =
          gaussian[static_cast<std::size_t>(m > 0 ? 2 * m - 1 : -2 * m)];
      const std::vector<Monomial>& n = nwchem[static_cast<std::size_t>(m + l)];
      ASSERT_EQ(g.size(), n.size());
      const double sign = m > 0 && m % 2 == 1 ? -1 : 1;
      for (std::size_t k = 0; k < g.size(); ++k) {
        EXPECT_EQ(n[k].p.a, g[k].p.a);
        EXPECT_EQ(n[k].p.b, g[k].p.b);
        EXPECT_NEAR(n[k].factor, sign * g[k].factor, 1e-12);
      }
    }
  }
}

TEST(BasisSetTest, NamesTheLibraryFileOfEachLabel) {
  const struct {
    const char* label;
    const char* file;
  } cases[] = {{"6-31G*", "6-31gs"},
               {"6-31++G**", "6-31++gss"},
               {"STO-3G", "sto-3g"},
               {"CC-PVDZ", "cc-pvdz"},
               {"LANL2DZ", "lanl2dz_ecp"},
               {"LANL2DZ ECP", "lanl2dz_ecp"},
               {"aug-cc-pVDZ", "aug-cc-pvdz"},
               {"Def2-SVP", "def2-svp"},
               {"6-311++G(3df,3pd)", "6-311++g3df_3pd"},
               {"6-311+g(2d,p)", "6-311+g2d_p"},
               {"a/../b", "a_.._b"},
               {"OTHERS", ""},
               {"", ""},
               {"SEMI", ""}};
  for (const auto& c : cases) EXPECT_EQ(libraryFileOf(c.label), c.file) << c.label;
}

TEST(BasisSetTest, ReadsShellsFromTheLibrary) {
  const auto pople = readLibraryBasis(basisLibraryFolder(), "6-31G*", {8, 1});
  ASSERT_EQ(pople.at(8).size(), 4u);
  EXPECT_EQ(pople.at(8)[0].exponents.size(), 6u);
  EXPECT_TRUE(pople.at(8)[1].withS);
  EXPECT_EQ(pople.at(8)[1].sCoefficients.size(), 3u);
  EXPECT_EQ(pople.at(8)[3].l, 2);
  EXPECT_EQ(pople.at(1).size(), 2u);
  // def2-svp holds Def2-SV(P) first and then Def2-SVP, whose hydrogen has a p shell: the set
  // of the name asked for is the one taken, as by NWChem; the ECP file's sets carry a blank.
  for (const char* name : {"def2-svp", "Def2-SVP"}) {
    const auto svp = readLibraryBasis(basisLibraryFolder(), name, {1});
    std::string hydrogen;
    for (const Shell& s : svp.at(1)) hydrogen += "spdf"[s.l];
    EXPECT_EQ(hydrogen, "ssp") << name;
  }
  const auto svParenP = readLibraryBasis(basisLibraryFolder(), "Def2-SV(P)", {1});
  EXPECT_EQ(svParenP.at(1).size(), 2u);
  EXPECT_EQ(readLibraryBasis(basisLibraryFolder(), "LANL2DZ", {17}).at(17).size(),
            readLibraryBasis(basisLibraryFolder(), "LANL2DZ ECP", {17}).at(17).size());
  // cc-pVDZ's first s block holds two contractions over one set of exponents.
  const auto dunning = readLibraryBasis(basisLibraryFolder(), "CC-PVDZ", {6});
  std::string ls;
  for (const Shell& s : dunning.at(6)) ls += "spdf"[s.l];
  EXPECT_EQ(ls, "sssppd");
  EXPECT_EQ(dunning.at(6)[1].exponents.size(), 8u);
  EXPECT_DOUBLE_EQ(dunning.at(6)[1].coefficients[0], -0.000146);
}

// Every file of the library, ECP files included, read for every element of H to Ar it holds,
// under the name its first line gives: no file holds a shell the reader refuses.
TEST(BasisSetTest, ReadsEveryFileOfTheLibraryForHToAr) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(basisLibraryFolder())) {
    if (!e.is_regular_file()) continue;
    const std::string file = e.path().filename().string();
    SCOPED_TRACE(file);
    std::ifstream in(e.path());
    std::set<int> elements;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("basis \"", 0) != 0) continue;
      const std::string tag = line.substr(7, line.find('_') - 7);
      const int z = model::SymbolToAtomicNumber(tag);
      if (z >= 1 && z <= 18) elements.insert(z);
    }
    if (elements.empty()) continue;
    ++files;
    try {
      const auto shells =
          readLibraryBasis(basisLibraryFolder(), file, {elements.begin(), elements.end()});
      for (const int z : elements) EXPECT_FALSE(shells.at(z).empty()) << z;
    } catch (const model::ParseError& error) {
      ADD_FAILURE() << error.what();
    }
  }
  EXPECT_GT(files, 300);
}

// The core potentials of a library file: its "ecp" entries' elements with the electrons each
// stands for (ecp "Ag_Def2-ECP" then "Ag nelec 28"), read apart from the reader.
std::map<int, int> ecpEntries(const std::filesystem::path& file) {
  std::map<int, int> out;
  std::ifstream in(file);
  int element = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string first, second;
    fields >> first >> second;
    if ((first == "ecp" || first == "ECP") && second.size() > 2 && second[0] == '"')
      element = model::SymbolToAtomicNumber(second.substr(1, second.find('_') - 1));
    int electrons = 0;
    if (element > 0 && (second == "nelec" || second == "NELEC") && fields >> electrons &&
        model::SymbolToAtomicNumber(first) == element)
      out[element] = electrons;
  }
  return out;
}

// Every basis file of the library that takes a core potential, from its own entries or from
// the file it names (def2-svp's ASSOCIATED_ECP "def2-ecp"): each element of that file's
// entries gets that entry's core, and the set name an ECP block would give finds that file.
TEST(BasisSetTest, CoreElectronsOfEveryCorePotentialOfTheLibrary) {
  namespace fs = std::filesystem;
  std::set<std::string> def2;
  for (const fs::directory_entry& e : fs::directory_iterator(basisLibraryFolder())) {
    if (!e.is_regular_file()) continue;
    const std::string file = e.path().filename().string();
    std::ifstream in(e.path());
    std::string ecpFile;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("ASSOCIATED_ECP", 0) == 0) {
        ecpFile = line.substr(line.find('"') + 1);
        ecpFile = libraryFileOf(ecpFile.substr(0, ecpFile.find('"')));
        break;
      }
    std::map<int, int> expected = ecpEntries(e.path());
    if (!ecpFile.empty())
      for (const auto& [z, n] : ecpEntries(fs::path(basisLibraryFolder()) / ecpFile))
        expected.emplace(z, n);
    if (expected.empty()) continue;
    SCOPED_TRACE(file + (ecpFile.empty() ? "" : " with " + ecpFile));
    if (ecpFile == "def2-ecp") def2.insert(file);
    const qm::LibraryCorePotentials cores = qm::libraryCorePotentials(basisLibraryFolder(), file);
    EXPECT_EQ(coreElectrons(basisLibraryFolder(), file), expected);
    EXPECT_EQ(cores.coreElectrons, expected);
    const std::string named = libraryFileOf(cores.name);
    EXPECT_TRUE(named == file || named == ecpFile) << cores.name;
  }
  // Every def2 set of the library names the def2 core potentials, 28 electrons on Ag and I,
  // 60 on Pt.
  EXPECT_TRUE(def2.count("def2-svp") && def2.count("def2-tzvp")) << def2.size();
  const std::map<int, int> svp = coreElectrons(basisLibraryFolder(), "def2-SVP");
  EXPECT_EQ(svp.at(47), 28);
  EXPECT_EQ(svp.at(53), 28);
  EXPECT_EQ(svp.at(78), 60);
  EXPECT_EQ(svp.count(36), 0u);
  EXPECT_EQ(qm::libraryCorePotentials(basisLibraryFolder(), "def2-SVP").name, "Def2-ECP");
  EXPECT_TRUE(coreElectrons(basisLibraryFolder(), "6-31G*").empty());
}

TEST(BasisSetTest, RefusesALabelOrElementTheLibraryLacks) {
  const auto message = [](const std::string& label, std::vector<int> elements) {
    try {
      (void)readLibraryBasis(basisLibraryFolder(), label, elements);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_NE(message("D95V", {1}).find("\"D95V\""), std::string::npos);
  EXPECT_NE(message("OTHERS", {1}).find("\"OTHERS\""), std::string::npos);
  // 6-31G* stops at krypton.
  EXPECT_NE(message("6-31G*", {54}).find("Xe"), std::string::npos);
}

// One shell at the origin on a fine grid: each function's norm.
std::vector<double> norms(const Shell& shell, FunctionOrder order, bool unitCartesians) {
  BasisSet b;
  b.shells = {shell};
  b.order = order;
  b.unitCartesians = unitCartesians;
  Grid g;
  for (int a = 0; a < 3; ++a) {
    g.origin[a] = -6;
    g.spacing[a] = 0.2;
    g.count[a] = 61;
  }
  std::vector<double> out;
  const int n = shellFunctionCount(shell);
  for (int f = 0; f < n; ++f) {
    GridRequest r;
    r.orbitals.assign(1, std::vector<double>(static_cast<std::size_t>(n), 0.0));
    r.orbitals[0][static_cast<std::size_t>(f)] = 1;
    const std::vector<double> v = evaluateOnGrid(b, g, r);
    out.push_back(integral(v, v, g));
  }
  return out;
}

TEST(BasisSetTest, NormalisesContractedFunctionsAsEachEngineDoes) {
  Shell d;
  d.l = 2;
  d.exponents = {1.2, 0.4};
  d.coefficients = {0.6, 0.5};
  // Gaussian and GAMESS: every Cartesian function of unit norm.
  for (const double n : norms(d, FunctionOrder::Gaussian, true)) EXPECT_NEAR(n, 1.0, 1e-6);
  // NWChem: xx, yy and zz of unit norm, the mixed ones a third of it.
  const std::vector<double> nw = norms(d, FunctionOrder::NWChem, false);
  const double expected[] = {1, 1.0 / 3, 1.0 / 3, 1, 1.0 / 3, 1};
  for (std::size_t i = 0; i < nw.size(); ++i) EXPECT_NEAR(nw[i], expected[i], 1e-6) << i;
  Shell f = d;
  f.l = 3;
  f.spherical = true;
  for (const double n : norms(f, FunctionOrder::Gaussian, true)) EXPECT_NEAR(n, 1.0, 1e-6);
  Shell sp;
  sp.l = 1;
  sp.withS = true;
  sp.exponents = {3.0, 0.7};
  sp.coefficients = {0.4, 0.7};
  sp.sCoefficients = {-0.1, 1.1};
  const std::vector<double> spn = norms(sp, FunctionOrder::Gaussian, true);
  ASSERT_EQ(spn.size(), 4u);
  for (const double n : spn) EXPECT_NEAR(n, 1.0, 1e-6);
}

}  // namespace
}  // namespace cubegen::testing
