// A test may move the working directory, but not bring the hook back.
#include <filesystem>

void setUp() {
  std::filesystem::current_path("/tmp");
  model::hooks().workInFolder = [](const std::string&) {};
}
