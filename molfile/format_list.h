// The suite's one list of molecule-file formats: for each format its id, extensions, the name
// the main program shows, what it holds, and which of the suite's programs (the main program
// with its console tools, and vorlune) read or write it. The routines that read and write a
// format are attached by each program to these rows by id (registry/format_table.cpp,
// conformer/formats/format_table.cpp); nobody else writes a format's extensions or facts down.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace molfile {

// The programs of the suite that take molecule files.
enum class Program { window, generator };

// Whether a program reads or writes a format.
struct ProgramUse {
  bool read = false;
  bool write = false;
  bool any() const { return read || write; }
};

// One extension, lower case and without the dot, and whether vorlune takes it too (the main
// program takes every extension of a row it reads or writes).
struct FormatExtension {
  std::string_view text;
  bool windowOnly = false;
};

// What a format holds or is, as the main program's readers and writers rely on it.
struct FormatHolds {
  bool severalStructures = false;  // several molecules or frames in one file
  bool engineOutput = false;       // written by an engine run, read by the engine's reader
  bool buildsBonds = false;        // holds no bonds: the reader builds them from the distances
  bool writesCell = false;         // holds the molecule's cell with its atoms
  // Says each atom's chain and where each chain ends, so that what is written reads back with
  // the same chains.
  bool holdsChains = false;
  // vorlune's four further capability flags of the format, which it lists and reads nowhere.
  std::array<bool, 4> generatorFlags = {};
};

// How vorlune names a format it takes: its name on the command line, and the one-line and the
// long description of its help text.
struct GeneratorNames {
  std::string_view name;
  std::string_view description;
  std::string_view longDescription;
};

struct FormatFacts {
  std::string_view id;     // unique, lower case: "mol2"
  std::string_view shown;  // the main program's name in messages and the Save As filter
  // In the order the main program lists them; the first is the one it writes.
  std::vector<FormatExtension> extensions;
  FormatHolds holds;
  ProgramUse window;     // the main program and its console tools
  ProgramUse generator;  // vorlune
  // The main program's Open dialog line, the text shown and the masks; an empty text lists the
  // format in no line of its own.
  std::string_view openShown = {};
  std::string_view openMasks = {};
  // The file extensions for which the Open dialog starts on that line, '|'-separated; a
  // leading '~' compares only the first three letters (sdf2, out1).
  std::string_view openPreselect = {};
  GeneratorNames generatorNames = {};
  // Another way of writing the files of the row named: its extensions and what they hold are
  // that row's.
  std::string_view variantOf = {};
};

// Every format, in the main program's order (its dialogs list them so); vorlune keeps an order
// of its own for telling a file's format by its contents.
const std::vector<FormatFacts>& formatList();

// The row of `id`; throws std::out_of_range for an id no row has.
const FormatFacts& formatFacts(std::string_view id);

// The extensions `program` takes as this format, in the row's order (a variant's are its base
// row's); none when the program neither reads nor writes it.
std::vector<std::string> extensionsFor(const FormatFacts& facts, Program program);

// What the format holds (a variant's are its base row's).
const FormatHolds& holdsOf(const FormatFacts& facts);

}  // namespace molfile
