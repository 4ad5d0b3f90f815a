#include "engines/qm/forms/keyword_texts.h"

#include "engines/qm/engine_inputs.h"

namespace qm {

std::string KeywordText;
std::string TailText;
std::string KeywordUndo1;
std::string KeywordUndo2;
std::string GaussianKeywordText = "# HF/6-31G(d)";
bool SaveAsXyz = false;

// The texts as they were before a read replaces them, for Undo to give back.
void undotextStack() {
  KeywordUndo1 = KeywordText;
  KeywordUndo2 = TailText;
}

void storeKeywordTexts(const fileio::KeywordTexts& texts) {
  KeywordText = texts.keywords;
  if (texts.tail) TailText = *texts.tail;
  if (texts.saveAsXyz) SaveAsXyz = *texts.saveAsXyz;
}

}  // namespace qm
