// The drug-sized template molecules of the conformer benchmarks (data/drugs.sdf).
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "conformer/formats/mdl_format.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"

// Empty when the file is missing or holds no record.
inline std::vector<std::shared_ptr<conformer::model::Molecule>> readDrugTemplates() {
  std::vector<std::shared_ptr<conformer::model::Molecule>> templates;
  std::ifstream in(QV_BENCH_DATA "/drugs.sdf", std::ios::binary);
  while (in)
    if (auto m = conformer::formats::MDLFormat::instance().read(in))
      templates.push_back(std::move(m));
  return templates;
}

// The SMILES of data/drugs.smi (the first word of each line); empty when the file is missing.
inline std::vector<std::string> readDrugSmiles() {
  std::vector<std::string> smiles;
  std::ifstream in(QV_BENCH_DATA "/drugs.smi");
  std::string line;
  while (conformer::model::safeGetline(in, line))
    if (!line.empty()) smiles.push_back(line.substr(0, line.find(' ')));
  return smiles;
}
