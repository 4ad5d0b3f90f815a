#include "remote/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

using model::testing::TempDir;

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Every file below `root`, relative, with its content.
std::vector<std::pair<std::string, std::string>> tree(const fs::path& root) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    out.emplace_back(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""),
                     e.is_directory() ? "" : TempDir::read(e.path().string()));
  std::sort(out.begin(), out.end());
  return out;
}

// One stored entry of a hand-made archive: the fields a refusal depends on.
struct RawEntry {
  std::string name;
  std::string data;
  std::uint32_t mode = S_IFREG | 0644;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  bool badCrc = false;
};

void le(std::string& s, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An archive of stored entries as any ZIP tool lays it out, with names no tool would write.
std::string rawZip(const std::vector<RawEntry>& entries) {
  std::string out, central;
  for (const RawEntry& e : entries) {
    std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
    if (e.badCrc) crc ^= 1;
    const std::uint64_t offset = out.size();
    std::string common;
    le(common, e.flags, 2);
    le(common, e.method, 2);
    le(common, 0, 4);  // time and date
    le(common, crc, 4);
    le(common, e.data.size(), 4);
    le(common, e.data.size(), 4);
    le(common, e.name.size(), 2);
    le(common, 0, 2);
    le(out, 0x04034b50, 4);
    le(out, 20, 2);
    out += common + e.name + e.data;
    le(central, 0x02014b50, 4);
    le(central, (3 << 8) | 20, 2);
    le(central, 20, 2);
    central += common;
    le(central, 0, 6);  // comment length, disk, internal attributes
    le(central, static_cast<std::uint64_t>(e.mode) << 16, 4);
    le(central, offset, 4);
    central += e.name;
  }
  const std::uint64_t start = out.size();
  out += central;
  le(out, 0x06054b50, 4);
  le(out, 0, 4);
  le(out, entries.size(), 2);
  le(out, entries.size(), 2);
  le(out, central.size(), 4);
  le(out, start, 4);
  le(out, 0, 2);
  return out;
}

int run(const std::string& command, std::string* output = nullptr) {
  const platform::CapturedRun r = platform::runCaptured("/bin/sh", {"-c", command});
  if (output) *output = r.out + r.err;
  return r.exitCode;
}

TEST(ZipArchive, FolderRoundTripsAndUnzipAcceptsIt) {
  TempDir dir;
  const fs::path work = dir.path() / "si_out";
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i % 97) + " of the wave file\n";
  std::string binary;
  for (int i = 0; i < 300000; ++i) binary += static_cast<char>((i * 7919L) % 251);
  writeFile(work / "si.save/data-file-schema.xml", "<qes:espresso/>\n");
  writeFile(work / "si.save/wfc1.dat", binary);
  writeFile(work / "si.xml", big);
  writeFile(work / "empty.txt", "");
  fs::create_directories(work / "tmp/nothing");
  const fs::path archive = dir.path() / "si_out.zip";
  zipFolder(work, archive);

  std::string output;
  ASSERT_EQ(run("unzip -t '" + archive.string() + "'", &output), 0) << output;
  EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;

  const std::vector<ZipEntry> entries = listZip(archive);
  std::vector<std::string> names;
  for (const ZipEntry& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"si_out/", "si_out/empty.txt", "si_out/si.save/",
                                             "si_out/si.save/data-file-schema.xml",
                                             "si_out/si.save/wfc1.dat", "si_out/si.xml",
                                             "si_out/tmp/", "si_out/tmp/nothing/"}));
  EXPECT_EQ(entries[4].size, binary.size());
  EXPECT_LT(fs::file_size(archive), big.size() + binary.size());  // deflated, not stored

  // Ours and unzip's unpacking give the folder back as it was.
  const fs::path ours = dir.path() / "ours";
  const std::vector<fs::path> written = unzipBelow(archive, ours);
  EXPECT_EQ(written.size(), 4u);
  EXPECT_EQ(tree(ours / "si_out"), tree(work));
  ASSERT_EQ(run("cd '" + dir.path().string() +
                "' && mkdir theirs && cd theirs && unzip -q ../si_out.zip"),
            0);
  EXPECT_EQ(tree(dir.path() / "theirs/si_out"), tree(work));
}

TEST(ZipArchive, MoreEntriesThanTheClassicDirectoryHolds) {
  // Past 65535 entries the end record moves to ZIP64, in what we write and what we read.
  TempDir dir;
  const fs::path many = dir.path() / "many";
  for (int i = 0; i < 300; ++i) {
    const fs::path sub = many / ("d" + std::to_string(i));
    fs::create_directories(sub);
    for (int k = 0; k < 220; ++k) std::ofstream(sub / std::to_string(k));
  }
  zipFolder(many, dir.path() / "many.zip");
  EXPECT_EQ(listZip(dir.path() / "many.zip").size(), 1u + 300 + 300 * 220);
  std::string output;
  ASSERT_EQ(run("unzip -tq '" + (dir.path() / "many.zip").string() + "'", &output), 0) << output;
  ASSERT_EQ(run("/usr/bin/python3 -c \"import zipfile,sys\n"
                "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                " [z.writestr('job/%d' % i, 'x') for i in range(70000)]\" '" +
                (dir.path() / "python.zip").string() + "'"),
            0);
  const std::vector<ZipEntry> read = listZip(dir.path() / "python.zip");
  ASSERT_EQ(read.size(), 70000u);
  EXPECT_EQ(read.back().name, "job/69999");
}

TEST(ZipArchive, UnpacksWhatZipWrites) {
  TempDir dir;
  writeFile(dir.path() / "out/pwscf.save/charge-density.dat", std::string(5000, 'x') + "end");
  writeFile(dir.path() / "out/pwscf.xml", "<xml/>\n");
  ASSERT_EQ(run("cd '" + dir.path().string() + "' && zip -qr out_after.zip out"), 0);
  fs::rename(dir.path() / "out", dir.path() / "before");
  unzipBelow(dir.path() / "out_after.zip", dir.path() / "back");
  EXPECT_EQ(tree(dir.path() / "back/out"), tree(dir.path() / "before"));
}

TEST(ZipArchive, RefusesUnsafeOrBrokenArchivesAndWritesNothing) {
  const RawEntry good{"job/ok.txt", "fine"};
  struct Case {
    const char* label;
    std::vector<RawEntry> entries;
    const char* entry;    // named in the message
    const char* message;  // part of the message
  };
  const std::vector<Case> cases = {
      {"parent", {good, {"../evil.txt", "x"}}, "../evil.txt", "\"..\" in the path refused"},
      {"parent inside", {good, {"job/../../evil.txt", "x"}}, "job/../../evil.txt", "\"..\""},
      {"backslash parent",
       {good, {"job\\..\\..\\evil.txt", "x"}},
       "job\\..\\..\\evil.txt",
       "\"..\""},
      {"absolute", {good, {"/tmp/evil.txt", "x"}}, "/tmp/evil.txt", "absolute path refused"},
      {"absolute backslash", {good, {"\\evil.txt", "x"}}, "\\evil.txt", "absolute path refused"},
      {"drive", {good, {"C:/evil.txt", "x"}}, "C:/evil.txt", "drive letter refused"},
      {"drive relative", {good, {"c:evil.txt", "x"}}, "c:evil.txt", "drive letter refused"},
      {"link", {good, {"job/link", "/etc", S_IFLNK | 0777}}, "job/link", "is a link"},
      {"encrypted", {good, {"job/secret", "x", S_IFREG | 0644, 1}}, "job/secret", "encrypted"},
      {"bzip2", {good, {"job/b", "x", S_IFREG | 0644, 0, 12}}, "job/b", "method 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const fs::path archive = dir.path() / "bad.zip";
    writeFile(archive, rawZip(c.entries));
    try {
      unzipBelow(archive, dir.path() / "target");
      ADD_FAILURE() << "not refused";
    } catch (const ZipError& e) {
      EXPECT_EQ(e.archive(), archive.string());
      EXPECT_EQ(e.entry(), c.entry);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(archive.string() + ": " + c.entry + ": ", 0), 0u)
          << e.what();
    }
    // Refused as a whole: not even the good entry is written, and nothing beside the target.
    EXPECT_FALSE(fs::exists(dir.path() / "target/job/ok.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "evil.txt"));
    std::istringstream in(rawZip(c.entries));
    EXPECT_THROW(listZip(in, "bad.zip"), ZipError);
  }
}

TEST(ZipArchive, DamagedDataLeavesNoPartialFile) {
  struct Case {
    const char* label;
    std::string bytes;
    const char* message;
  };
  const std::string crcBad =
      rawZip({{"job/ok.txt", "fine"}, {"job/bad.txt", "data", S_IFREG | 0644, 0, 0, true}});
  const std::string whole = rawZip({{"job/ok.txt", "fine"}});
  const std::vector<Case> cases = {
      {"crc", crcBad, "job/bad.txt: CRC mismatch"},
      {"truncated", whole.substr(0, whole.size() - 10), "no end of central directory"},
      {"not a zip", "plain text, not an archive at all\n", "not a ZIP archive"},
      {"empty", "", "too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    writeFile(dir.path() / "x.zip", c.bytes);
    try {
      unzipBelow(dir.path() / "x.zip", dir.path() / "target");
      ADD_FAILURE() << "not refused";
    } catch (const ZipError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(dir.path() / "target/job/bad.txt"));
  }
}

TEST(ZipArchive, NeverWritesThroughALinkInTheTarget) {
  TempDir dir;
  fs::create_directories(dir.path() / "target");
  fs::create_directories(dir.path() / "outside");
  fs::create_directory_symlink("../outside", dir.path() / "target/job");
  writeFile(dir.path() / "a.zip", rawZip({{"job/planted.txt", "x"}}));
  try {
    unzipBelow(dir.path() / "a.zip", dir.path() / "target");
    ADD_FAILURE() << "not refused";
  } catch (const ZipError& e) {
    EXPECT_EQ(e.entry(), "job/planted.txt");
    EXPECT_NE(std::string(e.what()).find("outside"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "outside"));

  fs::remove(dir.path() / "target/job");
  fs::create_directories(dir.path() / "target/job");
  fs::create_symlink(dir.path() / "outside/victim.txt", dir.path() / "target/job/planted.txt");
  EXPECT_THROW(unzipBelow(dir.path() / "a.zip", dir.path() / "target"), ZipError);
  EXPECT_FALSE(fs::exists(dir.path() / "outside/victim.txt"));
}

// A small archive may not fill the disk, nor put files beside the folder it belongs to: such
// an archive is refused before anything is written.
TEST(ZipArchive, LimitsAndTheArchivesOwnFolderAreKept) {
  const std::string big(1000, 'x');
  struct Case {
    const char* label;
    std::vector<RawEntry> entries;
    UnzipLimits limits;
    const char* message;
  };
  // Every field named: GCC 12 warns of a designated initializer that leaves one out.
  const std::uint64_t kBytes = UnzipLimits{}.bytes, kFiles = UnzipLimits{}.files;
  const Case cases[] = {
      {"too many bytes",
       {{"out/a.txt", big}, {"out/b.txt", big}},
       {.bytes = 1500, .files = kFiles, .onlyFolder = {}, .setIn = {}},
       "more than the limit of 1500 bytes"},
      {"too many entries",
       {{"out/", ""}, {"out/a.txt", "a"}, {"out/b.txt", "b"}},
       {.bytes = kBytes, .files = 2, .onlyFolder = {}, .setIn = {}},
       "3 entries, more than the limit of 2"},
      {"beside the folder",
       {{"out/a.txt", "a"}, {"job.sh", "rm"}},
       {.bytes = kBytes, .files = kFiles, .onlyFolder = "out", .setIn = {}},
       "outside the archive's folder out"},
      {"another folder",
       {{"out/a.txt", "a"}, {"outer/job.sh", "rm"}},
       {.bytes = kBytes, .files = kFiles, .onlyFolder = "out", .setIn = {}},
       "outside the archive's folder out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    writeFile(dir.path() / "r.zip", rawZip(c.entries));
    try {
      unzipBelow(dir.path() / "r.zip", dir.path() / "job", c.limits);
      ADD_FAILURE() << "not refused";
    } catch (const ZipError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(dir.path() / "job/out/a.txt"));
  }
  TempDir dir;
  writeFile(dir.path() / "r.zip", rawZip({{"out/", ""}, {"out/a.txt", big}}));
  // Unpacked first: the folder it names exists only afterwards.
  const std::vector<fs::path> unpacked =
      unzipBelow(dir.path() / "r.zip", dir.path() / "job",
                 {.bytes = 1000, .files = 2, .onlyFolder = "out", .setIn = {}});
  EXPECT_EQ(unpacked, std::vector<fs::path>{fs::canonical(dir.path() / "job") / "out/a.txt"});
}

TEST(ZipArchive, ZipFolderRefusesLinksAndMissingFolders) {
  TempDir dir;
  writeFile(dir.path() / "job/a.txt", "a");
  fs::create_symlink("/etc/passwd", dir.path() / "job/passwd");
  try {
    zipFolder(dir.path() / "job", dir.path() / "job.zip");
    ADD_FAILURE() << "not refused";
  } catch (const ZipError& e) {
    EXPECT_EQ(e.entry(), "job/passwd");
  }
  EXPECT_FALSE(fs::exists(dir.path() / "job.zip"));
  EXPECT_FALSE(fs::exists(dir.path() / "job.zip.part"));
  EXPECT_THROW(zipFolder(dir.path() / "missing", dir.path() / "m.zip"), ZipError);
}

}  // namespace
}  // namespace remote
