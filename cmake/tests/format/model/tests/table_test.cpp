// clang-format off
const int kTable[] = { 1,   2,
                      30, 40 };
// clang-format on
