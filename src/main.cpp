/*
 * Prepares the process, with the stack overflow report installed first, then reads the exact
 * argument "--automation", ignoring others, and hands over to start_app, which never returns.
 */
#include <pthread.h>

#include <cstring>

#include "lib/start_app.hpp"
#include "platform/relaunch.hpp"
#include "platform/stack_overflow_report.hpp"

int main(int argc, char** argv) {
  ovla::platform::install_stack_overflow_report(20480);
  pthread_setname_np(pthread_self(), "main");
  ovla::platform::remember_command_line(argc, argv);
  ovla::shell::LaunchOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  ovla::lib::start_app(options);
  return 0;
}
