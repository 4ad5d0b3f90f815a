// What one run of a console tool or an engine job started from the suite may ask of the
// machine, estimated from the counts its input declares before any of the work is allocated: the
// memory its arrays take, the bytes of one file it writes, the arithmetic its loops do, the grid
// points it computes and the atoms of a system it builds. A tool whose input asks for more refuses
// it, naming the file, the limit and the input's size, rather than run the machine out of memory or
// for hours. One budget a kind, the same for every tool and engine job.
#pragma once

namespace model {

// The memory of a run's arrays: about 4 GB, what an ordinary workstation holds beside its
// desktop.
inline constexpr double kMostMemoryBytes = 4e9;
// The bytes of one file a run writes.
inline constexpr double kMostOutputBytes = 4e9;
// Floating-point steps (a multiply and an add) of a run's dense matrix work: minutes, not
// hours.
inline constexpr double kMostArithmeticSteps = 1e12;
// The points of a grid a run computes or reads into memory.
inline constexpr long long kMostGridPoints = 50'000'000;
// The atoms of a system a run reads or builds: each takes some hundred bytes, and joining
// units and packing copies scan what was built before.
inline constexpr long long kMostSystemAtoms = 1'000'000;

}  // namespace model
