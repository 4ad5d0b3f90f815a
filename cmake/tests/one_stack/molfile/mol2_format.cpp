// The one stack may name every section.
const char* kAtoms = "@<TRIPOS>ATOM";
