// The one table of structure formats the central reader and writer dispatch on: each row
// names a format, its extensions and the routines that read it into and write it from the
// main molecule. A format that another part of the suite builds has a row without routines
// until that part fills it in (setReader, setWriter) at start-up.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fileio {

struct FormatRow {
  std::string name;                     // shown in messages, e.g. "MOL2"
  std::vector<std::string> extensions;  // lower case, without the dot
  // Reads CurrentFile into the main molecule; throws on bad input, leaving the store as it was.
  std::function<void()> read;
  // Writes the main molecule to CurrentFile; throws model::FileError on failure.
  std::function<void()> write;
  // The format holds no bonds: readfile builds them from the distances.
  bool buildBonds = false;
};

class FormatRegistry {
 public:
  // The row whose extensions hold `extension` (compared lower-cased; "out", "log", "pun" and
  // "fch" and "cub" by their first three characters, so "log-ab" or "cube" find theirs);
  // nullptr when no row does.
  const FormatRow* find(const std::string& extension) const;
  FormatRow* findRow(const std::string& name);
  void add(FormatRow row) { m_rows.push_back(std::move(row)); }
  // Fills the routines of the named row (another library's format).
  void setReader(const std::string& name, std::function<void()> read);
  void setWriter(const std::string& name, std::function<void()> write);
  const std::vector<FormatRow>& rows() const { return m_rows; }

 private:
  std::vector<FormatRow> m_rows;
};

// The process's registry, filled with every extension on first use.
FormatRegistry& Formats();

}  // namespace fileio
