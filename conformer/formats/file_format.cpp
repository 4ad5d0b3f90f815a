#include "conformer/formats/file_format.h"

#include <istream>

#include "molfile/format_list.h"

namespace conformer::formats {

using namespace conformer::model;

void FileFormat::takeListedFacts(std::string_view formatId) {
  const molfile::FormatFacts& facts = molfile::formatFacts(formatId);
  canRead = facts.generator.read;
  canWrite = facts.generator.write;
  const auto& flags = molfile::holdsOf(facts).generatorFlags;
  capability3 = flags[0];
  capability4 = flags[1];
  capability5 = flags[2];
  capability6 = flags[3];
  const std::vector<std::string> taken = molfile::extensionsFor(facts, molfile::Program::generator);
  extensions = std::set<std::string>(taken.begin(), taken.end());
  name = facts.generatorNames.name;
  description = facts.generatorNames.description;
  longDescription = facts.generatorNames.longDescription;
}

FileFormat* FileFormat::getFormatAt(unsigned position) {
  return getRegistry().at(position);
}

FileFormat* FileFormat::detectFormat(std::istream& in, const WarningSink& warn) {
  return detectFormat(in, getRegistry(), warn);
}

FileFormat* FileFormat::detectFormat(std::istream& in, const std::vector<FileFormat*>& formats,
                                     const WarningSink& warn) {
  in.clear();
  const std::streampos start = in.tellg();
  for (FileFormat* format : formats) {
    const bool accepted = format->detect(in);
    if (in.tellg() != start) {
      // A failed stream reads back as position -1, so a detector that ran into the end
      // of input is caught here too.
      if (warn)
        warn("FileFormat: " + format->description +
             " detection routine alters the stream cursor position.");
      in.clear();
      in.seekg(start);
    }
    if (accepted) return format;
  }
  return nullptr;
}

FileFormat* FileFormat::getFormat(const std::string& text) {
  if (text.empty()) return nullptr;
  // ".mol" and "mol" alike; a format's name wins over another's extension.
  const std::string key = text[0] == '.' ? text.substr(1) : text;
  for (FileFormat* format : getRegistry())
    if (format->name == key) return format;
  for (FileFormat* format : getRegistry())
    if (format->extensions.count(key) != 0) return format;
  return nullptr;
}

std::ostream& operator<<(std::ostream& out, const FileFormat& format) {
  if (out.fail()) return out;
  const std::size_t length = format.name.size();
  // The name padded to eight columns, at least one blank, so a list lines up.
  out << format.name << std::string(std::max<std::size_t>(length + 1, 8) - length, ' ')
      << format.description;
  return out;
}

}  // namespace conformer::formats
