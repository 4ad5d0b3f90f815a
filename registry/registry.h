// The one table of structure formats and the one table of outside engines of the main suite,
// and their installation into the process.
#pragma once

#include "fileio/engine_table.h"
#include "fileio/format_registry.h"

namespace registry {

// Every format the central reader and writer know, in the order of the Open dialog's lines.
// Throws std::logic_error for a doubled id or extension.
fileio::FormatRegistry formatTable();
// Every outside engine, in the order in which keyword texts are recognised.
fileio::EngineTable engineTable();

// Sets fileio::Formats() and fileio::Engines(); throws as the two tables do.
void installRegistry();

}  // namespace registry
