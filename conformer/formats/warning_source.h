// The reporting side of a format: messages about records a reader refused or oddities it
// survived go to a sink the caller installs; the program's main prints them.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace molecule {

// One message per call; a message of several lines has "\n" between them and no line end.
using WarningSink = std::function<void(const std::string&)>;

class WarningSource {
 public:
  // Without a sink the messages are dropped.
  void setWarningSink(WarningSink sink) { m_sink = std::move(sink); }

 protected:
  void warn(const std::string& message) const {
    if (m_sink) m_sink(message);
  }

 private:
  WarningSink m_sink;
};

}  // namespace molecule
