// The comment rules of parameter texts, shared by the reader and the force-field chooser:
// block comments may span lines, and a token that begins with "//" ends its line.
#pragma once

#include <string>

namespace conformer::forcefield {

inline bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

class CommentFilter {
 public:
  // Strips the commented parts of one token, carrying the block state to the next token
  // and line; false when nothing of the token is left to read.
  bool uncomment(std::string& token);

 private:
  bool m_inBlock = false;
};

}  // namespace conformer::forcefield
