#include <exception>
#include <iostream>

#include "tools/polymer/corvenal.h"

int main(int argc, char** argv) {
  try {
    return polymer::runCorvenal({argv, argv + argc});
  } catch (const std::exception& error) {
    std::cerr << "Error : " << error.what() << std::endl;
    return 1;
  }
}
