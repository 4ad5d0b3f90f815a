// The one way a file record (a coordinate, topology or data file read into a struct) is made
// from its path.
#pragma once

#include <string>

namespace model {

// A record named by the file at path, then read by its own reader, which throws what the file
// did wrong; the record's reader decides what a missing or bad file says.
template <class Record>
Record recordFromFile(const std::string& path, void (Record::*read)()) {
  Record record;
  record.sFilename = path;
  (record.*read)();
  return record;
}

}  // namespace model
