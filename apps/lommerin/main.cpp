#include <cstdio>

#include "tools/text/lommerin.h"

int main(int argc, char** argv) {
  return text::runLommerin({argv + 1, argv + argc}, stdin, stdout, stderr);
}
