#include "model/sorting.h"

#include <string>
#include <utility>

#include "model/range_error.h"

namespace model {

namespace {

// Quicksort of work[lo .. hi] with the first element as pivot, permuting idx alongside. It
// recurses into the smaller part and loops over the larger, so sorted input (the worst case
// of this pivot) cannot exhaust the stack.
void quickSort(std::vector<double>& work, std::vector<int>& idx, int lo, int hi) {
  while (lo < hi) {
    const double pivot = work[static_cast<std::size_t>(lo)];
    int i = lo - 1, j = hi + 1;
    // Hoare's partition: both scans stop at keys equal to the pivot, so long runs of equal values
    // still split near the middle.
    while (true) {
      do ++i;
      while (work[static_cast<std::size_t>(i)] < pivot);
      do --j;
      while (work[static_cast<std::size_t>(j)] > pivot);
      if (i >= j) break;
      std::swap(work[static_cast<std::size_t>(i)], work[static_cast<std::size_t>(j)]);
      std::swap(idx[static_cast<std::size_t>(i)], idx[static_cast<std::size_t>(j)]);
    }
    if (j - lo < hi - j) {
      quickSort(work, idx, lo, j);
      lo = j + 1;
    } else {
      quickSort(work, idx, j + 1, hi);
      hi = j;
    }
  }
}

void sortFrom(int first, int n, const std::vector<double>& values, std::vector<int>& idx) {
  if (n < 0 || static_cast<long long>(values.size()) < first + n)
    throw RangeError("sort of " + std::to_string(n) + " values beyond the " +
                     std::to_string(values.size()) + " given");
  std::vector<double> work(values.begin(), values.begin() + first + n);
  idx.assign(static_cast<std::size_t>(first + n), 0);
  for (int i = first; i < first + n; ++i) idx[static_cast<std::size_t>(i)] = i;
  quickSort(work, idx, first, first + n - 1);
}

}  // namespace

void SortValuesWithIndex(int n, const std::vector<double>& values, std::vector<int>& index) {
  sortFrom(1, n, values, index);
}

void SortIndexByValue(int n, const std::vector<double>& values, std::vector<int>& idx) {
  sortFrom(0, n, values, idx);
}

}  // namespace model
