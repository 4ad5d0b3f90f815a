#include <exception>
#include <iostream>

#include "tools/polymer/tandrel.h"

int main(int argc, char** argv) {
  try {
    // argv[0] goes along, so the usage line names the program as it was started.
    return polymer::runTandrel({argv, argv + argc});
  } catch (const std::exception& error) {
    std::cerr << "Error : " << error.what() << std::endl;
    return 1;
  }
}
