#include "engines/qm/nmr/nmr_reference.h"

#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace qm::nmr {

namespace {

// Absolute shieldings (ppm) of each nucleus in a reference compound, with the method as
// "shielding calculation//geometry optimisation".
const char* const kDefaultLines[] = {
    "# NMR Shielding",
    "C   200.003  \"TMS HF/6-31G(d) GIAO//B3LYP/6-31G(d)\"",
    "C   192.618  \"TMS HF/6-311+G(2d,p) GIAO//B3LYP/6-31G(d)\"",
    "C   182.502  \"TMS B3LYP/6-311+G(2d,p) GIAO//B3LYP/6-31G(d)\"",
    "C   199.049  \"CH4 HF/6-31G(d) GIAO//B3LYP/6-31G(d)\"",
    "#",
    "H    32.597  \"TMS HF/6-31G(d) GIAO//B3LYP/6-31G(d)\"",
    "H    32.073  \"TMS HF/6-311+G(2d,p) GIAO//B3LYP/6-31G(d)\"",
    "H    31.822  \"TMS B3LYP/6-311+G(2d,p) GIAO//B3LYP/6-31G(d)\"",
    "H    32.637  \"TMS HF/6-31G(d) GIAO//B3LYP/6-31G(d,p)\"",
    "H    32.057  \"TMS HF/6-31G(d,p) GIAO//B3LYP/6-31G(d,p)\"",
    "H    32.004  \"TMS HF/6-31+G(d,p) GIAO//B3LYP/6-31G(d,p)\"",
    "H    31.942  \"TMS HF/6-311+G(d,p) GIAO//B3LYP/6-31G(d,p)\"",
    "H    31.755  \"TMS B3LYP/6-31G(d,p) GIAO//B3LYP/6-31G(d,p)\"",
    "H    31.678  \"TMS B3LYP/6-31+G(d,p) GIAO//B3LYP/6-31G(d,p)\"",
    "H    31.942  \"TMS B3LYP/6-311+G(d,p) GIAO//B3LYP/6-31G(d,p)\"",
    "H    31.862  \"TMS B3LYP/6-311+G(2d,p) GIAO//B3LYP/6-31G(d,p)\"",
    "",
    "Si  449.863  \"TMS HF/6-31G(d) GIAO//B3LYP/6-31G(d)\"",
    "Si  328.035  \"TMS B3LYP/6-311+G(2d,p) GIAO//B3LYP/6-31G(d)\"",
    "N   260.785  \"NH3 HF/6-31G(d) GIAO//B3LYP/6-31G(d)\"",
    "N   258.506  \"NH3 B3LYP/6-311+G(2d,p) GIAO//B3LYP/6-31G(d)\"",
    "O   323.012  \"H2O HF/6-31G(d) GIAO//B3LYP/6-31G(d)\"",
    "O   320.351  \"H2O B3LYP/6-311+G(2d,p) GIAO//B3LYP/6-31G(d)\"",
    "B   106.67   \"B2H6 HF/6-31G(d) GIAO//B3LYP/6-31G(d)\"",
    "B    83.75   \"B2H6 B3LYP/6-311+G(2d,p) GIAO//B3LYP/6-31G(d)\"",
};

// The element word of a line that holds an entry, empty for a comment or an empty line.
std::string entryElement(std::string_view line) {
  if (line.empty() || line.front() == '#') return {};
  std::string rest(line), token;
  model::CutToken(rest, token);
  return token;
}

}  // namespace

std::string defaultNmrReferenceText() {
  std::string text;
  for (const char* line : kDefaultLines) text += std::string(line) + "\r\n";
  return text;
}

void WriteNmrReference(const std::string& path) {
  model::WriteFileReplacing(path, defaultNmrReferenceText());
}

std::vector<NmrReference> parseNmrReferences(std::string_view text, const std::string& path,
                                             const std::string& element) {
  std::vector<NmrReference> entries;
  int lineNumber = 0;
  for (std::string_view line : model::SplitLineViews(text)) {
    ++lineNumber;
    // Lines of other elements are not checked: a fault there does not stop this one's plot.
    if (!model::SameText(entryElement(line), element)) continue;
    std::string rest(line), token, shield;
    model::CutToken(rest, token);
    model::CutToken(rest, shield);
    NmrReference entry;
    try {
      entry.shield = model::StrToFloatDot(shield);
    } catch (const model::ConvertError&) {
      throw model::ParseError::expected(path, lineNumber, "a reference shielding in ppm",
                                        "\"" + shield + "\"");
    }
    if (static_cast<int>(entries.size()) == kMaxNmrReferences)
      throw model::ParseError(
          path, lineNumber,
          "more than " + std::to_string(kMaxNmrReferences) + " entries of " + element);
    model::CutQuotedToken(rest, entry.method);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<NmrReference> readNmrReferences(const std::string& path, const std::string& element) {
  return parseNmrReferences(model::ReadFileBytes(path), path, element);
}

int addBuiltInNmrReferences(const std::string& path, const std::string& element) {
  const std::string text = model::ReadFileBytes(path);
  // A file with entries of its own for the element is the user's choice and stays as it is.
  if (!parseNmrReferences(text, path, element).empty()) return 0;
  std::string added;
  int count = 0;
  for (const char* line : kDefaultLines) {
    if (!model::SameText(entryElement(line), element)) continue;
    added += std::string(line) + "\r\n";
    ++count;
  }
  if (count == 0) return 0;
  // The user's lines are kept; an unended last line is ended so the first entry starts a line.
  const bool endsWithLine = text.empty() || text.back() == '\n' || text.back() == '\r';
  model::WriteFileReplacing(path, text + (endsWithLine ? "" : "\r\n") + added);
  return count;
}

}  // namespace qm::nmr
