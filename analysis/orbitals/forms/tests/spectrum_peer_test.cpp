// The spectrum windows against their peers: a real NWChem frequency run fills the vibration
// store, the viewer's scene reader takes the normal-mode scenes, Pillow decodes the pictures
// and NumPy evaluates the broadened curves on the same data.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "analysis/orbitals/forms/form_ir.h"
#include "analysis/orbitals/forms/tests/plot_folder.h"
#include "analysis/spectra/uvvis_spectrum.h"
#include "engines/qm/hooks.h"
#include "engines/qm/nwchem/forms/nwchem_output_import.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "platform/run_captured.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"
#include "viewer/scene_reader.h"
#include "viewer/tests/viewer_fixture.h"

namespace orbitals {
namespace {

namespace fs = std::filesystem;

// The forms belong to `app`; the fixture keeps only a pointer to the IR window, which SetUp fills
// before a test body runs.
class SpectrumPeerTest : public ui::testing::FormFixture {
 protected:
  // The store is process-wide, so it is reset first and modes from an earlier test cannot leak in.
  // The hook connects the import to this window: nothing else in the test opens it, yet the NWChem
  // test expects it visible after the import.
  void SetUp() override {
    model::ResetStore();
    model::AppPath = program.path().string() + "/";
    app->CreateForm<ui::Form>("FormMain");
    ir = &app->CreateForm<TFormIR>();
    qm::hooks().ShowFormIR = [this] { ir->ShowFormIR(); };
  }
  // The hook captures `this` and would outlive the fixture, so it is cleared before the fixture is
  // destroyed.
  void TearDown() override { qm::hooks().ShowFormIR = nullptr; }
  // Runs a script in the work folder. The script's path goes first, so `args[0]` arrives as
  // `sys.argv[1]`; a second call in the same test overwrites check.py.
  platform::CapturedRun python(const std::string& script, const std::vector<std::string>& args) {
    const std::string path = work.write("check.py", script);
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    return platform::runCaptured("/usr/bin/python3", all, {}, work.path());
  }
  TFormIR* ir = nullptr;
};

// Splits at any white space and reads each token with a decimal point; empty text gives an empty
// vector.
std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> values;
  for (std::string token; in >> token;) values.push_back(model::StrToFloatDot(token));
  return values;
}

TEST_F(SpectrumPeerTest, NWChemWaterModesMakeScenesAndPictures) {
  setenv("OMP_NUM_THREADS", "1", 1);
  work.write("water.nw",
             "start water\ntitle \"water\"\ngeometry\n O 0.0 0.0 0.1173\n H 0.0 0.7572 -0.4692\n"
             " H 0.0 -0.7572 -0.4692\nend\nbasis\n * library sto-3g\nend\ntask scf freq\n");
  const platform::CapturedRun run =
      platform::runCaptured("/usr/bin/nwchem", {"water.nw"}, {}, work.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The import takes a path, so the captured standard output is saved as a file first.
  const std::string out = work.write("water.out", run.out);
  ir->currentFile = [out] { return out; };
  ASSERT_GE(qm::nwchem::ImportNWChemFrequencies(out), 3);
  const model::MoleculeStore& s = model::Store();
  ASSERT_TRUE(ir->Visible());
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_GT(s.VibIRCount, 0);
  // The three real modes are the last ones: bend near 2170, stretches above 4000 (STO-3G).
  const int last = s.VibCount;
  // Modes count from 1, so `last` is itself a valid index and `last - 2` is the bend.
  EXPECT_GT(s.VibFreq[last], 3500);
  EXPECT_GT(s.VibFreq[last - 2], 1500);
  // The vectors are indexed by atom, then mode. One component above 0.1 in the last mode shows
  // that displacements were really read and not left at zero.
  double largest = 0;
  for (int i = 1; i <= s.AtomCount; ++i)
    for (const auto* v : {&s.VibVecX, &s.VibVecY, &s.VibVecZ})
      largest = std::max(largest, std::abs((*v)[i][last]));
  EXPECT_GT(largest, 0.1);

  testing::standIn(program, "sentrel", work.file("sentrel.args"));
  // List rows count from 0 and modes from 1: with nine modes, row 8 selects mode 9, the one
  // compared below.
  ASSERT_TRUE(ir->ListBox1->userSelect(last - 1));
  const std::string scene = work.file("quorva_temp.gld");
  viewer::ViewerModel m;
  viewer::testing::fillElements(m);
  m.path = scene;
  ASSERT_TRUE(ir->find<ui::Control>("Vector").userClick());
  ASSERT_TRUE(viewer::OpenSceneFile(m));
  EXPECT_EQ(m.atomCount, 3);
  // Atoms count from 1 here too, so three atoms need four entries; the assertion guards the index
  // in the next line.
  ASSERT_GE(m.vibration.size(), 4u);
  // The molecule lies in the yz plane, so a hydrogen's y component is a telling one to compare.
  EXPECT_NEAR(m.vibration[2].y, s.VibVecY[2][last], 1e-5);
  ASSERT_TRUE(ir->find<ui::Control>("Anim").userClick());
  // A fresh model reads the same path again, so nothing from the vector scene can satisfy the
  // animation checks.
  viewer::ViewerModel a;
  viewer::testing::fillElements(a);
  a.path = scene;
  ASSERT_TRUE(viewer::OpenSceneFile(a));
  EXPECT_EQ(a.frameCount, 9);
  EXPECT_EQ(a.atomCount, 3);
  EXPECT_TRUE(a.display.startAnimation);

  // Pillow reads the GIF as the paint box's pixels, and the JPEG at its size.
  ir->PaintBox1->bitmap().SaveToPng(work.file("box.png"));
  // Both answers give the same name without an extension; the filter index, 1 or 2, decides
  // between water.gif and water.jpg.
  auto& save = ir->find<ui::Control>("Save");
  dialogs.answerFile(work.file("water"), 1);
  ASSERT_TRUE(save.userClick());
  dialogs.answerFile(work.file("water"), 2);
  ASSERT_TRUE(save.userClick());
  // JPEG is lossy, so only its format and size are checked, while the GIF must match the box pixel
  // for pixel.
  const platform::CapturedRun pil = python(
      "import sys\nfrom PIL import Image\n"
      "box = Image.open(sys.argv[1]).convert('RGB')\n"
      "gif = Image.open(sys.argv[2])\nassert gif.format == 'GIF', gif.format\n"
      "gif = gif.convert('RGB')\njpg = Image.open(sys.argv[3])\n"
      "assert jpg.format == 'JPEG' and jpg.size == box.size, (jpg.format, jpg.size)\n"
      "diff = sum(1 for a, b in zip(box.getdata(), gif.getdata()) if a != b)\n"
      "print(gif.size == box.size, diff)\n",
      {work.file("box.png"), work.file("water.gif"), work.file("water.jpg")});
  ASSERT_EQ(pil.exitCode, 0) << pil.err;
  EXPECT_EQ(pil.out, "True 0\n");
}

TEST_F(SpectrumPeerTest, CurvesAgreeWithNumPy) {
  // Three IR modes, s = 0.961, width 20; three UV-Vis transitions, width 20 nm.
  model::EnsureVibrationCapacity(3);
  model::MoleculeStore& s = model::Store();
  const double freq[3] = {1612.9, 3700.2, 3805.7}, irI[3] = {70.1, 2.5, 20.3};
  for (int i = 1; i <= 3; ++i) {
    s.VibFreq[i] = freq[i - 1];
    s.VibIR[i] = irI[i - 1];
  }
  // The width is the full width at half height. The first mode is scaled to 0.961 · 1612.9 ≈ 1550,
  // where it adds about 70.1, and 10 further on about half of that.
  const VibCurve irCurve = lorentzCurve(s.VibFreq, s.VibIR, 3, 0.961, 20, 0, 4200);
  const spectra::UvCurve uv =
      spectra::uvvisCurve({{180.5, 1.2}, {204.25, 0.1}, {255, 0.02}}, 100, 300, 20);
  // NumPy works out both curves from the formulas on 1001 points, steps of 4.2 and 0.2. It rounds
  // to float32 only after summing, and `repr` prints enough digits to restore each value.
  const platform::CapturedRun np = python(
      "import numpy as np\n"
      "x = np.linspace(0, 4200, 1001)\nnu = 0.961 * np.array([1612.9, 3700.2, 3805.7])\n"
      "I = np.array([70.1, 2.5, 20.3])\n"
      "ir = (I / (1 + (x[:, None] - nu) ** 2 / 10.0 ** 2)).sum(axis=1).astype(np.float32)\n"
      "l = np.linspace(100, 300, 1001)\nsig = 20 / 2.35482\n"
      "lam = np.array([180.5, 204.25, 255]); f = np.array([1.2, 0.1, 0.02])\n"
      "uv = (f * np.exp(-(l[:, None] - lam) ** 2 / (2 * sig ** 2))).sum(axis=1)"
      ".astype(np.float32)\n"
      "print(' '.join(repr(float(v)) for v in ir))\nprint(' '.join(repr(float(v)) for v in uv))\n",
      {});
  ASSERT_EQ(np.exitCode, 0) << np.err;
  // The script prints the IR curve on the first line and the UV-Vis curve on the second.
  const std::size_t split = np.out.find('\n');
  const std::vector<double> irNp = numbers(np.out.substr(0, split));
  const std::vector<double> uvNp = numbers(np.out.substr(split + 1));
  ASSERT_EQ(irNp.size(), 1001u);
  ASSERT_EQ(uvNp.size(), 1001u);
  for (std::size_t k = 0; k < 1001; ++k) {
    SCOPED_TRACE(k);
    // Equality within four units in the last place of a float, so the order of summation may
    // differ slightly.
    EXPECT_FLOAT_EQ(irCurve[k], static_cast<float>(irNp[k]));
    EXPECT_FLOAT_EQ(uv.y[k], static_cast<float>(uvNp[k]));
  }
}

}  // namespace
}  // namespace orbitals
