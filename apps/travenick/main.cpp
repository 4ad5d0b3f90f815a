#include <exception>
#include <iostream>

#include "tools/polymer/travenick.h"

int main(int argc, char** argv) {
  try {
    // argv[0] goes along, so the usage line names the program as it was started.
    return polymer::runTravenick({argv, argv + argc});
  } catch (const std::exception& error) {
    std::cerr << "Error : " << error.what() << std::endl;
    return 1;
  }
}
