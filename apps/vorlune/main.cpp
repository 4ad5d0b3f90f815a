// vorlune: conformers of molecules by distance geometry and the MMFF94 force field.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "conformer/search/vorlune_program.h"

int main(int argc, char** argv) {
  try {
    return molecule::runVorlune(std::vector<std::string>(argv, argv + argc), std::cin, std::cout,
                                std::cerr);
  } catch (const std::exception& e) {
    // What was printed so far goes out before the error message.
    std::cout.flush();
    std::cerr << "ERROR: " << e.what() << std::endl;
  } catch (...) {
    std::cout.flush();
    std::cerr << "ERROR: Exception of unknown type!" << std::endl;
  }
  return 1;
}
