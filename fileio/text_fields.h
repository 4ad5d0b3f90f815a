// What every structure reader and writer shares (molfile/text_fields.h), in the readers' and
// writers' namespace.
#pragma once

#include "molfile/text_fields.h"

namespace fileio {

using molfile::column;
using molfile::columnField;
using molfile::columnView;
using molfile::fixed;
using molfile::fixedField;
using molfile::intField;
using molfile::LineSource;
using molfile::padLeft;
using molfile::padRight;
using molfile::quotedText;
using molfile::spacedField;
using molfile::splitFields;

}  // namespace fileio
