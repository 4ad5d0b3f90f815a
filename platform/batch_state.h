// The batch interpreter's state and commands (inside the batch interpreter).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/batch_interpreter.h"
#include "platform/batch_parse.h"
#include "platform/process.h"

namespace platform::batch {

struct Io {
  int in;
  int out;
  int err;
};

// Writes the whole text to the descriptor; errors are ignored (a closed console).
void say(int fd, std::string_view text);

// True when the word is one of the switches cmd's commands take ("/y", "/q", "/s", ...).
bool isOption(const Word& word);
// The words after the command word that are not switches.
std::vector<std::string> operands(const SimpleCommand& command);
bool hasOption(const SimpleCommand& command, std::string_view option);
std::optional<int> toInt(std::string_view text);

// How many batch files may run inside one another (cmd's own limit is in the hundreds).
inline constexpr std::size_t maxBatchNesting = 256;

inline constexpr const char* notFound = "The system cannot find the file specified.\n";

class Interpreter {
 public:
  explicit Interpreter(const BatchOptions& options);

  int runFile(const std::filesystem::path& file, const std::vector<std::string>& args);
  int runLine(std::string_view line);

 private:
  struct Frame {
    std::filesystem::path file;
    std::vector<std::string> args;  // %1... as written (quotes kept)
    std::vector<std::string> lines;
    std::size_t next = 0;
    bool done = false;
  };

  void executeLine(std::string_view line);
  void executeText(const Text& text);
  void executeChain(const Text& text);
  int runPipeline(std::vector<SimpleCommand>& stages);
  bool isBuiltin(const SimpleCommand& command) const;
  int runBuiltin(const SimpleCommand& command, const Io& io);
  int runExternal(const SimpleCommand& command, const Io& io, bool viaCall, pid_t* pid);
  bool applyRedirections(const SimpleCommand& command, Io& io, std::vector<int>& opened);

  std::optional<std::string> variable(std::string_view name) const;
  void setVariable(const std::string& name, const std::string& value);
  std::vector<std::pair<std::string, std::string>> childEnvironment() const;

  // The program a command word names, as a ProcessSpec to execute; nothing when none exists.
  // `line` is the program word and its arguments, as written.
  std::optional<ProcessSpec> resolveExternal(const std::string& line, bool& isBatch) const;
  std::optional<std::filesystem::path> findBatch(const std::string& name) const;
  std::filesystem::path operand(std::string text) const;

  int cmdEcho(const SimpleCommand& c, const Io& io);
  int cmdSet(const SimpleCommand& c, const Io& io);
  int cmdIf(const Text& text);
  int cmdFor(const Text& text);
  int cmdCd(const SimpleCommand& c, const Io& io);
  int cmdCopy(const SimpleCommand& c, const Io& io, bool move);
  int cmdDel(const SimpleCommand& c, const Io& io);
  int cmdRen(const SimpleCommand& c, const Io& io);
  int cmdMkdir(const SimpleCommand& c, const Io& io);
  int cmdRmdir(const SimpleCommand& c, const Io& io);
  int cmdType(const SimpleCommand& c, const Io& io);
  int cmdStart(const SimpleCommand& c, const Io& io);
  int cmdWait(const SimpleCommand& c, const Io& io, bool ping);
  int cmdExit(const SimpleCommand& c);
  int cmdGoto(const SimpleCommand& c, const Io& io);
  int cmdPause(const Io& io);
  int cmdShutdown(const SimpleCommand& c, const Io& io);
  int callBatch(const std::filesystem::path& file, const std::vector<Word>& args, const Io& io);

  std::filesystem::path m_programFolder;
  std::filesystem::path m_cwd;
  Io m_io;
  std::vector<std::pair<std::string, std::string>> m_env;
  std::vector<std::vector<std::pair<std::string, std::string>>> m_localStack;
  std::vector<std::string> m_startEnvironmentNames;
  std::vector<Frame*> m_frames;
  bool m_echo = true;
  bool m_quit = false;
  int m_errorLevel = 0;
};

}  // namespace platform::batch
