// Real pw.x runs for the post-processing checks: the model written by our writer, pw.x run
// in the test's folder with an argument vector, and the windows' answers given by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/qe_keywords.h"
#include "engines/solid/qe_post.h"
#include "engines/solid/tests/si_models.h"
#include "engines/solid/tests/solid_fixture.h"
#include "model/hooks.h"

namespace solid::testing {

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class QEPostPeerTest : public SolidTest {
 protected:
  void SetUp() override {
    SolidTest::SetUp();
    model::QEProgramPath = "/usr/bin/pw.x";
    m_savedHooks = model::hooks();
    model::hooks().askYesNo = [](const std::string&) { return true; };
    qePostHooks() = QEPostHooks{};
    setQETestReadAndSave();
    qePostHooks().confirmOverwrite = [](const std::string&) { return true; };
  }
  void TearDown() override {
    model::hooks() = m_savedHooks;
    qePostHooks() = QEPostHooks{};
    SolidTest::TearDown();
  }
  // <name>.pwin of the model with the parameters (output folder <workdir>), run by pw.x
  // into <name>.pwout; the output's text.
  std::string run(const std::string& name, const TQEParams& params, const std::string& workdir) {
    QEKeywords& k = qeKeywords();
    k.Saved = params;
    WriteKeywordsToMainWindow(k);
    const std::string input = file(name + ".pwin"), output = file(name + ".pwout");
    testing::chooseSiliconLda();
    testing::writeMainMolecule(k, input, file(workdir));
    const int code = RunLogged("/usr/bin/pw.x", {"-in", input}, m_dir.string(), "", output);
    const std::string text = readFile(output);
    EXPECT_EQ(code, 0) << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    EXPECT_NE(text.find("JOB DONE."), std::string::npos) << name;
    return text;
  }
  std::string file(const std::string& name) const { return (m_dir / name).string(); }
  // The width and height a PNG file's header states; zeros when it is none.
  static std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (!in || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
    const auto be = [&](int at) {
      return static_cast<int>(std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
                              std::uint32_t(head[at + 2]) << 8 | head[at + 3]);
    };
    return {be(16), be(20)};
  }
  // gracebat and mogrify made a picture that fits the window's 601 × 502.
  void expectPicture(const std::string& grace, const std::string& png, const GraceBox& box) {
    DrawGraceGraph(grace, png, 601, 502, box.xmin, box.ymin, box.xmax, box.ymax, note());
    EXPECT_EQ(m_notes, std::vector<std::string>{});
    const auto [w, h] = pngSize(png);
    EXPECT_TRUE((w == 601 && h > 100 && h <= 502) || (h == 502 && w > 100 && w <= 601))
        << png << ": " << w << " x " << h;
  }

  model::Hooks m_savedHooks;
};

}  // namespace solid::testing
