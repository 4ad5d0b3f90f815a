#include "engines/solid/qe_params.h"

#include <gtest/gtest.h>

namespace solid {
namespace {

TEST(TQEParamsTest, FreshRecordHasDefaults) {
  const TQEParams p = TQEParams::Create("");
  EXPECT_EQ(p.Preset, "SCF");
  EXPECT_EQ(p.Task, "SCF");
  EXPECT_EQ(p.Ktype, "Gamma");
  EXPECT_TRUE(p.Kpoints.empty());
  EXPECT_TRUE(p.AutoSetNbands);
  EXPECT_TRUE(p.DetectIbrav);
  EXPECT_FALSE(p.NoSym || p.UseESM || p.ConstantMu);
}

}  // namespace
}  // namespace solid
