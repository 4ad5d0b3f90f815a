#include "mdtools/monomer_registration.h"
#include "fileio/forms/program_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mdtools {
namespace {

// Molecules built here as bond lists, no store: what the path and the refusal make of them.
TEST(MonomerBackboneTest, ThePathRunsHeadToTailOverTheFirstBondsInListOrder) {
  struct Case {
    const char* label;
    int atoms;
    MonomerBonds bonds;
    int head, tail;
    std::vector<int> path;
  } const cases[] = {
      {"a chain", 4, {{1, 2}, {2, 3}, {3, 4}}, 1, 4, {1, 2, 3, 4}},
      {"a chain written backwards", 4, {{4, 3}, {3, 2}, {2, 1}}, 4, 1, {4, 3, 2, 1}},
      // Two equal ways round a ring of four: 1-2 comes before 4-1 in the list.
      {"a ring with two tails",
       6,
       {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {3, 6}},
       6,
       5,
       {6, 3, 2, 1, 5}},
      // The ring's atom 3 is reached from 2 and from 4 in one layer: 3-4 listed first wins.
      {"the same ring, 3-4 listed before 2-3",
       6,
       {{1, 2}, {3, 4}, {2, 3}, {4, 1}, {1, 5}, {3, 6}},
       6,
       5,
       {6, 3, 4, 1, 5}},
      {"head and tail one atom", 2, {{1, 2}}, 2, 2, {2}},
      {"two molecules", 4, {{1, 2}, {3, 4}}, 1, 4, {}},
      {"a bond to an atom past the end", 3, {{1, 2}, {2, 9}, {2, 3}}, 1, 3, {1, 2, 3}},
      {"an end past the atoms", 3, {{1, 2}, {2, 3}}, 1, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(BackbonePath(c.bonds, c.atoms, c.head, c.tail), c.path);
  }
}

TEST(MonomerBackboneTest, EndsThatCannotEndAMonomerAreRefusedInTheWindowsOrder) {
  const MonomerBonds chain = {{1, 2}, {2, 3}};
  struct Case {
    const char* label;
    int molecules, head, tail;
    std::string refusal;
  } const cases[] = {
      {"ends of one chain", 1, 1, 3, ""},
      {"two molecules, before any end is looked at", 2, 0, 0, "Monomer must be a single molecule."},
      {"no head", 1, 0, 3, "Select head and tail atoms."},
      {"tail past the molecule (an arrow atom)", 1, 1, 4, "Select head and tail atoms."},
      {"head inside the chain", 1, 2, 3, "The head atom is not a terminal atom."},
      {"tail inside the chain", 1, 1, 2, "The tail atom is not a terminal atom."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(MonomerEndsRefusal(chain, c.molecules, 3, c.head, c.tail), c.refusal);
  }
}

}  // namespace
}  // namespace mdtools
