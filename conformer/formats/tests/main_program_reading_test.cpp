// The main program reads vorlune's SD output with its own reader (a separate subsystem):
// the records vorlune writes must read there with the same atoms, bonds and charges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "conformer/formats/tests/mdl_test_molecules.h"
#include "fileio/sdf_format.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

TEST(MainProgramReadingTest, ReadsTheRecordsWeWrite) {
  auto ethanol = testing::labelledEthanol();
  auto second = testing::labelledEthanol();
  second->setName("second");
  second->getAtom(2)->setFormalCharge(0);
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("qv_main_reading_" + std::to_string(::getpid()) + ".sdf");
  {
    std::ofstream out(file, std::ios::binary);
    MDLFormat::instance().write(ethanol.get(), out);
    MDLFormat::instance().write(second.get(), out);
  }
  const auto records = fileio::readSdfFile(file.string());
  std::filesystem::remove(file);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].title, "ethanol");
  EXPECT_EQ(records[1].title, "second");
  ASSERT_EQ(records[0].atoms.size(), ethanol->getNumberOfAtoms());
  ASSERT_EQ(records[0].bonds.size(), ethanol->getNumberOfBonds());
  for (std::size_t i = 0; i < ethanol->getNumberOfAtoms(); ++i) {
    const Coordinate& p = ethanol->getAtom(i)->getPosition();
    EXPECT_NEAR(records[0].atoms[i].x, p.x, 1e-4);
    EXPECT_NEAR(records[0].atoms[i].z, p.z, 1e-4);
    EXPECT_EQ(records[0].atoms[i].formalCharge, ethanol->getAtom(i)->getFormalCharge());
  }
  EXPECT_EQ(records[0].bonds[1].atom1, 2);
  EXPECT_EQ(records[0].bonds[1].atom2, 3);
  EXPECT_EQ(records[1].atoms[2].formalCharge, 0);
}

}  // namespace
}  // namespace conformer::formats
