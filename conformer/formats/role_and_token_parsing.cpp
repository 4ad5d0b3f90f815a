#include "conformer/formats/role_and_token_parsing.h"

#include "conformer/model/text_parsing.h"

namespace conformer::formats {

using namespace conformer::model;

std::string parseRoles(int& mask, const std::string& roles) {
  mask = 0;
  if (roles.empty()) return {};
  std::string lower = roles;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // In turn: "all" and "none" reset the mask, the others add ("none,ligand" is the ligand
  // alone); the first unknown role goes back to the caller for its message.
  for (const std::string& token : StringTokenizer(lower, ",").tokens) {
    if (token == "target")
      mask |= kRoleTarget;
    else if (token == "ligand")
      mask |= kRoleLigand;
    else if (token == "solvent")
      mask |= kRoleSolvent;
    else if (token == "all")
      mask = kRoleTarget | kRoleLigand | kRoleSolvent;
    else if (token == "none")
      mask = 0;
    else
      return token;
  }
  return {};
}

std::string parseRevisionNumber(const std::string& keyword) {
  for (const std::string& token : StringTokenizer(keyword, "\t ").tokens)
    if (parseDouble(token, nullptr)) return token;
  return {};
}

int countNumericTokens(const std::string& text, const std::string& separators) {
  int count = 0;
  for (const std::string& token : StringTokenizer(text, separators).tokens)
    count += parseDouble(token, nullptr);
  return count;
}

}  // namespace conformer::formats
