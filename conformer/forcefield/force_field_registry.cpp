// Choosing a force field by the title of its parameter text.
#include <istream>
#include <string>

#include "conformer/forcefield/bare_eff.h"
#include "conformer/forcefield/force_field.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/parameter_comments.h"
#include "conformer/model/text_parsing.h"

namespace conformer::forcefield {

using namespace conformer::model;

const ForceFieldRegistry& ForceField::getRegistry() {
  static const ForceFieldRegistry registry = {
      {"MMFF94", static_cast<ForceFieldFactory>(&MMFF94::create)},
      {"BareEFF", static_cast<ForceFieldFactory>(&BareEFF::create)},
  };
  return registry;
}

std::shared_ptr<ForceField> ForceField::create(std::istream& in,
                                               const ParameterMessageSink& messages) {
  return create(in, getRegistry(), messages);
}

std::shared_ptr<ForceField> ForceField::create(std::istream& in, const ForceFieldRegistry& registry,
                                               const ParameterMessageSink& messages) {
  if (!in.good()) return {};
  // The title only picks the factory; the chosen one reads the text again from `start`.
  const std::istream::pos_type start = in.tellg();
  ForceFieldFactory chosen = nullptr;
  CommentFilter comments;
  std::string line;
  while (!chosen && safeGetline(in, line)) {
    StringTokenizer tokens(line);
    while (tokens.countTokens() > 0) {
      std::string token = tokens.nextToken();
      // Tokens inside a comment are skipped, and a // comment ends the line.
      if (!comments.uncomment(token)) continue;
      if (startsWith(token, "//")) break;
      if (!startsWith(token, "title")) continue;
      std::string name = tokens.nextToken();
      // The name ends at its first dot, so a suffixed title still finds its row.
      name = name.substr(0, name.find('.'));
      const auto found = registry.find(name);
      if (found != registry.end() && found->second) chosen = found->second;
      break;
    }
  }
  // The scan may have failed at the end of the text, and seekg does nothing on a failed stream.
  in.clear();
  in.seekg(start);
  return chosen ? chosen(in, messages) : nullptr;
}

}  // namespace conformer::forcefield
