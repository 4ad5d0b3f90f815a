// The binary archives of the options record and of the GA's settings, and the pointer tracking
// of the serialisation library that the model's archives rely on.
#include <gtest/gtest.h>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/weak_ptr.hpp>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/search/conf_ga.h"
#include "conformer/search/vorlune_options.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

// Saves small object graphs, an options record and the GA's settings to in-memory binary archives,
// reads them back and compares the two sides. Older formats are imitated from fresh output: a test
// overwrites the low byte of the format number and cuts bytes off the end, so it relies on later
// members being written last. headerLength() gives the offset for these edits; withFormat() makes
// them for the options record, while the GA test edits its own copy. The block scopes around the
// archives matter, since an output archive has to be destroyed before its stream is read or
// measured.
struct Item {
  int value = 0;
  template <class Archive>
  void serialize(Archive& archive, unsigned int) {
    archive& value;
  }
};

struct Holder {
  std::vector<std::shared_ptr<Item>> items;
  std::shared_ptr<Item> again;
  std::weak_ptr<Item> weak;
  std::weak_ptr<Item> expired;
  template <class Archive>
  void serialize(Archive& archive, unsigned int) {
    // One function serves both directions, so this order is the byte layout: the same chain writes
    // to an output archive and reads from an input archive.
    archive& items& again& weak& expired;
  }
};

// Shared and weak pointers to one object come back as pointers to one restored object that
// all of them own or observe; an expired weak pointer comes back expired.
TEST(SettingsArchiveTest, SharedAndWeakPointersKeepTheirIdentity) {
  Holder saved;
  saved.items = {std::make_shared<Item>(Item{7}), std::make_shared<Item>(Item{8})};
  saved.again = saved.items[1];
  saved.weak = saved.items[0];
  // The temporary owner dies at the end of this statement, so the weak pointer has already expired
  // when it is saved.
  saved.expired = std::make_shared<Item>();
  std::stringstream bytes;
  {
    boost::archive::binary_oarchive out(bytes);
    out << saved;
  }
  Holder loaded;
  {
    boost::archive::binary_iarchive in(bytes);
    in >> loaded;
  }
  ASSERT_EQ(loaded.items.size(), 2u);
  EXPECT_EQ(loaded.items[0]->value, 7);
  // Equality of shared pointers compares addresses, so two equal copies of the Item with value 8
  // would fail here.
  EXPECT_EQ(loaded.again, loaded.items[1]);
  // The saved object is still alive, so its address cannot have been reused; a different address
  // proves that loading made a new object.
  EXPECT_NE(loaded.again, saved.items[1]);
  EXPECT_EQ(loaded.weak.lock(), loaded.items[0]);
  EXPECT_TRUE(loaded.expired.expired());
  // The restored shared pointers share one ownership.
  EXPECT_EQ(loaded.items[1].use_count(), 2);
}

// The length of a bare archive header: the record's own values follow it.
std::size_t headerLength() {
  // Measured at run time, so that no test fixes the length of a header that belongs to the
  // library.
  std::ostringstream header;
  { boost::archive::binary_oarchive archive(header); }
  return header.str().size();
}

// Rewrites the 32-bit format number that the record wrote first after the header (the class
// information between them holds only zeros) and drops the trailing bytes of later formats.
std::string withFormat(std::string bytes, std::uint32_t format, std::size_t dropped) {
  // The explicit length of 4 keeps the zero bytes, at which a plain C string would end. The
  // pattern is a little-endian 32-bit 5.
  const std::string five("\x05\0\0\0", 4);
  // Starting after the header keeps a byte pattern inside the header from being taken for the
  // format number.
  const std::size_t at = bytes.find(five, headerLength());
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return bytes;
  // Changing the lowest byte is enough for formats below 256, because the other three bytes are
  // zero.
  bytes[at] = static_cast<char>(format);
  bytes.resize(bytes.size() - dropped);
  return bytes;
}

TEST(SettingsArchiveTest, OptionsRecordRoundTripsEveryMember) {
  VorluneOptions saved;
  saved.outputFile = "out.sdf";
  saved.chargemodel = "EEM";
  saved.inputFiles = {"a.sdf", "CCO"};
  saved.nconfs = 25;
  saved.maxRingSize = 9;
  saved.simplexFunctionTolerance = 0.25;
  saved.verbose = 2;
  saved.neutralize = true;
  saved.outputFormat = "mol2";
  saved.useGA = false;
  saved.stripSalts = true;
  saved.ECutoffOff = 16.5;
  saved.listAtomTypes = saved.addConformerNumberToName = saved.listSymmetryClasses = true;
  std::stringstream bytes;
  ASSERT_TRUE(saved.saveSettings(bytes));
  // The output must begin exactly like a bare archive, or headerLength() would be the wrong offset
  // for the edits in the other tests.
  EXPECT_EQ(bytes.str().substr(0, headerLength()), [] {
    std::ostringstream header;
    { boost::archive::binary_oarchive archive(header); }
    return header.str();
  }());
  VorluneOptions loaded;
  ASSERT_TRUE(loaded.loadSettings(bytes));
  EXPECT_TRUE(loaded == saved);
  // Compared by value as well, so the result does not rest on which members operator== covers.
  EXPECT_EQ(loaded.inputFiles, saved.inputFiles);
  EXPECT_EQ(loaded.ECutoffOff, 16.5);

  VorluneOptions copy;
  copy.copySettingsFrom(saved);
  EXPECT_TRUE(copy == saved);
}

// All four late members are saved as true, so one that reads false after loading was not taken
// from the archive and still has its initial value.
TEST(SettingsArchiveTest, OlderOptionsFormatsLeaveTheLaterMembersAsTheyWere) {
  VorluneOptions saved;
  saved.listAtomTypes = saved.addConformerNumberToName = saved.neutralize =
      saved.listSymmetryClasses = true;
  std::ostringstream out;
  ASSERT_TRUE(saved.saveSettings(out));
  struct Case {
    std::uint32_t format;
    std::size_t dropped;
    bool listAtomTypes, addConformerNumberToName, neutralize, listSymmetryClasses;
  };
  // Each late bool takes one byte at the end, so the bytes dropped are 5 minus the format. Format
  // 3 drops 2: listAtomTypes and addConformerNumberToName are read, the other two stay false.
  for (const Case& c : {Case{1, 4, false, false, false, false},
                        Case{2, 3, true, false, false, false}, Case{3, 2, true, true, false, false},
                        Case{4, 1, true, true, true, false}, Case{5, 0, true, true, true, true}}) {
    SCOPED_TRACE(c.format);
    std::istringstream in(withFormat(out.str(), c.format, c.dropped));
    VorluneOptions loaded;
    ASSERT_TRUE(loaded.loadSettings(in));
    EXPECT_EQ(loaded.listAtomTypes, c.listAtomTypes);
    EXPECT_EQ(loaded.addConformerNumberToName, c.addConformerNumberToName);
    EXPECT_EQ(loaded.neutralize, c.neutralize);
    EXPECT_EQ(loaded.listSymmetryClasses, c.listSymmetryClasses);
  }
}

TEST(SettingsArchiveTest, OptionsRecordFailsOnBadStreamsAndShortArchives) {
  VorluneOptions saved;
  saved.outputFile = "kept.sdf";
  std::ostringstream failed;
  failed.setstate(std::ios::failbit);
  EXPECT_FALSE(saved.saveSettings(failed));
  EXPECT_TRUE(failed.str().empty());

  std::ostringstream out;
  ASSERT_TRUE(saved.saveSettings(out));
  // The lengths cover no bytes at all, a broken header, and a record that still claims format 5
  // but has lost three of its four trailing bools.
  for (std::size_t length : {std::size_t{0}, headerLength() / 2, out.str().size() - 3}) {
    SCOPED_TRACE(length);
    std::istringstream in(out.str().substr(0, length));
    VorluneOptions loaded;
    EXPECT_FALSE(loaded.loadSettings(in));
  }
  std::istringstream badInput(out.str());
  // The bytes are complete and just the stream's state is bad, so the load must refuse before it
  // changes a member.
  badInput.setstate(std::ios::badbit);
  VorluneOptions untouched;
  EXPECT_FALSE(untouched.loadSettings(badInput));
  EXPECT_TRUE(untouched == VorluneOptions());
}

TEST(SettingsArchiveTest, GASettingsRoundTripAndGateTheLastOne) {
  ConfGA saved;
  saved.keepTemplate = true;
  saved.nGenerations = 42;
  saved.pUniXO = 0.35;
  saved.removeCrowded = false;
  saved.chargeSimilarityExponent = 4.0;
  saved.useRingAtomsForRMSD = true;
  std::ostringstream out;
  ASSERT_TRUE(saved.saveSettings(out));
  // The format number comes straight after the header.
  const std::string bytes = out.str();
  EXPECT_EQ(bytes.substr(headerLength(), 4), std::string("\x02\0\0\0", 4));

  struct Case {
    std::uint32_t format;
    std::size_t dropped;
    bool useRingAtomsForRMSD;
  };
  // Format 1 lacks the final one-byte bool, which then keeps its initial false. Format 3 is newer
  // than the writer's 2 and is still accepted, read like format 2.
  for (const Case& c : {Case{2, 0, true}, Case{1, 1, false}, Case{3, 0, true}}) {
    SCOPED_TRACE(c.format);
    std::string edited = bytes;
    edited[headerLength()] = static_cast<char>(c.format);
    edited.resize(edited.size() - c.dropped);
    std::istringstream in(edited);
    ConfGA loaded;
    ASSERT_TRUE(loaded.loadSettings(in));
    EXPECT_TRUE(loaded.keepTemplate);
    EXPECT_EQ(loaded.nGenerations, 42);
    // Exact comparison holds although 0.35 has no exact binary form, because the archive keeps the
    // double's own bits.
    EXPECT_EQ(loaded.pUniXO, 0.35);
    EXPECT_FALSE(loaded.removeCrowded);
    EXPECT_EQ(loaded.chargeSimilarityExponent, 4.0);
    EXPECT_EQ(loaded.useRingAtomsForRMSD, c.useRingAtomsForRMSD);
  }
}

// Two kinds of failure are told apart: a stream that is already bad gives false and no message,
// while an error during reading or writing is also logged.
TEST(SettingsArchiveTest, GASettingsErrorsGoToTheLog) {
  ConfGA ga;
  std::ostringstream log;
  ga.output = &log;
  std::ostringstream failed;
  failed.setstate(std::ios::failbit);
  EXPECT_FALSE(ga.saveSettings(failed));
  EXPECT_TRUE(log.str().empty());

  std::ostringstream out;
  ASSERT_TRUE(ga.saveSettings(out));
  // Losing nine bytes leaves the header and the format number whole, so the error arises among the
  // settings themselves.
  std::istringstream truncated(out.str().substr(0, out.str().size() - 9));
  ConfGA loaded;
  loaded.output = &log;
  EXPECT_FALSE(loaded.loadSettings(truncated));
  // rfind with position 0 can match just at the start, which makes this a test for the prefix.
  EXPECT_EQ(log.str().rfind("Error reading settings: ", 0), 0u);
  EXPECT_EQ(log.str().back(), '\n');

  // A stream that is good at the check but whose buffer takes no bytes.
  log.str("");
  // The base class has no put area and its overflow() reports end of file, so each write fails,
  // yet a stream built on it starts out good.
  struct Refusing : std::streambuf {
  } refusing;
  std::ostream broken(&refusing);
  EXPECT_FALSE(ga.saveSettings(broken));
  EXPECT_EQ(log.str().rfind("Error saving settings: ", 0), 0u);
}

}  // namespace
}  // namespace conformer::search
