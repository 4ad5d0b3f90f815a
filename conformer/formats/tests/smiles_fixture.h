// The SMILES fixture of the reference and peer checks and RDKit's stored answers for it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "conformer/model/text_parsing.h"

namespace conformer::formats {

using namespace conformer::model;

struct SmilesFixtureEntry {
  std::string line;    // the fixture line: SMILES, a blank and the name
  std::string smiles;  // its SMILES
  std::string name;
  std::string full;  // RDKit's canonical isomeric SMILES, a reaction per role
  std::string flat;  // RDKit's canonical isomeric SMILES of all components, without E/Z
};

inline const std::string kSmilesFixture = std::string(QV_TEST_DATA_DIR) + "/smiles_fixture.smi";
inline const std::string kSmilesAnswers =
    std::string(QV_TEST_DATA_DIR) + "/smiles_rdkit_answers.txt";

// Empty when a file is missing, which the callers report as a failure.
inline std::vector<SmilesFixtureEntry> loadSmilesFixture() {
  std::vector<SmilesFixtureEntry> entries;
  std::ifstream fixture(kSmilesFixture), answers(kSmilesAnswers);
  std::string line, answer;
  while (safeGetline(fixture, line) && safeGetline(answers, answer)) {
    SmilesFixtureEntry e;
    e.line = line;
    e.smiles = line.substr(0, line.find(' '));
    const StringTokenizer fields(answer, "|");
    e.name = fields[0];
    e.full = fields[1];
    e.flat = fields[2];
    entries.push_back(e);
  }
  return entries;
}

}  // namespace conformer::formats
