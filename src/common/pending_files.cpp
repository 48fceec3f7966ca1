#include "common/pending_files.hpp"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace scrivlet {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Outputs are written one at a time; a few entries leave room for tests that hold several.
struct PendingFile {
  int directory = -1;
  char name[NAME_MAX + 1] = {};
};
PendingFile pending[4];  // changed only with the signals blocked; read by the handler

sigset_t handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kSignals) sigaddset(&set, signal_number);
  return set;
}

// Only calls that are safe in a signal handler. The handler was reset to the default action on
// entry, so the signal raised again ends the process once the handler returns, with the status
// that tells which signal it was.
void remove_pending_files(int signal_number) {
  const int saved = errno;
  for (const PendingFile& file : pending) {
    if (file.directory >= 0) ::unlinkat(file.directory, file.name, 0);
  }
  errno = saved;
  ::raise(signal_number);
}

void take_over_signals() {
  static bool done = false;
  if (done) return;
  done = true;
  struct sigaction action {};
  action.sa_handler = remove_pending_files;
  action.sa_mask = handled_signals();
  action.sa_flags = SA_RESETHAND;
  for (const int signal_number : kSignals) {
    struct sigaction old {};
    // A signal that is ignored (nohup) or handled by someone else stays as it is.
    if (::sigaction(signal_number, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
        old.sa_handler != SIG_DFL) {
      continue;
    }
    ::sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace

SignalsBlocked::SignalsBlocked() {
  const sigset_t set = handled_signals();
  ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

SignalsBlocked::~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

int add_pending_file(int directory, const std::string& name) {
  if (name.size() > NAME_MAX) return -1;
  take_over_signals();
  for (int entry = 0; entry < static_cast<int>(std::size(pending)); ++entry) {
    PendingFile& file = pending[entry];
    if (file.directory >= 0) continue;
    std::memcpy(file.name, name.c_str(), name.size() + 1);
    file.directory = directory;
    return entry;
  }
  return -1;
}

void drop_pending_file(int entry) {
  if (entry >= 0) pending[entry].directory = -1;
}

}  // namespace scrivlet
