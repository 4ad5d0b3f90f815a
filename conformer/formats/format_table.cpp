// The one table of the conformer generator's structure-file formats. The format objects
// are built with the registry on first use rather than by static constructors, which a
// static link may drop and whose order nobody controls.
#include <cstring>
#include <sstream>

#include "conformer/formats/file_format.h"
#include "conformer/formats/g98_format.h"
#include "conformer/formats/kbf_format.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/formats/mol2_format.h"
#include "conformer/formats/pdb_format.h"
#include "conformer/formats/smi_format.h"
#include "conformer/formats/xyz_format.h"

namespace conformer::formats {
namespace {

struct FormatTable {
  MDLFormat mdl;
  MDLFormatV3 mdlV3;
  Mol2Format mol2;
  SmiFormat smi;
  FormatG98 log;
  FormatPDB pdb;
  KBFormat kbf;
  FormatXYZ xyz;
  std::vector<FileFormat*> registry;

  FormatTable() {
    // The order is the detection order; XYZ, whose detector takes even an empty file, comes
    // last.
    for (FileFormat* format : {static_cast<FileFormat*>(&mdl), static_cast<FileFormat*>(&mdlV3),
                               static_cast<FileFormat*>(&mol2), static_cast<FileFormat*>(&smi),
                               static_cast<FileFormat*>(&log), static_cast<FileFormat*>(&pdb),
                               static_cast<FileFormat*>(&kbf), static_cast<FileFormat*>(&xyz)}) {
      format->registryIndex = static_cast<std::uint32_t>(registry.size());
      registry.push_back(format);
    }
  }
};

FormatTable& formatTable() {
  static FormatTable table;
  return table;
}

}  // namespace

const std::vector<FileFormat*>& FileFormat::getRegistry() {
  return formatTable().registry;
}

MDLFormat& MDLFormat::instance() {
  return formatTable().mdl;
}

MDLFormatV3& MDLFormatV3::instance() {
  return formatTable().mdlV3;
}

SmiFormat& SmiFormat::instance() {
  return formatTable().smi;
}

Mol2Format& Mol2Format::instance() {
  return formatTable().mol2;
}

FormatG98& FormatG98::instance() {
  return formatTable().log;
}

FormatPDB& FormatPDB::instance() {
  return formatTable().pdb;
}

KBFormat& KBFormat::instance() {
  return formatTable().kbf;
}

FormatXYZ& FormatXYZ::instance() {
  return formatTable().xyz;
}

}  // namespace conformer::formats
