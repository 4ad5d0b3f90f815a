// The built-in commands of the batch interpreter that work on files and folders.
#include <fstream>

#include "platform/batch_state.h"
#include "platform/file_error.h"
#include "platform/file_masks.h"
#include "platform/replacing_file.h"
#include "platform/text_case.h"

namespace platform::batch {

namespace fs = std::filesystem;

int Interpreter::cmdCd(const SimpleCommand& c, const Io& io) {
  // cmd reads "cd.." as one word meaning "cd ..".
  std::string target =
      c.words[0].cooked.size() > 2 && lowerCase(c.words[0].cooked) == "cd.." ? ".." : c.rest;
  // /d also changes the drive in cmd; there are no drives here.
  if (lowerCase(target.substr(0, 3)) == "/d ") target.erase(0, 3);
  // cd takes the rest of the line as the folder, blanks and all, so quotes need only go.
  target.erase(std::remove(target.begin(), target.end(), '"'), target.end());
  while (!target.empty() && target.front() == ' ') target.erase(0, 1);
  if (target.empty()) {
    say(io.out, m_cwd.string() + "\n");
    return 0;
  }
  // Batch files were written for a file system that ignores case.
  const fs::path folder = findNoCase(operand(target));
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    say(io.err, "The system cannot find the path specified.\n");
    return 1;
  }
  // "a/b/.." normalises to "a/"; the prompt shows folders without the trailing separator.
  m_cwd = folder.has_filename() || folder == folder.root_path() ? folder : folder.parent_path();
  return 0;
}

int Interpreter::cmdCopy(const SimpleCommand& c, const Io& io, bool move) {
  const auto names = operands(c);
  if (names.empty() || names.size() > 2) {
    say(io.err, "The syntax of the command is incorrect.\n");
    return 1;
  }
  // cmd joins files with + (copy a+b c); refused rather than copying only the first.
  if (names[0].find('+') != std::string::npos && !move) {
    say(io.err, "Joining files with + is not supported.\n");
    return 1;
  }
  const fs::path source = operand(names[0]);
  std::vector<fs::path> sources;
  std::error_code ec;
  if (hasWildcards(source.filename().string()))
    sources = listMatching(source.parent_path(), source.filename().string(),
                           move ? EntryKind::Both : EntryKind::Files);
  // Copying a folder copies the files in it, as cmd does.
  else if (fs::is_directory(source, ec) && !move)
    sources = listMatching(source, "*");
  else if (fs::exists(findNoCase(source), ec))
    sources.push_back(findNoCase(source));
  if (sources.empty()) {
    say(io.err, notFound);
    return 1;
  }
  const fs::path target = operand(names.size() > 1 ? names[1] : ".");
  // Several sources can only go into a folder.
  const bool intoFolder = fs::is_directory(target, ec) || sources.size() > 1;
  int done = 0;
  for (const auto& from : sources) {
    const fs::path to = intoFolder ? target / from.filename() : target;
    // Asked only when the target exists: equivalent reports an error for a missing path.
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) {
      say(io.err, "The file cannot be copied onto itself.\n");
      continue;
    }
    try {
      if (move) {
        // rename cannot replace a folder that holds files, so the old one goes first.
        if (fs::is_directory(to, ec)) fs::remove_all(to);
        fs::rename(from, to, ec);
        if (ec && fs::is_regular_file(from)) {  // another file system: copy, then remove
          CopyFileReplacing(from.string(), to.string());
          fs::remove(from);
        } else if (ec) {
          fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
          fs::remove_all(from);
        }
      } else {
        CopyFileReplacing(from.string(), to.string());
      }
      ++done;
    } catch (const fs::filesystem_error& e) {
      // One failed file does not stop the rest; the exit code tells.
      say(io.err, std::string(e.code().message()) + ": " + to.string() + "\n");
    } catch (const FileError& e) {
      say(io.err, std::string(e.what()) + "\n");
    }
  }
  // The eight blanks line the count up as cmd's own summary does.
  say(io.out,
      "        " + std::to_string(done) + (move ? " file(s) moved.\n" : " file(s) copied.\n"));
  return done == int(sources.size()) ? 0 : 1;
}

int Interpreter::cmdDel(const SimpleCommand& c, const Io& io) {
  const auto names = operands(c);
  if (names.empty()) {
    say(io.err, "The syntax of the command is incorrect.\n");
    return 1;
  }
  std::error_code ec;
  for (const auto& name : names) {
    const fs::path path = operand(name);
    std::vector<fs::path> files;
    if (hasWildcards(path.filename().string()))
      files = listMatching(path.parent_path(), path.filename().string());
    else if (fs::is_directory(path, ec))
      files = listMatching(path, "*");
    // A link is deleted itself, never its target, and a dangling one too.
    else if (fs::is_regular_file(findNoCase(path), ec) || fs::is_symlink(findNoCase(path), ec))
      files.push_back(findNoCase(path));
    // A folder with no files in it is no error; only a name that matches nothing is.
    if (files.empty() && !fs::is_directory(path, ec))
      say(io.err, "Could Not Find " + path.string() + "\n");
    for (const auto& f : files) {
      fs::remove(f, ec);
      if (ec) say(io.err, "Access is denied: " + f.string() + "\n");
    }
  }
  // del leaves the error level as it was even when files were missing, as cmd does.
  return m_errorLevel;
}

int Interpreter::cmdRen(const SimpleCommand& c, const Io& io) {
  const auto names = operands(c);
  // ren takes a bare new name: the file stays in its folder.
  if (names.size() != 2 || names[1].find_first_of("/\\") != std::string::npos ||
      hasWildcards(names[0]) || hasWildcards(names[1])) {
    say(io.err, "The syntax of the command is incorrect.\n");
    return 1;
  }
  const fs::path from = findNoCase(operand(names[0]));
  const fs::path to = from.parent_path() / names[1];
  std::error_code ec;
  // ren never overwrites.
  if (!fs::exists(from, ec) || fs::exists(to, ec)) {
    say(io.err, "A duplicate file name exists, or the file cannot be found.\n");
    return 1;
  }
  fs::rename(from, to, ec);
  if (ec) {
    say(io.err, ec.message() + "\n");
    return 1;
  }
  return 0;
}

int Interpreter::cmdMkdir(const SimpleCommand& c, const Io& io) {
  const auto names = operands(c);
  if (names.empty()) {
    say(io.err, "The syntax of the command is incorrect.\n");
    return 1;
  }
  int code = 0;
  for (const auto& name : names) {
    const fs::path path = operand(name);
    std::error_code ec;
    if (fs::exists(path, ec)) {
      say(io.err, "A subdirectory or file " + name + " already exists.\n");
      code = 1;
      continue;
    }
    fs::create_directories(path, ec);
    if (ec) {
      say(io.err, ec.message() + ": " + path.string() + "\n");
      code = 1;
    }
  }
  return code;
}

int Interpreter::cmdRmdir(const SimpleCommand& c, const Io& io) {
  const auto names = operands(c);
  const bool tree = hasOption(c, "/s");
  int code = 0;
  for (const auto& name : names) {
    const fs::path path = findNoCase(operand(name));
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
      say(io.err, notFound);
      // A missing folder gives 2, a failed removal 1, so a batch can tell them apart.
      code = 2;
      continue;
    }
    if (tree)
      fs::remove_all(path, ec);
    else
      fs::remove(path, ec);
    if (ec) {
      // Without /s, remove fails on a folder mostly because it still holds entries.
      say(io.err, tree ? ec.message() + "\n" : "The directory is not empty.\n");
      code = 1;
    }
  }
  return code;
}

int Interpreter::cmdType(const SimpleCommand& c, const Io& io) {
  int code = 0;
  for (const auto& name : operands(c)) {
    std::ifstream in(findNoCase(operand(name)), std::ios::binary);
    if (!in) {
      say(io.err, notFound);
      code = 1;
      continue;
    }
    // 64 KiB at a time: a large output file is never read whole into memory.
    char buffer[65536];
    // Byte for byte, so the file shows with its own line ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
      say(io.out, std::string_view(buffer, std::size_t(in.gcount())));
  }
  return code;
}

}  // namespace platform::batch
