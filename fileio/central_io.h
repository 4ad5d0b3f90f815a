// The central reader's headless half: a file read by the extension of its name into its
// format's record, the read's progress and notes, and the names of the formats' extensions and
// batch words. The window's half, which stores what is read, is fileio/forms/main_molecule_io.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "fileio/format_registry.h"
#include "model/read_input.h"

namespace model {
struct ReadProgress;
}

namespace fileio {

// The read of the file at `input`'s path, or of its text in memory, by the format table's row
// for the extension of its name: the record the row gives, nothing of the process changed (the
// window's readMolecule stores it). The format goes by the extension alone; the content is not
// looked at. Bad input throws the reader's error, which names the file and line
// (model::ParseError, model::FileError, or std::runtime_error with the reason: an extension no
// format has, a format not available yet, text in memory for a format read only from a file);
// model::ReadCancelled when the read's progress asked to stop. A reader that runs a helper
// installed with the program (the Ferrunel converter) finds it in `input`'s program folder.
// A molecule of more than kMostReadAtoms atoms is refused (std::runtime_error naming the
// file, the limit and its count) before the store takes any of it in.
FormatReadResult readFileResult(const model::ReadInput& input);
// The most atoms a molecule file is read with: the store keeps about 0.7 KB an atom across its
// arrays and bond search, so this bounds the store's intake at about 1 GB; a million atoms
// open. The record is read whole before the count is known (about 0.15 KB an atom).
inline constexpr std::size_t kMostReadAtoms = 1'500'000;
// The row readFileResult reads `input` with; throws its std::runtime_error when there is none.
const FormatRow& rowToRead(const model::ReadInput& input);
// The step the read reports once the molecule replaced the store's: no longer stoppable.
inline constexpr std::string_view kLastReadStep = "Finding bonds";
// The progress of the read under way, for the readers of the format table; null outside
// one or when its caller gave none.
const model::ReadProgress* readProgress();
// A note of the read under way (a value a reader could not use, a list cut short) for its
// caller: the progress's note slot, standard error when there is none. The read goes on.
void noteOfRead(const std::string& text);
// Makes `progress` the read's progress while it lives; the one before comes back at its end,
// so a read inside a read leaves the outer progress in place.
class ReadProgressScope {
 public:
  explicit ReadProgressScope(const model::ReadProgress* progress);
  ~ReadProgressScope();
  ReadProgressScope(const ReadProgressScope&) = delete;
  ReadProgressScope& operator=(const ReadProgressScope&) = delete;

 private:
  const model::ReadProgress* m_previous;
};

// The extension (without the dot) a file must take to be the format `formatId` of the
// registry: "" when `path` carries one of the format's extensions (compared lower-cased),
// else the format's first ("gjf" for "gaussian-input"). Throws std::out_of_range for an id
// the registry does not have.
std::string ExtensionToTake(const std::string& formatId, const std::string& path);
// Whether `path` carries one of the extensions of the registry's format `formatId`.
bool HasFormatExtension(const std::string& formatId, const std::string& path);
// Whether `path` carries the format's first extension exactly as the row writes it: for the
// programs and engine steps that take no other spelling ("x.GRO" and "x.xjo" do not). A name
// that is only the dot and the extension (a file system's ".gro") carries it too.
bool HasPrimaryExtension(const std::string& formatId, const std::string& path);
// Whether the extension (without the dot) is the format's first, exactly as the row writes it.
bool IsPrimaryExtension(const std::string& formatId, const std::string& extension);
// `path` with the format's first extension when it carries none of the format's own (nothing
// is written); nothing when it already carries one.
std::optional<std::string> PathWithFormatExtension(const std::string& formatId,
                                                   const std::string& path);

// The command-line words of the batch modes, the engine table's batch words ("-mopac1",
// "-mopac2", "-mopac3", "-cndos").
bool IsBatchModeWord(const std::string& word);
}  // namespace fileio
