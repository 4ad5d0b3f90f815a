// Sorting an index array by values, as the spectrum and orbital lists need it.
#pragma once

#include <vector>

namespace model {

// values[1 .. n] (entry 0 unused); index becomes 1 .. n (entry 0 unused) ordered by ascending
// value. The values are sorted in a copy by quicksort with the first element of each range as
// pivot, so equal values need not keep their input order. Throws RangeError when values has
// fewer than n + 1 entries.
void SortValuesWithIndex(int n, const std::vector<double>& values, std::vector<int>& index);
// The 0-based twin: idx[0 .. n-1] becomes 0 .. n-1 ordered by values[0 .. n-1].
void SortIndexByValue(int n, const std::vector<double>& values, std::vector<int>& idx);

}  // namespace model
