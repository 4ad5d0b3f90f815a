// A pw.x input read into the main molecule, the MD cell and the keyword memos: the window's
// commit of what pwinReadResult (pw_input_reader.h) reads.
#pragma once

#include <string>

namespace solid {

// Reads path as a pw.x input into the main molecule, the MD cell and the keyword memos;
// throws model::ParseError (file and line named) and changes nothing on bad input.
void ReadPwin(const std::string& path);

}  // namespace solid
