// The base of the conformer generator's structure-file formats and the registry through
// which input formats are found by content and output formats by name or extension.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "conformer/model/warning_sink.h"

namespace conformer::model {
class Molecule;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

// One object per format, owned by the registry (see format_table.cpp); the objects do not
// change after the registry has been built and are used from one thread.
class FileFormat {
 public:
  virtual ~FileFormat() = default;
  FileFormat(const FileFormat&) = delete;
  FileFormat& operator=(const FileFormat&) = delete;

  // True when the stream's contents look like this format. Must leave the read position
  // where it found it; detectFormat repairs and reports a detector that does not.
  virtual bool detect(std::istream& in) = 0;
  // The stream's next molecule, or null when none could be read (a bad record is told to
  // `warn` and skipped). Overrides give `warn` the same default.
  virtual std::unique_ptr<Molecule> read(std::istream& in, const WarningSink& warn = {}) = 0;
  // Writes one molecule; nothing for a null molecule or a failed stream. What the format
  // cannot hold as asked goes to `warn`.
  virtual void write(Molecule* molecule, std::ostream& out, const WarningSink& warn = {}) = 0;

  // The registered formats in registration order, built on first use.
  static const std::vector<FileFormat*>& getRegistry();
  // Throws std::out_of_range past the end.
  static FileFormat* getFormatAt(unsigned position);
  // The first registered format whose detect accepts the stream, or null. The stream is
  // left at the position it had, with a clear state; a detector that moved it is named to
  // `warn`.
  static FileFormat* detectFormat(std::istream& in, const WarningSink& warn = {});
  // The same over another list of formats.
  static FileFormat* detectFormat(std::istream& in, const std::vector<FileFormat*>& formats,
                                  const WarningSink& warn = {});
  // The format with this name or, failing that, this extension (one leading "." dropped);
  // case-sensitive; null when none matches.
  static FileFormat* getFormat(const std::string& text);

  std::uint32_t registryIndex = 0;
  bool canRead = false;
  bool canWrite = false;
  bool capability3 = false;
  bool capability4 = false;
  bool capability5 = false;
  bool capability6 = false;
  std::set<std::string> extensions;
  std::string name;
  std::string description;
  std::string longDescription;

 protected:
  FileFormat() = default;
  // Takes the extensions, names and flags of the suite's format list row `formatId`
  // (molfile/format_list.h); throws std::out_of_range for an id the list lacks.
  explicit FileFormat(std::string_view formatId) { takeListedFacts(formatId); }
  void takeListedFacts(std::string_view formatId);
};

// The name padded to 8 columns (at least one blank) and the description; no line end.
// Nothing is written to a failed stream.
std::ostream& operator<<(std::ostream& out, const FileFormat& format);

}  // namespace conformer::formats
