# Writes a small tree with five citing lines and a citing file name beside the ordinary words
# the citation check must let through, then runs the check on it. The tree is made here, at
# test time, so that the sources themselves hold no citation; the cited words are put
# together from pieces for the same reason.
#   cmake -DSAMPLE_DIR=<folder> -P citation_sample.cmake
set(section "Pa")
string(APPEND section "rt")
set(document "sp")
string(APPEND document "ec")
set(ticket "is")
string(APPEND ticket "sue")
set(plan "pie")
string(APPEND plan "ce")

file(REMOVE_RECURSE "${SAMPLE_DIR}")
file(WRITE "${SAMPLE_DIR}/engines/reader.h"
     "// A spectrum is part of the output; the specific parts of a GROMACS run are kept apart.\n"
     "// Throws ParseError with the ${section}'s message texts.\n"
     "inline int parts = 2;  // the Parts files (\".xjy\") hold the groups\n"
     "inline const ProcessSpec spec = resolveProcess(start);  // the `spec` as executed\n"
     "// As the ${document} says, an empty line ends the block.\n"
     "TEST(Reader, Follows${section}3_101) {}\n"
     "// Kept so by layering.no_citations.\n"
     "// \"tick spec N\" announces the N tick lines that follow.\n")
file(WRITE "${SAMPLE_DIR}/scripts/run.sh"
     "#!/bin/sh\n"
     "# Builds the reader the way ${ticket} 96 asked for.\n"
     "exec cmake --build build --target reader\n")
file(WRITE "${SAMPLE_DIR}/notes/${plan}-02.md" "notes\n")

set(SOURCE_DIR "${SAMPLE_DIR}")
include("${CMAKE_CURRENT_LIST_DIR}/check_no_citations.cmake")
