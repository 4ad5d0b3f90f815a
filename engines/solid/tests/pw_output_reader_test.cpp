/*
 * Checks how pw.x and cp.x output becomes frames, step labels, stresses, charge and multiplicity.
 * readPwoutFile gives a PwOutput value; TQE::ReadPwout and the importers go on to fill the model
 * store and the md trajectory, the importers also the animation source, whereas pwoutReadResult
 * leaves storing to storeReadResult. Indexing differs between these places: step n, counted from
 * 1, is sl_label[n-1], frames[n] and stress[n] in the value, where entry 0 is unused, but
 * TrajCoord[n-1] once stored. Atoms count from 1 in a frame's positions and in the store, but from
 * 0 in symbols and elements.
 */
#include "engines/solid/pw_output_reader.h"

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <cmath>

#include "cmake/memory_limit.h"
#include "engines/md/cell/forms/cell_window.h"
#include "engines/solid/forms/qe_animation_import.h"
#include "engines/solid/tests/solid_fixture.h"
#include "fileio/animation_source.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/parse_error.h"

namespace solid {
namespace {

using testing::SolidTest;

// The lattice parameter of the silicon runs, 10.26 bohr or about 5.43 Å.
constexpr double kAlat = 10.26121307 / kBohrPerAngstrom;

class PwOutputReaderTest : public SolidTest {};

TEST_F(PwOutputReaderTest, ReadsRealRuns) {
  struct Case {
    const char* file;
    std::size_t frames;
    const char* firstLabel;
    const char* status;
    // Compared only for the run with a single frame; the 0 given for the relaxations is not an
    // expected position.
    double lastX2;  // atom 2's x in the last frame, Å
  };
  // The label gains its Ftot part only where a total force was read, so the scf run's has none.
  // Its x of -0.75 alat is what the fractions (3/4, 3/4, 3/4) give in the fcc axes: 0.75 * (-0.5 +
  // 0 - 0.5).
  const Case cases[] = {
      {"si_scf.pwout", 1, "STEP= 0 Etot= -15.61688794 Ry", "Unknown status", -0.75 * kAlat},
      {"si_relax.pwout", 3, "STEP= 0 Etot= -15.61593761 Ry Ftot= 0.037094",
       "bfgs converged in   3 scf cycles and   2 bfgs steps", 0},
      {"si_vcrelax.pwout", 7, "STEP= 0 Etot= -15.61593761 Ry Ftot= 0.037094",
       "bfgs converged in   6 scf cycles and   5 bfgs steps", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const PwOutput out = readPwoutFile(std::string(QV_TEST_DATA_DIR) + "/" + c.file);
    // The checks below index labels and frames, so a failed read or a wrong count has to end the
    // test here.
    ASSERT_TRUE(out.info.succeed);
    ASSERT_EQ(out.info.sl_label.size(), c.frames);
    EXPECT_EQ(out.info.sl_label[0], c.firstLabel);
    EXPECT_EQ(out.info.anim_status, c.status);
    ASSERT_EQ(out.frames.size(), c.frames + 1);
    EXPECT_EQ(out.symbols, (std::vector<std::string>{"Si", "Si"}));
    EXPECT_EQ(out.elements[0], 14);
    // Frame 1 is the input structure in pw.x's fcc axes.
    EXPECT_NEAR(out.frames[1].cell[0].x, -0.5 * kAlat, 1e-6);
    // The third axis is (-1/2, 1/2, 0) alat; together with the first axis' x this pins the
    // orientation, not just the lengths.
    EXPECT_NEAR(out.frames[1].cell[2].y, 0.5 * kAlat, 1e-6);
    if (c.frames == 1) {
      EXPECT_NEAR(out.frames[1].position[2].x, c.lastX2, 1e-6);
    }
  }
}

TEST_F(PwOutputReaderTest, LaterFramesFollowTheirBlocks) {
  const PwOutput out = readPwoutFile(std::string(QV_TEST_DATA_DIR) + "/si_vcrelax.pwout");
  // Block 6 (the fifth step) and the final block, frame 7, carry the relaxed cell.
  const TrajectoryFrame& last = out.frames[7];
  // The second atom's fractions in the final block. They are multiplied by the axes of the same
  // frame, so positions converted with the input cell would miss the tolerance.
  const TVector3 f{0.7550699768, 0.7499974514, 0.7499974514};
  const TVector3 p = last.cell[0] * f.x + last.cell[1] * f.y + last.cell[2] * f.z;
  EXPECT_NEAR((last.position[2] - p).Norm(), 0, 1e-9);
  // Shows that the cell really changed; otherwise the position check could not tell the last cell
  // from the first.
  EXPECT_NE(last.cell[0].x, out.frames[1].cell[0].x);
  // The triple product gives the cell volume in Å³, and fabs makes the check independent of
  // handedness. The input cell has alat³/4, about 40.03, so 41.08 can only come from the relaxed
  // one.
  const double volume = TVector3::OuterProd(last.cell[0], last.cell[1]) * last.cell[2];
  EXPECT_NEAR(std::fabs(volume), 41.07661, 1e-3);
}

TEST_F(PwOutputReaderTest, ReadsTheStressOfEveryStep) {
  const PwOutput out = readPwoutFile(std::string(QV_TEST_DATA_DIR) + "/si_vcrelax.pwout");
  // Seven frames and the unused entry 0, whose read flag stays false.
  ASSERT_EQ(out.stress.size(), 8u);
  EXPECT_FALSE(out.stress[0].read);
  // The first and third rows differ in the sign of their middle component, which shows up rows
  // that are swapped or shifted by one.
  const struct {
    std::size_t frame;
    double pressure;
    std::array<double, 3> firstRow, thirdRow;
  } cases[] = {{1, 27.73, {27.54, -11.25, -0.50}, {-0.50, 11.25, 27.54}},
               {2, 11.47, {11.49, 1.72, 0.67}, {0.67, -1.72, 11.49}},
               {7, -0.46, {-0.45, 0.12, -0.01}, {-0.01, -0.12, -0.45}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    const PwStress& s = out.stress[c.frame];
    EXPECT_TRUE(s.read);
    // Exact comparison works because both sides are the nearest double to the same decimal text;
    // the numbers must therefore be stored as printed, without a change of unit.
    EXPECT_DOUBLE_EQ(s.pressure, c.pressure);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(s.tensor[0][k], c.firstRow[k]);
      EXPECT_DOUBLE_EQ(s.tensor[2][k], c.thirdRow[k]);
    }
  }
  // A run without tstress prints no stress.
  EXPECT_FALSE(readPwoutFile(std::string(QV_TEST_DATA_DIR) + "/si_relax.pwout").stress[1].read);
}

TEST_F(PwOutputReaderTest, HandlesTheQuirksOfLongAndEditedOutputs) {
  // Atom 1000 fills the width of its number, so "tau(1000)" is one blank-separated field where
  // "tau(   1)" is two; counting fields from the left would shift the coordinates. The second
  // energy has no force line behind it and the third has three. The positions block is indented,
  // and it comes only after the last energy.
  const std::string text =
      "     bravais-lattice index     =          -12\n"
      "     celldm(1)=  10.000000  celldm(2)=   0.000000\n"
      "     number of atoms/cell      =            2\n"
      "     crystal axes: (cart. coord. in units of alat)\n"
      "               a(1) = (   1.000000   0.000000   0.000000 )\n"
      "               a(2) = (   0.000000   1.000000   0.000000 )\n"
      "               a(3) = (   0.000000   0.000000   1.000000 )\n"
      "   Cartesian axes\n\n     site n.     atom                  positions (alat units)\n"
      "         1           Si  tau(   1) = (   0.0000000   0.0000000   0.0000000  )\n"
      "      1000           O   tau(1000) = (   0.5000000   0.2500000   0.1250000  )\n"
      "!    total energy              =     -15.8 Ry\n"
      "     Total force =     0.1     Total SCF correction =     0.0\n"
      "!    total energy              =     -15.9 Ry\n"
      "!    total energy              =     -16.0 Ry\n"
      "     Total force =     0.2     Total SCF correction =     0.0\n"
      "     Total force =     0.3     Total SCF correction =     0.0\n"
      "     Total force =     0.4     Total SCF correction =     0.0\n"
      "ATOMIC_POSITIONS (bohr)\n"
      "  Si   1.0  2.0  3.0\n"
      "  O    4.0  5.0  6.0\n";
  writeFile(m_dir / "quirks.pwout", text);
  const PwOutput out = readPwoutFile((m_dir / "quirks.pwout").string());
  ASSERT_EQ(out.info.sl_label.size(), 3u);
  // 0.3 is the third force line of the file, matching the third energy, although 0.2 is the one
  // that directly follows that energy. Forces go to steps by their count, not by their place.
  EXPECT_EQ(out.info.sl_label[2], "STEP= 2 Etot= -16.0 Ry Ftot= 0.3");
  EXPECT_EQ(out.symbols[1], "O");
  const double alat = 10 / kBohrPerAngstrom;
  // Frame 1 comes from the site table, in units of alat: 0.25 * 10 bohr.
  EXPECT_NEAR(out.frames[1].position[2].y, 0.25 * alat, 1e-12);
  // Leading blanks do not shift the fields; frame 3 has no block and keeps frame 2's atoms.
  EXPECT_NEAR(out.frames[2].position[1].x, 1 / kBohrPerAngstrom, 1e-12);
  // The 6 bohr of the only block, which went to frame 2 and is carried on to frame 3.
  EXPECT_NEAR(out.frames[3].position[2].z, 6 / kBohrPerAngstrom, 1e-12);
}

TEST_F(PwOutputReaderTest, RefusesBrokenOutputsNamingFileAndLine) {
  // Eleven lines: the atom count is on 3, the axes are on 5 to 7 and the atom is on 11. The line
  // numbers expected below depend on this layout.
  const std::string head =
      "     bravais-lattice index     =            1\n"
      "     celldm(1)=  10.000000\n"
      "     number of atoms/cell      =            1\n"
      "     crystal axes: (cart. coord. in units of alat)\n"
      "               a(1) = (   1.0   0.0   0.0 )\n"
      "               a(2) = (   0.0   1.0   0.0 )\n"
      "               a(3) = (   0.0   0.0   1.0 )\n"
      "   Cartesian axes\n\n  site\n"
      "         1           Si  tau(   1) = (   0.0   0.0   0.0  )\n";
  // Takes the text by value, so head stays intact for the next case. The searched part has to be
  // present, since replace throws when find returned npos.
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const std::string energy = "! total energy = -1 Ry\n";
  // The search runs on into the next line's "crystal" because the ibrav line ends in the same "=
  // 1"; a shorter pattern would change ibrav instead.
  const auto withCount = [&](const std::string& count) {
    return replaced(head, "=            1\n     crystal", "=  " + count + "\n     crystal") +
           energy;
  };
  // Three zeros in one bracket occur only in the atom's row, so the axes stay as they are and just
  // the atom's x changes.
  const auto withTau = [&](const std::string& x) {
    return replaced(head, "(   0.0   0.0   0.0  )", "(   " + x + "   0.0   0.0  )") + energy;
  };
  struct Case {
    const char* label;
    std::string text;
    std::string message;
  };
  // Head and one energy make the 12 lines that bound the atom count. The count past 32 bits must
  // be refused with its own digits, not wrapped to a smaller number. 1e308 is still a finite
  // double, but times an alat of 10 bohr, about 5.29 Å, it exceeds the largest double of about
  // 1.8e308, so the result needs a check of its own after the conversion.
  const Case cases[] = {
      {"no ibrav", "!    total energy = -1 Ry\n", ":1: ERROR: failed to obtain ibrav"},
      {"no energy", head, ":11: ERROR: failed to obtain energies"},
      {"alat positions",
       head + "! total energy = -1 Ry\n! total energy = -2 Ry\nATOMIC_POSITIONS (alat)\nSi 0 0 0\n",
       ":14: ERROR: unsupported unit for length. only bohr is acceptable."},
      {"truncated block",
       head + "! total energy = -1 Ry\n! total energy = -2 Ry\nATOMIC_POSITIONS (bohr)\n",
       ":14: expected 1 ATOMIC_POSITIONS lines, found the end of the file"},
      {"no atoms", withCount("0"),
       ":3: expected an atom count from 1 to the file's 12 lines, found \"0\""},
      {"negative count", withCount("-5"),
       ":3: expected an atom count from 1 to the file's 12 lines, found \"-5\""},
      {"count past the file", withCount("200000000"),
       ":3: expected an atom count from 1 to the file's 12 lines, found \"200000000\""},
      {"count past 32 bits", withCount("99999999999"),
       ":3: expected an atom count from 1 to the file's 12 lines, found \"99999999999\""},
      {"word for a position", withTau("abc"), ":11: expected a finite number, found \"abc\""},
      {"NaN for a position", withTau("NaN"), ":11: expected a finite number, found \"NaN\""},
      {"position past range", withTau("1e999"), ":11: expected a finite number, found \"1e999\""},
      {"position past range in Å", withTau("1e308"),
       ":11: expected a coordinate within range, found one that overflows in Å"},
      {"word for a cell component",
       replaced(head, "a(1) = (   1.0", "a(1) = (   abc") + "! total energy = -1 Ry\n",
       ":5: expected a finite number, found \"abc\""},
  };
  model::addAtom("C", 6, 1, 2, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = (m_dir / "bad.pwout").string();
    writeFile(file, c.text);
    // New for every case, so succeed can't be left over from an earlier one.
    TQEAnimInfo info;
    try {
      TQE::ReadPwout(file, info);
      // Unlike FAIL, this doesn't return, so the checks of the store below still run.
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
      // Here the whole message has to match, not only its start.
      EXPECT_EQ(std::string(e.what()), file + c.message);
    }
    EXPECT_FALSE(info.succeed);
    EXPECT_TRUE(m_messages.empty()) << "the caller shows it, not the reader";
    EXPECT_EQ(model::Store().AtomCount, 1);
    EXPECT_EQ(model::Store().AtomSymbol[1], "C");
  }
}

TEST_F(PwOutputReaderTest, ClaimedAtomCountsAreRefusedWithinTwoGigabytes) {
  // A 3 KB output once peaked at 11.5 GB on the first count before it was refused.
  std::string text =
      "     bravais-lattice index     =            1\n"
      "     celldm(1)=  10.000000\n"
      "     number of atoms/cell      =    COUNT\n"
      "     crystal axes: (cart. coord. in units of alat)\n"
      "               a(1) = (   1.0   0.0   0.0 )\n"
      "               a(2) = (   0.0   1.0   0.0 )\n"
      "               a(3) = (   0.0   0.0   1.0 )\n"
      "!    total energy              =     -15.8 Ry\n";
  // The second count is the largest 32-bit int, so even the one extra entry for the unused index 0
  // would overflow if it were added in int before the count is checked.
  for (const char* count : {"200000000", "2147483647"}) {
    SCOPED_TRACE(count);
    std::string claimed = text;
    // Works on a copy, which leaves the COUNT marker in text for the next round.
    claimed.replace(claimed.find("COUNT"), 5, count);
    const std::string file = (m_dir / "claimed.pwout").string();
    writeFile(file, claimed);
    // The limit is 2 GiB; the size_t matters because 2 << 30 does not fit in an int.
    const ::testing::LimitedRun run =
        ::testing::runWithMemoryLimit(std::size_t{2} << 30, [&] { (void)readPwoutFile(file); });
    EXPECT_EQ(run.outcome, ::testing::LimitedOutcome::Threw);
    // An allocation that failed under the limit could also end in an exception, so the message has
    // to show that the count itself was refused.
    EXPECT_EQ(run.message.rfind(file + ":3: expected an atom count", 0), 0u) << run.message;
  }
}

TEST_F(PwOutputReaderTest, ReadPwoutStoresTheLastFrame) {
  TQEAnimInfo info;
  TQE::ReadPwout(std::string(QV_TEST_DATA_DIR) + "/si_relax.pwout", info);
  ASSERT_TRUE(info.succeed);
  EXPECT_EQ(model::Store().AtomCount, 2);
  ASSERT_EQ(md::TrajFrameCount(), 3);
  // Trajectory frames count from 0 and atoms from 1, so [2][2] is the second atom of the third and
  // last frame.
  EXPECT_NEAR(model::Store().AtomX[2], md::TrajCoord[2][2].x, 1e-12);
  EXPECT_TRUE(model::MDCellSet);
}

// The format table's reader gives the frames in its record and stores nothing; File > Open's
// commit, the window's, stores them as the animation's trajectory.
TEST_F(PwOutputReaderTest, TheReadersRecordCarriesTheFramesTheWindowsCommitStores) {
  // Five frames, a number the file doesn't have, so a trajectory touched too early would show.
  md::SizeTrajectory(5, 1);
  const fileio::FormatReadResult result =
      pwoutReadResult(std::string(QV_TEST_DATA_DIR) + "/si_relax.pwout");
  const auto* output = std::any_cast<PwOutput>(&result.output);
  ASSERT_NE(output, nullptr);
  // Frames 1 .. 3; entry 0 is unused.
  ASSERT_EQ(output->frames.size(), 4u);
  EXPECT_EQ(md::TrajFrameCount(), 5) << "the reader changed the stored trajectory";
  EXPECT_EQ(model::Store().AtomCount, 0);
  fileio::storeReadResult(result);
  ASSERT_EQ(md::TrajFrameCount(), 3);
  // The shift by one between record and trajectory: stored frame 2 is entry 3 of the record.
  EXPECT_EQ(md::TrajCoord[2], output->frames[3].position);
  EXPECT_EQ(md::TrajCell[0], output->frames[1].cell);
  EXPECT_EQ(md::TrajOrigin[1], output->frames[2].origin);
}

// The species' valences less the electrons give the charge; a spin-polarised run's total
// magnetization the multiplicity. The molecule before keeps neither.
TEST_F(PwOutputReaderTest, ReadPwoutSetsTheChargeAndMultiplicityOfTheRun) {
  const std::string text =
      model::testing::TempDir::read(std::string(QV_TEST_DATA_DIR) + "/si_scf.pwout");
  const std::string electrons = "number of electrons       =         8.00";
  // The two silicon atoms bring 8 valence electrons, so 7 electrons give charge +1 and 10 give -2.
  // The cation prints no magnetization, yet its odd electron count makes it a doublet. For the
  // anion the multiplicity is the magnetization plus one: 2 + 1 = 3.
  const struct {
    const char* label;
    std::string replacement;
    int charge, multiplicity;
  } cases[] = {
      {"neutral, no spin", electrons, 0, 1},
      {"a cation", "number of electrons       =         7.00", 1, 2},
      {"an anion with two unpaired electrons",
       "number of electrons       =        10.00\n     total magnetization       =     2.00 Bohr "
       "mag/cell",
       -2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string changed = text;
    changed.replace(changed.find(electrons), electrons.size(), c.replacement);
    // Values of an earlier molecule; the neutral run has to bring them back to 0 and 1 rather than
    // leave them alone.
    model::Store().MolCharge = 5;
    model::MolMultiplicity = 3;
    TQEAnimInfo info;
    writeFile(m_dir / "run.pwout", changed);
    TQE::ReadPwout((m_dir / "run.pwout").string(), info);
    ASSERT_TRUE(info.succeed);
    EXPECT_EQ(model::Store().MolCharge, c.charge);
    EXPECT_EQ(model::MolMultiplicity, c.multiplicity);
  }
}

TEST_F(PwOutputReaderTest, RelaxAnimationFillsTheSource) {
  importQERelaxAnimation(std::string(QV_TEST_DATA_DIR) + "/si_relax.pwout");
  const fileio::AnimationSource& s = fileio::animationSource();
  EXPECT_EQ(s.LabelProg, "QE Relax");
  EXPECT_EQ(s.nplot, "4");
  EXPECT_EQ(s.List1.size(), 3u);
  // Title lines count from 1, one for each label in List1.
  EXPECT_EQ(s.iTitleLine, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.Result, "bfgs converged in   3 scf cycles and   2 bfgs steps");
  // The importer leaves the first frame in the store, whereas TQE::ReadPwout leaves the last one.
  EXPECT_NEAR(model::Store().AtomX[2], md::TrajCoord[0][2].x, 1e-12);
  // The last frame loads with its own geometry (the load centres the molecule).
  md::LoadTrajectoryXYZ(2);
  // AtomCoord is indexed by axis and then atom, both from 1. The vector between the two atoms is
  // compared because centring shifts both alike and leaves it unchanged.
  const model::MoleculeStore& store = model::Store();
  const TVector3 d{store.AtomCoord[1][2] - store.AtomCoord[1][1],
                   store.AtomCoord[2][2] - store.AtomCoord[2][1],
                   store.AtomCoord[3][2] - store.AtomCoord[3][1]};
  EXPECT_NEAR(d.Norm(), (md::TrajCoord[2][2] - md::TrajCoord[2][1]).Norm(), 1e-9);
}

// The MD run's frames are read as a value with the store left empty: the input's molecule at
// frame 1's positions, its species and the table back from the species-grouped order.
TEST_F(PwOutputReaderTest, MDAnimationIsReadAsAValue) {
  // Starts from an empty store, so the AtomCount of 0 after the read shows that nothing was
  // written there.
  model::ResetStore();
  const std::string data = QV_TEST_DATA_DIR;
  const QEMDAnimation a =
      readQEMDAnimation(data + "/si_cp.pwin", data + "/si_cp.pos", data + "/si_cp.cel");
  EXPECT_EQ(model::Store().AtomCount, 0);
  ASSERT_EQ(a.molecule.atoms.size(), 2u);
  // The position is in bohr in the file: 2.672 / 1.8897 is about 1.414 Å.
  EXPECT_NEAR(a.molecule.atoms[1].x, 0.26720574086178E+01 / kBohrPerAngstrom, 1e-12);
  EXPECT_EQ(a.species, std::vector<std::string>{"Si"});
  // Two atoms and the unused entry 0.
  EXPECT_EQ(a.indexConv.size(), 3u);
  EXPECT_EQ(a.trajectory.labels.size(), 2u);
  EXPECT_THROW(
      (void)readQEMDAnimation(data + "/si_cp.pwin", data + "/si_cp.pos", data + "/missing.cel"),
      std::exception);
}

TEST_F(PwOutputReaderTest, MDAnimationReadsCpTrajectories) {
  importQEMDAnimation(std::string(QV_TEST_DATA_DIR) + "/si_cp.pwin",
                      std::string(QV_TEST_DATA_DIR) + "/si_cp.pos",
                      std::string(QV_TEST_DATA_DIR) + "/si_cp.cel");
  const fileio::AnimationSource& s = fileio::animationSource();
  EXPECT_EQ(s.LabelProg, "QE MD");
  EXPECT_EQ(s.nplot, "1");
  // The label's time grows in proportion to the step number: ten steps are 0.00120944 ps, twenty
  // are double that.
  EXPECT_EQ(s.List1,
            (std::vector<std::string>{"Nstep= 10 t= 0.00120944 ps", "Nstep= 20 t= 0.00241888 ps"}));
  ASSERT_EQ(md::TrajFrameCount(), 2);
  // The cell rows of .cel are the columns of a, b, c: a is the input's (-5.13, 0, 5.13).
  const TVector3 a = md::TrajCell[0][0] * kBohrPerAngstrom;
  // With fcc axes (-h, 0, h), (0, h, h), (-h, h, 0), the first row of the file is (-h, 0, -h).
  // Taking that row for a would turn the sign of z, so z is the component that shows a missed
  // transposition.
  EXPECT_NEAR(a.x, -5.13060653, 1e-8);
  EXPECT_NEAR(a.y, 0, 1e-8);
  EXPECT_NEAR(a.z, 5.13060653, 1e-8);
  EXPECT_NEAR(model::MDCellVectors[0][2], 5.130606534 / kBohrPerAngstrom, 1e-8);
  // As with the relax import, the store holds the first frame.
  EXPECT_NEAR(model::Store().AtomX[2], 0.26720574086178E+01 / kBohrPerAngstrom, 1e-12);
}

TEST_F(PwOutputReaderTest, RefusesTrajectoriesOfAnotherShape) {
  // A frame of two atoms takes three lines, a header and two positions. Ten lines are no multiple
  // of three: the last frame has one position too many.
  writeFile(m_dir / "x.pos",
            "1 0.1\n0 0 0\n0 0 0\n1 0.2\n0 0 0\n0 0 0\n2 0.3\n0 0 0\n0 0 0\n0 0 0\n");
  writeFile(m_dir / "x.cel", "1 0.1\n1 0 0\n0 1 0\n0 0 1\n");
  try {
    // The table {0, 1, 2} keeps the atoms in their order, so only the shape of the files can be at
    // fault.
    readPosCel((m_dir / "x.pos").string(), (m_dir / "x.cel").string(), 2, {0, 1, 2});
    FAIL() << "ten lines for two atoms";
  } catch (const model::ParseError& e) {
    EXPECT_NE(std::string(e.what()).find("ERROR: invalid file format for "), std::string::npos);
  }
}

}  // namespace
}  // namespace solid

namespace solid {
namespace {

TEST_F(PwOutputReaderTest, ChargesOfAnFcpRun) {
  // The first step takes its charge from the initial tot_charge, since no extrapolated value has
  // been printed yet. The extrapolated line stands before the energy of the step it belongs to.
  const std::string text =
      "     bravais-lattice index     =            1\n"
      "     celldm(1)=  10.000000\n"
      "     number of atoms/cell      =            1\n"
      "     -->FCP optimiser activated<--\n"
      "     Initial tot_charge     =     10.00000\n"
      "     crystal axes: (cart. coord. in units of alat)\n"
      "               a(1) = (   1.0   0.0   0.0 )\n"
      "               a(2) = (   0.0   1.0   0.0 )\n"
      "               a(3) = (   0.0   0.0   1.0 )\n"
      "   Cartesian axes\n\n  site\n"
      "         1           Si  tau(   1) = (   0.0   0.0   0.0  )\n"
      "!    total energy              =     -15.8 Ry\n"
      "     extrapolated charge    10.00056, renormalised to    10.00000\n"
      "!    total energy              =     -15.9 Ry\n";
  writeFile(m_dir / "fcp.pwout", text);
  const PwOutput out = readPwoutFile((m_dir / "fcp.pwout").string());
  ASSERT_EQ(out.info.sl_label.size(), 2u);
  EXPECT_EQ(out.info.sl_label[0], "STEP= 0 Etot= -15.8 Ry Charge=  10.0000");
  // 10.00056 rounded to four decimals; the renormalised 10.00000 on the same line would have given
  // 10.0000.
  EXPECT_EQ(out.info.sl_label[1], "STEP= 1 Etot= -15.9 Ry Charge=  10.0006");
}

}  // namespace
}  // namespace solid
