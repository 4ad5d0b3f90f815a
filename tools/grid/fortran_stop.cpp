#include "tools/grid/fortran_stop.h"

#include <new>

#include "tools/grid/fortran_unit.h"

namespace grid {

int runConsoleTool(const std::function<int()>& body, std::FILE* err) {
  try {
    const int status = body();
    // An output unit the run left to its destructor, which could not put its file in place.
    if (const std::string unclosed = takeUnclosedFailure(); !unclosed.empty()) {
      say(err, "error: " + unclosed);
      return 2;
    }
    return status;
  } catch (const StopRequest& stop) {
    if (!stop.message().empty())
      say(err, stop.message());
    else if (stop.numbered())
      say(err, "STOP " + std::to_string(stop.code()));
    return stop.code();
  } catch (const TooLarge& e) {
    // Refused before the memory was taken: ended as a run out of memory ends.
    say(err, std::string("error: ") + e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    say(err, "error: out of memory");
    return 1;
  } catch (const std::exception& e) {
    say(err, std::string("error: ") + e.what());
    return 2;
  }
}

}  // namespace grid
