// A spectrum is part of the output; the specific parts of a GROMACS run are kept apart.
// Throws ParseError with the Part's message texts.
inline int parts = 2;  // the Parts files (".xjy") hold the groups
inline const ProcessSpec spec = resolveProcess(start);  // the `spec` as executed
// As the spec says, an empty line ends the block.
TEST(Reader, FollowsPart3_101) {}
// Kept so by layering.no_citations.
// "tick spec N" announces the N tick lines that follow.
