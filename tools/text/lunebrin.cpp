#include "tools/text/lunebrin.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/file_error.h"
#include "platform/replacing_file.h"

namespace text {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void say(std::FILE* log, const std::string& line) {
  std::fputs(line.c_str(), log);
  std::fputc('\n', log);
  std::fflush(log);
}

}  // namespace

int StripCrBeforeLf(std::FILE* in, const std::function<void(std::string_view)>& write) {
  unsigned char block[kLunebrinBlock];
  std::vector<unsigned char> kept;
  kept.reserve(kLunebrinBlock + 1);
  int dropped = 0;
  bool holding = false;
  unsigned char held = 0;
  for (;;) {
    const std::size_t n = std::fread(block, 1, sizeof block, in);
    if (n == 0) break;
    // The last byte of the previous block waits for this one: it may be the CR of a CR LF.
    if (holding) {
      if (held == '\r' && block[0] == '\n')
        ++dropped;
      else
        kept.push_back(held);
    }
    // The block's last byte is held back for the next block, so the loop stops one short.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (block[i] == '\r' && block[i + 1] == '\n')
        ++dropped;
      else
        kept.push_back(block[i]);
    }
    held = block[n - 1];
    holding = true;
    if (!kept.empty()) write({reinterpret_cast<const char*>(kept.data()), kept.size()});
    kept.clear();
  }
  // The file's very last byte has no LF after it to pair with, so it stays whatever it is.
  if (holding) {
    const char last = static_cast<char>(held);
    write({&last, 1});
  }
  return dropped;
}

int runLunebrin(const std::vector<std::string>& args, std::FILE* log, std::FILE* err) {
  if (args.size() != 2) {
    say(err, "usage: lunebrin (input file) (output file)");
    return 1;
  }
  const std::string& inName = args[0];
  const std::string& outName = args[1];
  std::error_code folderError;
  // A folder opens for reading here but holds no bytes: it would make an empty output.
  if (std::filesystem::is_directory(inName, folderError)) {
    say(err, "ERROR: " + inName + " is a folder, not a file.");
    return 1;
  }
  File in(std::fopen(inName.c_str(), "rb"));
  if (!in) {
    say(err, "ERROR: " + inName + " was not found.");
    return 1;
  }
  // An output that is the input (by device and inode, a link or a second path to it
  // included) is refused: the copy is a second file, never the input changed in place.
  std::error_code sameError;
  // An output that does not exist yet sets the error and compares unequal, as it should.
  if (std::filesystem::equivalent(inName, outName, sameError)) {
    say(err, "ERROR: " + outName + " is the input file.");
    return 1;
  }
  // Written beside the output and renamed over it when whole: a full disk leaves an old
  // output as it was.
  std::optional<platform::ReplacingFile> out;
  try {
    out.emplace(outName);
  } catch (const platform::FileError& e) {
    say(err, "ERROR: " + outName + " could not be created.");
    say(err, e.what());
    return 1;
  }
  say(log, "#[lunebrin] reading " + inName + "...");
  int dropped = 0;
  try {
    dropped = StripCrBeforeLf(in.get(), [&out](std::string_view bytes) { out->write(bytes); });
    if (std::ferror(in.get())) {
      out->discard();
      say(err, "ERROR: " + inName + " could not be read.");
      return 1;
    }
    in.reset();
    out->commit();
  } catch (const platform::FileError& e) {
    say(err, "ERROR: " + outName + " could not be written.");
    say(err, e.what());
    return 1;
  }
  say(log, "#[lunebrin] done.");
  say(log, "#[lunebrin] found CRLF " + std::to_string(dropped) + " times.");
  say(log, "#[lunebrin] " + outName + " was generated.");
  return 0;
}

}  // namespace text
