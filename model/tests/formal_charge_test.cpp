#include "model/formal_charge.h"

#include <gtest/gtest.h>

#include "model/molecule_store.h"

namespace model {
namespace {

// The rule is the atom's alone: the MOL2 reader asks it of a molecule that never reaches the
// store, so it is asked here with the store empty.
TEST(FormalChargeTest, EachElementAndValenceWithTheStoreEmpty) {
  ResetStore();
  const struct {
    const char* label;
    int element, valence, charge;
  } cases[] = {
      {"ammonium N", 7, 4, 1},
      {"amide anion N", 7, 2, -1},
      {"amine N", 7, 3, 0},
      {"phosphonium P", 15, 4, 1},
      {"oxonium O", 8, 3, 1},
      {"hydroxide O", 8, 1, -1},
      {"water O", 8, 2, 0},
      {"sulfonium S", 16, 3, 1},
      {"thiolate S", 16, 1, -1},
      {"fluoride", 9, 0, -1},
      {"chloride", 17, 0, -1},
      {"bromide", 35, 0, -1},
      {"iodide", 53, 0, -1},
      {"bonded Cl", 17, 1, 0},
      {"carbon", 6, 3, 0},
      {"lone sodium", 11, 0, 0},
      {"astatine is no halide here", 85, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(formalChargeOf(c.element, c.valence), c.charge);
  }
  EXPECT_EQ(Store().AtomCount, 0);
}

}  // namespace
}  // namespace model
