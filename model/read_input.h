// ReadInput: what a reader reads, either the file at a path or text already in memory that
// stands for a file of that name (a fuzz input, a test's sample, a stream the caller has read).
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace model {

class ReadInput {
 public:
  // The file at `path`. Not explicit: every reader that takes a ReadInput still takes a path.
  ReadInput(const std::string& path) : m_name(path) {}  // NOLINT(google-explicit-constructor)
  ReadInput(const char* path) : m_name(path) {}         // NOLINT(google-explicit-constructor)
  // `text` read as if it were the file `name`: errors name `name` and its lines alike. The text
  // is not copied; it must outlive the read.
  static ReadInput ofText(std::string name, std::string_view text) {
    ReadInput input(std::move(name));
    input.m_text = text;
    input.m_inMemory = true;
    return input;
  }

  // The path, or the name the caller gave the text: what messages show.
  const std::string& name() const { return m_name; }
  bool inMemory() const { return m_inMemory; }
  std::string_view text() const { return m_text; }
  // The same input with the folder the program is installed in: where the readers that run a
  // helper installed with the program (the converter of a binary trajectory) find it. The caller
  // that reads knows it: the window its own folder, a console program the one it was installed in.
  ReadInput inProgramFolder(std::string folder) const {
    ReadInput input(*this);
    input.m_programFolder = std::move(folder);
    return input;
  }
  // Empty when the caller gave none: such readers then refuse the file.
  const std::string& programFolder() const { return m_programFolder; }

 private:
  std::string m_name;
  std::string_view m_text;
  bool m_inMemory = false;
  std::string m_programFolder;
};

}  // namespace model
