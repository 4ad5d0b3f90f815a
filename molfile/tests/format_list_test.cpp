#include "molfile/format_list.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace molfile {
namespace {

using Extensions = std::vector<std::string>;

// The extensions each program takes of a format: a row the two share, the main program's own
// names among them, a variant that takes its base row's, and a format one program never takes.
TEST(FormatListTest, EachProgramTakesItsExtensionsOfARow) {
  const struct {
    const char* id;
    Extensions window;
    Extensions generator;
  } cases[] = {
      {"mdl-mol", {"mol", "sdf", "mdl"}, {"mol", "sdf", "mdl"}},
      {"mol2", {"mol2", "xjo", "zpq"}, {"mol2"}},
      {"engine-output", {"out", "log", "pun"}, {"log"}},
      {"mdl-v3000", {}, {"mol", "sdf", "mdl"}},
      {"smiles", {}, {"smi", "smiles"}},
      {"gromacs", {"gro"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const FormatFacts& facts = formatFacts(c.id);
    EXPECT_EQ(extensionsFor(facts, Program::window), c.window);
    EXPECT_EQ(extensionsFor(facts, Program::generator), c.generator);
  }
  EXPECT_EQ(holdsOf(formatFacts("mdl-v3000")).generatorFlags,
            holdsOf(formatFacts("mdl-mol")).generatorFlags);
  EXPECT_THROW((void)formatFacts("no-such-format"), std::out_of_range);
}

// What each program finds by a row's id, extension or name is one row: no id twice, no
// extension in two rows a program takes (compared as the main program compares them, the
// engine results' by their first three letters), no vorlune name twice; a variant's base is a
// row of its own; a row vorlune takes is named for it, and an Open dialog line has both texts.
TEST(FormatListTest, EveryIdExtensionAndNameFindsOneRow) {
  std::set<std::string> ids, generatorNames;
  std::set<std::string> taken[2];
  const auto compared = [](const std::string& x) {
    for (const char* prefix : {"out", "log", "pun", "fch", "cub"})
      if (x.rfind(prefix, 0) == 0) return std::string(prefix);
    return x;
  };
  for (const FormatFacts& facts : formatList()) {
    SCOPED_TRACE(std::string(facts.id));
    EXPECT_TRUE(ids.insert(std::string(facts.id)).second);
    EXPECT_FALSE(facts.shown.empty());
    EXPECT_EQ(facts.openShown.empty(), facts.openMasks.empty());
    EXPECT_EQ(facts.openShown.empty(), facts.openPreselect.empty());
    EXPECT_TRUE(facts.openShown.empty() || facts.window.any());
    if (!facts.variantOf.empty()) {
      EXPECT_TRUE(facts.extensions.empty());
      EXPECT_TRUE(formatFacts(facts.variantOf).variantOf.empty());
    }
    for (const Program program : {Program::window, Program::generator}) {
      const Extensions extensions = extensionsFor(facts, program);
      const bool takes = (program == Program::window ? facts.window : facts.generator).any();
      EXPECT_EQ(extensions.empty(), !takes);
      // A variant shares its base row's files.
      if (!facts.variantOf.empty()) continue;
      for (const std::string& x : extensions)
        EXPECT_TRUE(taken[static_cast<int>(program)].insert(compared(x)).second) << x;
    }
    if (facts.generator.any()) {
      EXPECT_FALSE(facts.generatorNames.name.empty());
      EXPECT_FALSE(facts.generatorNames.description.empty());
      EXPECT_TRUE(generatorNames.insert(std::string(facts.generatorNames.name)).second);
    }
  }
}

}  // namespace
}  // namespace molfile
