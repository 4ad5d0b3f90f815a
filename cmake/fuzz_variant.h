// The variant of a fuzz target built from sources that several variants share (qv_fuzz's
// VARIANTS): the file kind or tool it serves.
#pragma once

const char* qvFuzzVariant();
