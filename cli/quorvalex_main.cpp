// The suite's one command. Without arguments it starts the master menu.
#include <cstdio>

#include "program/hand_over.h"

int main(int argc, char** argv) {
  const std::string failure = qx::handOver(qx::executablePath(argc, argv), "QX000");
  std::fprintf(stderr, "quorvalex: %s\n", failure.c_str());
  return 127;
}
