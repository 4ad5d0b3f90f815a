#include <exception>
#include <iostream>

#include "tools/polymer/tandrel.h"

int main(int argc, char** argv) {
  try {
    return polymer::runTandrel({argv, argv + argc});
  } catch (const std::exception& error) {
    std::cerr << "Error : " << error.what() << std::endl;
    return 1;
  }
}
