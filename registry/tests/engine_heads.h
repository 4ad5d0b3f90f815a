// The keyword heads the engine inputs of the format table are written with in the tests, one
// per engine, as each engine's setup window's Set would leave them for a small closed shell,
// and a fixture that leaves the window's keyword texts as it found them.
#pragma once

#include <map>
#include <string>

#include "engines/qm/forms/keyword_texts.h"
#include "fileio/tests/fileio_fixture.h"

namespace registry::test_engines {

inline const std::map<std::string, std::string>& engineHeads() {
  static const std::map<std::string, std::string> heads = {
      {"mopac", "PM7 1SCF\r\nwater\r\n"},
      {"gaussian", "# HF/STO-3G\r\n\r\nwater\r\n\r\n0 1"},
      {"nwchem",
       "title \"water\"\r\ngeometry units angstrom\r\nend\r\nbasis\r\n * library sto-3g\r\n"
       "end\r\ntask scf energy"},
      {"gamess",
       " $CONTRL SCFTYP=RHF RUNTYP=ENERGY COORD=CART $END\r\n"
       " $BASIS GBASIS=STO NGAUSS=3 $END\r\n $DATA\r\nwater\r\nC1"},
      {"cndos", "water\r\nCNDO SINGLET SP NOINTER\r\n    3    2   0.585   0.3\r\n   3  0  60  1"},
      {"q-chem", "$rem\r\n method hf\r\n basis sto-3g\r\n$end"},
  };
  return heads;
}

// A test that saves engine inputs through the window's keyword texts, which it leaves empty.
class KeywordTextsTest : public fileio::testing::FileioTest {
 protected:
  void TearDown() override {
    qm::KeywordText.clear();
    qm::TailText.clear();
    qm::SaveAsXyz = false;
    FileioTest::TearDown();
  }
};

}  // namespace registry::test_engines
