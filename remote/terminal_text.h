// The terminal memo of the remote-job dialog as text: each command after the prompt "> ",
// its output lines and a new prompt. Lines end with CR LF.
#pragma once

#include <string>

namespace remote {

// An empty text gets "> "; one ending in "> " is left; one ending in CR LF gets "> "; any
// other gets CR LF and "> ".
void TerminalPrompt(std::string& memo);
// After a prompt ("> " last) the text is appended; an empty text or one ending in CR LF gets
// "> " and the text; after output without its line end, CR LF, ">> " and the text.
void TerminalEcho(std::string& memo, const std::string& text);
// The text on a line of its own.
void TerminalLine(std::string& memo, const std::string& text);

}  // namespace remote
