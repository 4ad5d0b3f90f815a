// Finds bonds that pass through rings of the bond graph.
#pragma once

#include "tools/polymer/console.h"
#include "tools/polymer/dl_system.h"

namespace polymer {

// Prints every bond that spears a ring, or "No Spearing found"; true when none does.
bool DetectSpearing(const TDLSystem& system, const Console& console = Console::standard());

}  // namespace polymer
