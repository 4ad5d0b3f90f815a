#include <exception>
#include <iostream>

#include "tools/pointgroup/dastrel_run.h"

int main(int argc, char** argv) {
  try {
    return pointgroup::runDastrel({argv + 1, argv + argc}, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << '\n';
    return 1;
  }
}
