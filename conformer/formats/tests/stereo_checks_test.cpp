#include <gtest/gtest.h>

#include "conformer/formats/stereo_checks.h"
#include "conformer/model/tests/model_builder.h"

using namespace molecule;
using namespace molecule::testing;

TEST(StereoChecksTest, StoresChecksAndClears) {
  auto m = stereocentre(false);
  EXPECT_TRUE(checkStereochemistry(m.get()));  // nothing specified yet
  storeStereochemistry(m.get());
  const chirality_values stored = m->getAtom(0)->getStoredChirality();
  EXPECT_TRUE(stored == R || stored == S);
  EXPECT_TRUE(checkStereochemistry(m.get()));

  // The mirror image with the same specification fails and names the centre.
  auto mirror = stereocentre(true);
  mirror->getAtom(0)->setChirality(stored);
  std::vector<Atom*> wrong;
  EXPECT_FALSE(checkStereochemistry(mirror.get(), &wrong));
  ASSERT_EQ(wrong.size(), 1u);
  EXPECT_EQ(wrong[0], mirror->getAtom(0));

  clearStereochemistry(mirror.get());
  EXPECT_EQ(mirror->getAtom(0)->getStoredChirality(), UNDEF_CHIRALITY);
  EXPECT_TRUE(checkStereochemistry(mirror.get()));
  EXPECT_FALSE(checkStereochemistry(nullptr));
}
