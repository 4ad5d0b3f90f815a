/*
 * Checks the texts and files around an external command: its template, the output name put into
 * it, the SMILES read from its result and the work folder it runs in. The tests call each step
 * alone and start no command. Only the last one touches the disk, in a temporary folder.
 */
#include "mdtools/cygwin_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "model/tests/temp_dir.h"

namespace mdtools {
namespace {

using Type = TIssueCygwinCommandType;

TEST(CygwinCommandTest, TemplatesNameObabelWithTheOutputAfterO) {
  EXPECT_EQ(CommandTemplate(Type::IssueCygwinCommandTypeBabelSvg),
            "obabel -imol2 %OUTPUTNAME%.tmp.mol2 -osvg -O %OUTPUTNAME% -d --title \"\"");
  EXPECT_EQ(CommandTemplate(Type::IssueCygwinCommandTypeBabelSmiles),
            "obabel -imol2 %OUTPUTNAME%.tmp.mol2 -ocan -O %OUTPUTNAME% -d --title \"\"");
  EXPECT_EQ(CommandTemplate(Type::IssueCygwinCommandTypePdb2gmx),
            "echo \"1\" | gmx pdb2gmx -f %OUTPUTNAME%.tmp.pdb -o %OUTPUTNAME% -water none -ignh "
            "-merge all "
            ">log 2>&1");
  EXPECT_EQ(CommandCaption(Type::IssueCygwinCommandTypeGenion), "Generate Ions");
  EXPECT_EQ(GenionMdpLines().size(), 9u);
}

// The escaped path goes in as it is: backslashes survive, and every occurrence is replaced.
TEST(CygwinCommandTest, ThePlaceholderIsReplacedAsPlainText) {
  // The blank, the dollar sign and the semicolon get a backslash so that the shell takes them as
  // part of the name. In the last case the output name contains the placeholder itself, and the
  // inserted text must not be searched again.
  const struct {
    std::string line, output, want;
  } cases[] = {
      {"a %OUTPUTNAME% b %OUTPUTNAME%.x", "/w/out.smi", "a /w/out.smi b /w/out.smi.x"},
      {"obabel -O %OUTPUTNAME%", "/w/my file.smi", "obabel -O /w/my\\ file.smi"},
      {"cp x %OUTPUTNAME%", "/w/$HOME;rm.smi", "cp x /w/\\$HOME\\;rm.smi"},
      {"no placeholder", "/w/a", "no placeholder"},
      {"%OUTPUTNAME%%OUTPUTNAME%", "/%OUTPUTNAME%", "/%OUTPUTNAME%/%OUTPUTNAME%"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceOutputName({c.line}, c.output, ""), std::vector<std::string>{c.want})
        << c.line;
  // A semicolon follows every line, including the last.
  EXPECT_EQ(JoinCommandLines({"a", "b"}), "a;b;");
}

TEST(CygwinCommandTest, TheSmilesIsTheFirstFieldOfLineOne) {
  const struct {
    std::string text, smiles;
  } cases[] = {{"CCO\n", "CCO"},
               {"CCO\tethanol\n", "CCO"},
               {"c1ccccc1 benzene\r\nCC\n", "c1ccccc1"},
               {"CCO", "CCO"}};
  for (const auto& c : cases) EXPECT_EQ(SmilesFromResult(c.text, "x.smi"), c.smiles);
  // A line that starts with white space has an empty first field and is refused, even if a SMILES
  // follows.
  for (const char* bad : {"", "\n", "  \t\n", " CCO\n"})
    EXPECT_THROW(
        {
          try {
            (void)SmilesFromResult(bad, "x.smi");
          } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "ERROR: x.smi has unexpected format.");
            // Thrown again after the message check, since EXPECT_THROW has to see the exception
            // itself.
            throw;
          }
        },
        std::runtime_error);
}

TEST(CygwinCommandTest, AnEarlierWorkFolderIsKeptAsANumberedCopy) {
  model::testing::TempDir dir;
  const std::string work = WorkFolder(dir.file("molecule.pdb"), "_protonate_tmp");
  EXPECT_EQ(work, dir.file("molecule_protonate_tmp"));
  // Nothing is there yet, so there is nothing to move. The empty text returned means success in
  // both calls.
  EXPECT_TRUE(PrepareWorkFolder(work).empty());
  std::filesystem::create_directories(work);
  dir.write("molecule_protonate_tmp/temp.gro", "old");
  EXPECT_TRUE(PrepareWorkFolder(work).empty());
  // The old folder was renamed with the number 1 and no new one was made in its place, so creating
  // it is left to the caller.
  EXPECT_FALSE(std::filesystem::exists(work));
  EXPECT_EQ(dir.read(dir.file("molecule_protonate_tmp1/temp.gro")), "old");
}

}  // namespace
}  // namespace mdtools
