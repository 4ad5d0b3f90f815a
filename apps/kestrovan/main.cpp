#include <exception>
#include <iostream>

#include "tools/polymer/kestrovan.h"

int main(int argc, char** argv) {
  try {
    // argv[0] goes along, so the usage line names the program as it was started.
    return polymer::runKestrovan({argv, argv + argc});
  } catch (const std::exception& error) {
    std::cerr << "Error : " << error.what() << std::endl;
    return 1;
  }
}
