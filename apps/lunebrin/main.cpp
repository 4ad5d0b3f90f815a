#include <cstdio>

#include "tools/text/lunebrin.h"

int main(int argc, char** argv) {
  return text::runLunebrin({argv + 1, argv + argc}, stdout);
}
