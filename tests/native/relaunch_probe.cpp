// Stands in for a new version in the desktop update test: writes the file it runs from, then
// its arguments, one a line, to the file OVLA_TEST_RELAUNCH_MARK names, and exits.
#include <unistd.h>

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
  const char* mark = std::getenv("OVLA_TEST_RELAUNCH_MARK");
  if (!mark) return 2;
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::ofstream out(mark);
  out << (n > 0 ? self : "?") << '\n';
  for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
  return 0;
}
