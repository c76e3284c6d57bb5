#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/stack_overflow_report.hpp"

namespace ovla::platform {

namespace {

std::uintptr_t stack_low = 0;  // lowest usable address of the main thread's stack
std::uintptr_t guard_low = 0;  // a faulting address in [guard_low, stack_low] is an overflow
// The report runs on this stack. It stays installed until the process ends, so it is never
// freed; the pointer keeps it reachable.
void* signal_stack = nullptr;

void on_fault(int signal, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (address >= guard_low && address <= stack_low + 4096) {
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    const char* parts[] = {"\nthread '", name,
                           "' has overflowed its stack\nfatal runtime error: stack overflow\n"};
    for (const char* part : parts) (void)!write(STDERR_FILENO, part, std::strlen(part));
    _exit(134);
  }
  // Any other fault: the default action, so the system reports it as it would.
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

void install_stack_overflow_report(std::size_t reserve) {
  if (signal_stack) return;  // installed once per process
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* base = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    stack_low = reinterpret_cast<std::uintptr_t>(base);
    guard_low = stack_low - std::min<std::uintptr_t>(stack_low, 1 << 20);
  }
  const std::size_t alt_size = std::max<std::size_t>(reserve, SIGSTKSZ);
  stack_t alt{};
  alt.ss_sp = std::malloc(alt_size);
  alt.ss_size = alt_size;
  if (!alt.ss_sp || sigaltstack(&alt, nullptr) != 0) return std::free(alt.ss_sp);
  signal_stack = alt.ss_sp;

  struct sigaction action {};
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, nullptr);
  sigaction(SIGBUS, &action, nullptr);
}

}  // namespace ovla::platform
