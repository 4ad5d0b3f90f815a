/*
 * Forwards to the wrapped file writer and turns a FileError thrown while opening or committing
 * into false plus a stored reason; stream() can be called even when nothing is open.
 */
#include "tools/polymer/replacing_file.h"

#include <sstream>

#include "model/file_error.h"
#include "model/replacing_file.h"

namespace polymer {

namespace {
// What a stream not opened writes into: nothing reaches a file.
std::ostream& nowhere() {
  // Set again on each call, since a caller may have cleared the state; with badbit set, insertions
  // store nothing.
  thread_local std::ostringstream sink;
  sink.setstate(std::ios::badbit);
  return sink;
}
}  // namespace

ReplacingFile::ReplacingFile() = default;
ReplacingFile::~ReplacingFile() = default;

bool ReplacingFile::open(const std::string& target) {
  m_why.clear();
  try {
    m_file = std::make_unique<model::ReplacingFile>(target);
  } catch (const model::FileError& e) {
    m_why = e.reason();
    return false;
  }
  return true;
}

std::ostream& ReplacingFile::stream() {
  return m_file ? m_file->stream() : nowhere();
}

bool ReplacingFile::commit() {
  if (!m_file) return false;
  try {
    m_file->commit();
  } catch (const model::FileError& e) {
    m_why = e.reason();
    return false;
  }
  return true;
}

}  // namespace polymer
