// Checks the MDL reader and writer against RDKit and Open Babel: both read what we write
// as we meant it, and we read what they write as RDKit reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/mdl_format.h"
#include "conformer/formats/stereo_checks.h"
#include "conformer/formats/tests/split_fields.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"
#include "model/number_text.h"
#include "platform/run_captured.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

namespace fs = std::filesystem;

// The script has two uses here: "make" with a folder writes the input files into it, and "view"
// with a file prints one line for each record.
const std::string kScript = std::string(QV_TEST_DATA_DIR) + "/mdl_peer.py";

// One record as a peer reads it: the fields of mdl_peer.py's view.
struct View {
  // Atoms are "element,charge,isotope,unpaired electrons,alias" joined by spaces, so a plain
  // carbon is "6,0,0,0,". Bonds are "first-second:type" with atoms counted from 1, data items are
  // "key=value" joined by ';', and a parity entry starts with its atom and a colon.
  std::string name, atoms, bonds, data, parities, cip;
};

using testing::split;

// A failed run is reported but does not stop the test here, because gtest's ASSERT macros need a
// function that returns void.
std::vector<View> rdkitView(const fs::path& file) {
  const auto run = platform::runCaptured("/usr/bin/python3", {kScript, "view", file.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<View> views;
  std::istringstream lines(run.out);
  std::string line;
  while (safeGetline(lines, line)) {
    const auto f = split(line, '|');
    // A line without exactly six fields is reported and left out, so f[5] stays within bounds.
    // Empty fields count towards the six.
    EXPECT_EQ(f.size(), 6u) << line;
    if (f.size() == 6) views.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  return views;
}

// Our reading in the same form (parities and CIP labels are the peer's own).
View ourView(Molecule& m) {
  View v;
  v.name = m.getName();
  for (const auto& a : m.getAtoms()) {
    // An atom without an alias is named by its position counted from 1, so the name "2" at index 1
    // counts as no alias.
    const std::string alias = a->getName() == std::to_string(a->getIndex() + 1) ? "" : a->getName();
    if (!v.atoms.empty()) v.atoms += ' ';
    // An isotope that is not set reads as -1 and has to match the 0 in the peer's view.
    v.atoms += std::to_string(a->getElement()) + ',' + std::to_string(a->getFormalCharge()) + ',' +
               std::to_string(std::max(a->getIsotope(), 0)) + ',' +
               std::to_string(a->getUnpairedElectrons()) + ',' + alias;
  }
  for (const auto& b : m.getBonds()) {
    if (!v.bonds.empty()) v.bonds += ' ';
    v.bonds += std::to_string(b->getFirstAtom()->getIndex() + 1) + '-' +
               std::to_string(b->getSecondAtom()->getIndex() + 1) + ':' +
               std::to_string(b->getType());
  }
  for (const auto& [key, lines] : m.getDataItems()) {
    if (!v.data.empty()) v.data += ';';
    v.data += key + '=';
    // The separator is a backslash and an 'n' as two characters, not a line break, since a view
    // must stay on one line.
    for (std::size_t k = 0; k < lines.size(); ++k) v.data += (k ? "\\n" : "") + lines[k];
  }
  return v;
}

// Reads until the stream fails. A null result, from a malformed record or the end of input, is
// skipped, so a lost record shows up only as a wrong count in the comparison.
std::vector<std::shared_ptr<Molecule>> readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::shared_ptr<Molecule>> molecules;
  while (in) {
    auto m = MDLFormat::instance().read(in);
    if (m) molecules.push_back(std::move(m));
  }
  return molecules;
}

void writeAll(const fs::path& file, FileFormat& format,
              const std::vector<std::shared_ptr<Molecule>>& molecules) {
  std::ofstream out(file, std::ios::binary);
  for (const auto& m : molecules) format.write(m.get(), out);
}

// The bonds as a set: peers may reorder bonds and turn them round.
std::string bondSet(const std::string& bonds) {
  std::vector<std::string> normal;
  for (const std::string& b : split(bonds, ' ')) {
    const auto dash = b.find('-'), colon = b.find(':');
    if (dash == std::string::npos || colon == std::string::npos) continue;
    // stoi stops at the colon, so "3-1:2" gives 3 and 1 and becomes "1-3:2" after the swap.
    int first = std::stoi(b.substr(0, dash)), second = std::stoi(b.substr(dash + 1));
    if (second < first) std::swap(first, second);
    normal.push_back(std::to_string(first) + '-' + std::to_string(second) + b.substr(colon));
  }
  // The order is that of text, "10-11" before "2-3", which is enough as both sides are sorted
  // alike. A bond listed twice stays twice.
  std::sort(normal.begin(), normal.end());
  std::string text;
  for (const auto& b : normal) text += b + ' ';
  return text;
}

void expectSameRecords(const std::vector<View>& peer, const std::vector<View>& ours,
                       bool withAliases = true) {
  ASSERT_EQ(peer.size(), ours.size());
  for (std::size_t k = 0; k < peer.size(); ++k) {
    SCOPED_TRACE(peer[k].name);
    EXPECT_EQ(peer[k].name, ours[k].name);
    if (withAliases)
      EXPECT_EQ(peer[k].atoms, ours[k].atoms);
    else
      EXPECT_EQ(peer[k].atoms.size(), ours[k].atoms.size());
    EXPECT_EQ(bondSet(peer[k].bonds), bondSet(ours[k].bonds));
    EXPECT_EQ(peer[k].data, ours[k].data);
  }
}

class MdlPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder.
    m_folder = fs::temp_directory_path() / ("qv_mdl_peer_" + std::to_string(::getpid()));
    fs::create_directories(m_folder);
    const auto run =
        platform::runCaptured("/usr/bin/python3", {kScript, "make", m_folder.string()});
    // A fatal failure here makes gtest skip the test body, while TearDown still removes the
    // folder.
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  void TearDown() override { fs::remove_all(m_folder); }

  fs::path m_folder;
};

std::vector<View> viewsOf(const std::vector<std::shared_ptr<Molecule>>& molecules) {
  std::vector<View> views;
  for (const auto& m : molecules) views.push_back(ourView(*m));
  return views;
}

TEST_F(MdlPeerTest, ReadsWhatRdkitAndOpenBabelWrite) {
  const fs::path obabelFile = m_folder / "obabel.sdf";
  const auto obabel = platform::runCaptured(
      "/usr/bin/obabel",
      {"-isdf", (m_folder / "input3d.sdf").string(), "-osdf", "-O", obabelFile.string()});
  ASSERT_EQ(obabel.exitCode, 0) << obabel.err;
  for (const char* name : {"input3d.sdf", "input2d.sdf", "aliases_crlf.sdf", "obabel.sdf"}) {
    SCOPED_TRACE(name);
    const auto molecules = readAll(m_folder / name);
    // Two empty lists would compare as equal, so a file that yields nothing has to fail on its
    // own.
    EXPECT_FALSE(molecules.empty());
    expectSameRecords(rdkitView(m_folder / name), viewsOf(molecules));
  }
}

TEST_F(MdlPeerTest, RdkitAndOpenBabelReadWhatWeWrite) {
  auto molecules = readAll(m_folder / "input3d.sdf");
  ASSERT_FALSE(molecules.empty());
  double energy = -1234.5678901234567;
  for (auto& m : molecules) {
    // Seventeen significant digits are enough to restore any double exactly. Dividing by 3 each
    // time gives every molecule its own value, so data attached to the wrong record would show.
    m->getData("energy").assign({::model::printfGeneral(energy, 17)});
    energy /= 3.0;
  }
  const auto ours = viewsOf(molecules);
  for (FileFormat* format : {static_cast<FileFormat*>(&MDLFormat::instance()),
                             static_cast<FileFormat*>(&MDLFormatV3::instance())}) {
    SCOPED_TRACE(format->name);
    const fs::path file = m_folder / "ours.sdf";
    writeAll(file, *format, molecules);
    expectSameRecords(rdkitView(file), ours);
    const fs::path back = m_folder / "obabel_back.sdf";
    // Open Babel's reading is checked indirectly: it converts our file, and RDKit's view of the
    // result must still equal ours.
    const auto run = platform::runCaptured("/usr/bin/obabel",
                                           {"-isdf", file.string(), "-osdf", "-O", back.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectSameRecords(rdkitView(back), ours);
  }
  // Our V2000 parities against those RDKit and Open Babel give the same 3D records. Both
  // skip some centres, and so do we (neighbours of one symmetry class, as in decalin), so
  // every parity we write is checked against every peer that writes one for that atom.
  MDLFormat withParities;
  // The flag is set on a local object because instance() is shared with the other tests.
  withParities.writeStereoParity = true;
  const fs::path file = m_folder / "ours_parities.sdf";
  writeAll(file, withParities, molecules);
  const fs::path obabelFile = m_folder / "obabel.sdf";
  ASSERT_EQ(platform::runCaptured("/usr/bin/obabel", {"-isdf", (m_folder / "input3d.sdf").string(),
                                                      "-osdf", "-O", obabelFile.string()})
                .exitCode,
            0);
  const auto oursRead = rdkitView(file);
  const std::vector<View> peers[] = {rdkitView(m_folder / "input3d.sdf"), rdkitView(obabelFile)};
  int compared = 0;
  for (std::size_t k = 0; k < oursRead.size(); ++k) {
    SCOPED_TRACE(oursRead[k].name);
    for (const std::string& entry : split(oursRead[k].parities, ' '))
      for (const auto& peer : peers) {
        ASSERT_EQ(peer.size(), oursRead.size());
        const auto entries = split(peer[k].parities, ' ');
        // The colon belongs to the prefix, so that "1:" does not match an entry for atom 12.
        const std::string atom = entry.substr(0, entry.find(':') + 1);
        for (const std::string& other : entries)
          if (other.rfind(atom, 0) == 0) {
            EXPECT_EQ(entry, other);
            ++compared;
          }
      }
  }
  // Atoms without a partner entry are passed over in silence, so the count proves that the loops
  // compared something.
  EXPECT_GT(compared, 20);
}

TEST_F(MdlPeerTest, FlatOutputKeepsTheCentresOfTheOriginal) {
  auto molecules = readAll(m_folder / "input3d.sdf");
  const auto flat = readAll(m_folder / "input2d.sdf");
  ASSERT_EQ(molecules.size(), flat.size());
  for (std::size_t k = 0; k < molecules.size(); ++k) {
    Molecule& m = *molecules[k];
    // This must come before the positions are replaced: the centres are taken from the 3D
    // coordinates, and the flat ones alone no longer tell the two hands apart. Atom i has to be
    // the same atom in both files.
    storeStereochemistry(&m);
    for (std::size_t i = 0; i < m.getNumberOfAtoms(); ++i)
      m.getAtom(i)->setPosition(flat[k]->getAtom(i)->getPosition());
  }
  const fs::path file = m_folder / "ours_flat.sdf";
  writeAll(file, MDLFormat::instance(), molecules);
  const auto original = rdkitView(m_folder / "input3d.sdf");
  const auto drawn = rdkitView(file);
  ASSERT_EQ(original.size(), drawn.size());
  // RDKit labels the centres from our flat file, so equal labels mean that what we wrote still
  // carries the handedness.
  for (std::size_t k = 0; k < original.size(); ++k)
    EXPECT_EQ(drawn[k].cip, original[k].cip) << original[k].name;
}

}  // namespace
}  // namespace conformer::formats
