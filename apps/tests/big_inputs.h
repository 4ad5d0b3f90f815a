// The inputs past the programs' budgets that the sizing sweep gives them, made at run time: a
// PDB water box of 2,000,000 atoms, a chain of 10,000 spiro-fused cyclobutanes (30,001
// carbons) as SMILES and as a V3000 SD file, and the atoms of both as the point-group window's
// input ("SYMBOL x y z" lines).
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace apps::testing {

// Writes the files into `folder` and returns their paths by the sweep's names for them
// ("pdb", "smi", "sdf", "points", "spiroPoints").
std::map<std::string, std::filesystem::path> makeBigInputs(const std::filesystem::path& folder);

}  // namespace apps::testing
