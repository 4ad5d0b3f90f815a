/*
 * Runs the trajectory readers and the frame writer over small files made on the spot. The binary
 * Ferrunel runs are put together record by record, while the GAMESS run and the scenes are plain
 * text. The tests then look at the frames, bonds, cells and messages left in the model. Saved
 * frames are read back or compared as text, and randomly damaged files check that the readers
 * neither crash nor produce too many frames.
 */
#include "viewer/trajectory_readers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "viewer/scene_reader.h"
#include "viewer/tests/viewer_fixture.h"

namespace viewer {
namespace {

class TrajectoryTest : public testing::ViewerTest {
 protected:
  // Appends one unformatted record: length, bytes, length.
  static void record(std::string& out, const std::string& bytes) {
    // The length counts the payload only and stands on both sides of it, so a record takes 8 bytes
    // more than its data.
    const std::int32_t n = std::int32_t(bytes.size());
    out.append(reinterpret_cast<const char*>(&n), 4);
    out += bytes;
    out.append(reinterpret_cast<const char*>(&n), 4);
  }
  template <class T>
  static std::string pack(std::initializer_list<T> values) {
    // Values are copied as they lie in memory, with no padding between them, so the files have the
    // byte order of the machine running the test.
    std::string s;
    for (T v : values) s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return s;
  }
  // Two atoms of species "Cu" and "Zz"; frames given by (x of atom 1, cell c_z or 0).
  std::string ferrunel(const std::vector<std::pair<float, float>>& frames) {
    std::string out;
    // Four header records come before the first frame; the frame and record numbers expected in
    // the tests below count on that.
    record(out, pack<std::int32_t>({2, 2, 1}));
    // Each species name is padded to five characters, ten bytes for the two.
    record(out, std::string("Cu   Zz   "));
    record(out, pack<std::int32_t>({1, 2}));
    record(out, pack<std::int32_t>({1, 2}));
    for (const auto& [x, cz] : frames) {
      // The two atoms are always 1 apart along x, which is close enough for the reader to join
      // them by a bond.
      record(out, pack<float>({x, 0, 0, x + 1, 0, 0}));
      // The first integer is the number of code and value pairs in the record that follows. With 0
      // that record is left out, so a frame has two records without a cell and three with one.
      std::string head = pack<std::int32_t>({cz > 0 ? 3 : 0, 0}) + std::string(80, '\0');
      record(out, head);
      if (cz > 0) {
        std::string pairs;
        for (auto [code, value] :
             std::vector<std::pair<std::int32_t, float>>{{2, 10.0f}, {3, 11.0f}, {4, cz}}) {
          pairs += pack<std::int32_t>({code});
          pairs += pack<float>({value});
        }
        record(out, pairs);
      }
    }
    return out;
  }
  void withParticleTable() {
    write("ferrunel/atoms.nano", "copper Cu 1.4 200100050 63.5 1.3 Cu\n");
    m_model.elements[113].typeName = "Cu";
    m_model.elements[113].symbol = "Cu";
    m_model.elements[113].mass = 63.5f;
    // Entry 113 is the copper just set and the total is 134; the spare entries for unknown species
    // begin at 114.
    m_model.totalElementCount = 113 + 1 + 20;
  }
};

// The second packet lacks the TTOTAL field, the extra line and the end of the coordinate banner,
// so the reader must not depend on any of them.
const char* kGamess =
    "junk\n"
    "===== MD DATA PACKET =====\n"
    " NAT= 3 TTOTAL= 0.1\n"
    "TIME 0.1 FS\n"
    "unused\n"
    "other line\n"
    "----- QM PARTICLE COORDINATES FOR $DATA GROUP -----\n"
    " O 8.0 0.0 0.0 0.1173\n"
    " H 1.0 0.0 0.7572 -0.4692\n"
    " H 1.0 0.0 -0.7572 -0.4692\n"
    "===== MD DATA PACKET =====\n"
    " NAT= 3\n"
    "TIME 0.2 FS\n"
    "unused\n"
    "----- QM PARTICLE COORDINATES\n"
    " O 8.0 0.0 0.0 0.12\n"
    " H 1.0 0.0 0.76 -0.47\n"
    " H 1.0 0.0 -0.76 -0.47\n";

TEST_F(TrajectoryTest, ReadsGamessFramesAndPerceivesBonds) {
  m_model.path = write("run.trj", kGamess).string();
  ASSERT_TRUE(OpenSceneFile(m_model));
  ASSERT_EQ(m_model.frameCount, 2);
  EXPECT_EQ(m_model.frames[1].label, "TIME 0.1 FS");
  EXPECT_EQ(m_model.frames[1].element[1], 8);
  EXPECT_EQ(m_model.frames[2].symbol[2], "H");
  // The run lists no bonds, so both O-H bonds have to come from the distances between the atoms.
  EXPECT_EQ(m_model.frames[1].bondCount, 2);
  EXPECT_EQ(m_model.display.caption, "run.trj");
  EXPECT_TRUE(m_model.display.animationPanel);
  EXPECT_TRUE(m_recorder.logged("nframe 2"));
  // Centred on mass: the oxygen lies near the origin.
  EXPECT_NEAR(m_model.frames[1].z[1],
              0.1173 - (0.1173 * 15.999 - 2 * 0.4692 * 1.008) / (15.999 + 2 * 1.008), 1e-4);
}

TEST_F(TrajectoryTest, FerrunelRangeFromTheControlFile) {
  withParticleTable();
  std::vector<std::pair<float, float>> frames;
  for (int k = 1; k <= 10; ++k) frames.push_back({float(k), 0});
  const auto out = write("sim.out", ferrunel(frames));
  // While this control file exists only part of the ten frames is read. Labels number the frames
  // kept, not their places in the run, and once the file is removed the same run gives all ten.
  write("quorva_tmp.nano", "x 2 9 3\n");
  ReadFerrunelTrajectory(m_model, out.string());
  ASSERT_EQ(m_model.frameCount, 2);
  // Frames 4 and 7; atoms centred on mass keep their spacing, so read the label instead.
  EXPECT_EQ(m_model.frames[1].label, "*FRAME* 1");
  EXPECT_EQ(m_model.frames[2].label, "*FRAME* 2");
  std::filesystem::remove(m_dir / "quorva_tmp.nano");
  ReadFerrunelTrajectory(m_model, out.string());
  EXPECT_EQ(m_model.frameCount, 10);
}

TEST_F(TrajectoryTest, FerrunelCellCarriesOverAndUnknownSpeciesTakeSpares) {
  withParticleTable();
  // The second frame has no cell record of its own, so the length of 12 found in it below can only
  // come from the first.
  const auto out = write("sim.out", ferrunel({{1, 12}, {2, 0}}));
  ReadFerrunelTrajectory(m_model, out.string());
  ASSERT_EQ(m_model.frameCount, 2);
  for (int f = 1; f <= 2; ++f) {
    SCOPED_TRACE(f);
    const StoredFrame& frame = m_model.frames[std::size_t(f)];
    // Two atoms and eight cell corners make 10, and the one bond between the atoms is followed by
    // the twelve cell edges. Corners therefore start at atom 3 and edges at bond 2.
    EXPECT_EQ(frame.atomCount, 10);
    EXPECT_EQ(frame.bondCount, 1 + 12);
    EXPECT_EQ(frame.element[3], kCellCornerElement);
    EXPECT_EQ(frame.bonds[2].first, 3);
    EXPECT_FLOAT_EQ(frame.cellEdgeExtent[2] - frame.cellEdgeExtent[5], 12);
  }
  EXPECT_EQ(m_model.frames[1].element[1], 113);
  // "Zz" is in no entry: the table has 134 entries, so it takes the first spare entry.
  EXPECT_EQ(m_model.frames[1].element[2], 134 - 21 + 1);
  EXPECT_EQ(m_model.elements[134 - 20].typeName, "Zz");
}

TEST_F(TrajectoryTest, FerrunelNeedsTheParticleTable) {
  // Without withParticleTable there is no atoms.nano to read. That is reported as one message, not
  // thrown, and leaves no frames.
  const auto out = write("sim.out", ferrunel({{1, 0}}));
  ReadFerrunelTrajectory(m_model, out.string());
  ASSERT_EQ(m_recorder.messages.size(), 1u);
  EXPECT_EQ(m_recorder.messages[0], "unable to read output(Ferrunel).");
  EXPECT_EQ(m_model.frameCount, 0);
}

TEST_F(TrajectoryTest, FerrunelRecordLengthsAreChecked) {
  withParticleTable();
  std::string bad;
  record(bad, pack<std::int32_t>({2, 2, 1}));
  // The length claims 1 GiB with ten bytes behind it. The reader has to compare it with what the
  // file holds: a failed allocation would throw bad_alloc, which is not a runtime_error.
  const std::int32_t huge = 1 << 30;
  bad.append(reinterpret_cast<const char*>(&huge), 4);
  bad += "Cu   Zz   ";
  EXPECT_THROW(ReadFerrunelTrajectory(m_model, write("bad.out", bad).string()), std::runtime_error);
  std::string many;
  record(many, pack<std::int32_t>({2, 40000, 0}));
  EXPECT_THROW(ReadFerrunelTrajectory(m_model, write("many.out", many).string()),
               std::runtime_error);
  // A run still being written ends inside a frame: the frames before it are shown, and the
  // user is told which record the file ends in: the header's four, then two a frame (its
  // coordinates and its frame header).
  const std::string two = ferrunel({{1, 0}, {2, 0}});
  // Without a cell, a frame's two records take 32 and 96 bytes including their lengths. Losing 1
  // or 20 bytes therefore cuts record 8, while losing 100 removes all of it and the last 4 bytes
  // of record 7.
  const struct {
    std::size_t lost;
    const char* record;
  } cuts[] = {{1, ":8:"}, {20, ":8:"}, {100, ":7:"}};
  for (const auto& [lost, record] : cuts) {
    SCOPED_TRACE(lost);
    m_recorder.messages.clear();
    const std::string path = write("cut.out", two.substr(0, two.size() - lost)).string();
    ReadFerrunelTrajectory(m_model, path);
    EXPECT_EQ(m_model.frameCount, 1);
    EXPECT_TRUE(m_model.display.trackMaximum == 1);
    ASSERT_EQ(m_recorder.messages.size(), 1u);
    EXPECT_EQ(m_recorder.messages[0].rfind(path + record + " expected the records of frame 2", 0),
              0u)
        << m_recorder.messages[0];
  }
  // Inside the first frame there is nothing to show: the file is refused.
  const std::string one = ferrunel({{1, 0}});
  // Twenty bytes less ends the file inside record 6, the frame header of the only frame.
  const std::string path = write("cut1.out", one.substr(0, one.size() - 20)).string();
  try {
    ReadFerrunelTrajectory(m_model, path);
    ADD_FAILURE() << "a first frame cut short was read";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(path + ":", 0), 0u) << e.what();
  }
  // The whole file tells nothing.
  m_recorder.messages.clear();
  ReadFerrunelTrajectory(m_model, write("whole.out", two).string());
  EXPECT_EQ(m_model.frameCount, 2);
  EXPECT_TRUE(m_recorder.messages.empty());
}

TEST_F(TrajectoryTest, WritesTheFrameOnShowAndReadsItBack) {
  m_model.path = write("run.trj", kGamess).string();
  ASSERT_TRUE(OpenSceneFile(m_model));
  const auto saved = m_dir / "frame.gld";
  WriteFrameFile(m_model, saved);
  std::ifstream in(saved, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const std::string head = "Quorvalen3D\r\n3\r\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find(" 8\r\n"), std::string::npos);
  // A bond of type 1 is written without its type, and a bond line with two numbers reads back as
  // type 1, which the check on the second model confirms.
  EXPECT_NE(text.find("\r\n2\r\n1 2\r\n1 3\r\n"), std::string::npos);
  EXPECT_EQ(text.find("coordinate"), std::string::npos);

  // A second model makes sure that what is checked comes from the saved file and not from the run
  // loaded before.
  ViewerModel back;
  testing::fillElements(back);
  back.path = saved.string();
  ASSERT_TRUE(OpenSceneFile(back));
  ASSERT_EQ(back.frameCount, 1);
  EXPECT_EQ(back.frames[1].bondCount, 2);
  EXPECT_EQ(back.frames[1].bonds[1].type, 1);
  EXPECT_NEAR(back.frames[1].y[2], m_model.y[2], 1e-5);
}

TEST_F(TrajectoryTest, WritesSurfacesInTheSceneLayout) {
  const std::string scene =
      "t\r\n1\r\n0 0 0 8\r\n0\r\n\r\ncoordinate\r\n0.5 1 0 0\r\n0 0 0\r\n1 0 0\r\n1 1 0\r\n\r\n"
      "colorset\r\n1 0 0\r\n0 0 1\r\n\r\ncoordindex\r\n0 1 2 -1\r\n\r\ncolorindex\r\n0 1 1 -1\r\n"
      "\r\ntext\r\n-0.5 0.25\r\n";
  m_model.path = write("s.gld", scene).string();
  ASSERT_TRUE(OpenSceneFile(m_model));
  const auto saved = m_dir / "frame.gld";
  WriteFrameFile(m_model, saved);
  std::ifstream in(saved, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // The match is exact, including five decimals, the space that ends the transparency and colour
  // line and the one that starts each index row. Indices go out counted from 0, as they came in.
  EXPECT_EQ(text,
            "Quorvalen3D\r\n1\r\n0.00000 0.00000 0.00000 8\r\n0\r\n"
            "\r\ncoordinate\r\n0.50000 1.00000 0.00000 0.00000 \r\n"
            "0.00000 0.00000 0.00000\r\n1.00000 0.00000 0.00000\r\n1.00000 1.00000 0.00000\r\n"
            "\r\ncolorset\r\n1.00000 0.00000 0.00000\r\n0.00000 0.00000 1.00000\r\n"
            "\r\ncoordindex\r\n 0 1 2 -1\r\n\r\ncolorindex\r\n 0 1 1 -1\r\n"
            "\r\ntext\r\n-0.50000 0.25000\r\n");
}

// Damaged files of both kinds must give an error or a shorter read, never a crash: this
// runs the readers over random mutations of good files under the sanitizers.
TEST_F(TrajectoryTest, SurvivesDamagedFiles) {
  withParticleTable();
  const std::string goodScene =
      "@bs 0.3 0.3\r\n@mdcell\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n1 1 0\r\n0 1 1\r\n1 0 1\r\n"
      "1 1 1\r\n@end\r\nt\r\n2\r\n0 0 0 6\r\n1 0 0 8\r\n1\r\n1 2\r\n\r\ncoordinate\r\n0 1 1 1\r\n"
      "0 0 0\r\n1 0 0\r\n1 1 0\r\n\r\ncoordindex\r\n0 1 2 -1\r\n\r\ncubegrid\r\n2 2 2\r\n0 0 0\r\n"
      "1 0 0\r\n0 1 0\r\n0 0 1\r\n\r\ncubedata\r\n1 2 3 4 5\r\n6 7 8\r\n";
  // The three frames cover a cell of their own, a cell carried over and a cell that replaces it.
  const std::string goodBinary = ferrunel({{1, 12}, {2, 0}, {3, 5}});
  // A fixed seed lets a failing round be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 400; ++round) {
    for (const bool binary : {false, true}) {
      std::string bytes = binary ? goodBinary : goodScene;
      const int edits = 1 + int(random() % 4);
      for (int e = 0; e < edits; ++e) {
        const std::size_t at = random() % bytes.size();
        switch (random() % 3) {
          case 0:
            bytes[at] = char(random() % 256);
            break;
          case 1:
            bytes.erase(at, 1 + random() % 8);
            break;
          default:
            bytes.insert(at, std::string(1 + random() % 4, char(random() % 256)));
            break;
        }
        // The next edit takes a position modulo the size, so the text must never be empty.
        if (bytes.empty()) bytes = "x";
      }
      // A new model for each file keeps one damaged read from affecting the next. Its program
      // folder is the test folder, where the particle table was written, and its retryWait returns
      // at once.
      ViewerModel m;
      testing::fillElements(m);
      m.programFolder = m_dir.string();
      m.totalElementCount = 134;
      m.retryWait = [] {};
      m.path = write(binary ? "fuzz.out" : "fuzz.gld", bytes).string();
      // Either result is accepted; a crash or an exception that gets out is what fails here.
      OpenSceneFile(m);
      // The undamaged run has three frames and the scene one, so damage must not yield more than
      // three.
      EXPECT_LE(m.frameCount, 3);
    }
  }
}

}  // namespace
}  // namespace viewer
