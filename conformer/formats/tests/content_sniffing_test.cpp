/*
 * Runs two content guessers on short in-memory texts, one for a table's column separator and one
 * for the kind of file, and checks each guess together with the stream position, which both must
 * leave as they found it.
 */
#include "conformer/formats/content_sniffing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace conformer::formats {
namespace {

TEST(ContentSniffingTest, GuessesTheColumnSeparator) {
  struct Case {
    const char* text;
    const char* separator;
    int count;
  } cases[] = {
      {"1,2,3\n", ", \t", 3},
      {"1 2\n3 4\n", "| \t", 3},
      {"# a comment\n1;2\n", "; \t", 2},
      {"a b\n", "| \t", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    // Starts at -1 so that the 0 expected for "a b" shows that the call stored a count.
    int count = -1;
    EXPECT_EQ(guessColumnSeparator(in, &count, "#/"), c.separator);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(in.tellg(), std::streampos(0));
  }
}

TEST(ContentSniffingTest, TellsTheKindOfContent) {
  struct Case {
    const char* label;
    const char* text;
    int kind;
  } cases[] = {
      {"MOL2 before MDL", "@<TRIPOS>MOLECULE\nx\nM  END\n", kMol2Content},
      {"GAMESS before V2000", "GAMESS V2000\n", kGamessContent},
      {"MDL", "\n\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n", kMdlContent},
      {"DRAGON", "\n\nDRAGON descriptors\n", kDragonContent},
      {"count header", "title\n3\n4\n1\n", kCountHeaderContent},
      {"numeric names", "CCO 1\nCC 2\n", kNumberTableContent},
      {"SMILES", "CCO ethanol\n", kSmilesContent},
      {"nothing", "hello world\n", kUnknownContent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream in(c.text);
    std::string first;
    std::getline(in, first);
    // The first line is already consumed when detection starts, yet one-line texts such as "CCO
    // ethanol" must still be recognised. The detector therefore has to look at the text from its
    // start and then return to this position.
    const std::streampos position = in.tellg();
    EXPECT_EQ(detectContentKind(in), c.kind);
    EXPECT_EQ(in.tellg(), position);
  }
}

}  // namespace
}  // namespace conformer::formats
