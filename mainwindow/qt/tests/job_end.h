// The end of a job the window started without waiting. The batch interpreter is wrapped, so
// that once the whole batch is over its exit status is written into a FIFO the test reads:
// the test waits on that and on nothing else.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/process.h"

namespace mainwindow::testing {

class JobEnd {
 public:
  JobEnd(const std::filesystem::path& folder, const std::filesystem::path& interpreter)
      : m_fifo(folder / "job_end") {
    EXPECT_EQ(::mkfifo(m_fifo.c_str(), 0600), 0);
    // Held open for writing too, so the open need not wait for the batch and the read waits
    // for its status.
    m_fd = ::open(m_fifo.c_str(), O_RDWR | O_CLOEXEC);
    const std::filesystem::path wrapper = folder / "qvbatch_and_signal";
    // The names are ours, made under the temporary folder: nothing in them needs quoting.
    std::ofstream(wrapper) << "#!/bin/sh\n"
                              "export OMP_NUM_THREADS=1 OMPI_ALLOW_RUN_AS_ROOT=1 "
                              "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1\n"
                           << '\'' << interpreter.string() << "' \"$@\"\n"
                           << "echo $? > '" << m_fifo.string() << "'\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    platform::setBatchInterpreter(wrapper);
  }
  JobEnd(const JobEnd&) = delete;
  JobEnd& operator=(const JobEnd&) = delete;
  ~JobEnd() {
    platform::setBatchInterpreter({});
    // Unlinked while still held open: a batch that ends after a failed test finds no FIFO,
    // rather than one without a reader, whose open would wait for ever.
    std::error_code ec;
    std::filesystem::remove(m_fifo, ec);
    if (m_fd >= 0) ::close(m_fd);
  }
  // The batch's exit status. The limit only keeps a run that never started from hanging the
  // test; a batch that ends gives its status whenever it ends.
  std::optional<int> status() const {
    pollfd p{m_fd, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&p, 1, 250'000)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return std::nullopt;
    char text[16] = {};
    if (::read(m_fd, text, sizeof text - 1) <= 0) return std::nullopt;
    return std::atoi(text);
  }

 private:
  std::filesystem::path m_fifo;
  int m_fd = -1;
};

}  // namespace mainwindow::testing
