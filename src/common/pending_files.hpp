#pragma once
// New files not yet put in place, which SIGINT, SIGTERM and SIGHUP remove before the signal
// ends the process as it would have: an output is never left half made under a temporary name
// by an interrupted run. Only signals whose action is the default one are taken over.

#include <signal.h>

#include <string>

namespace scrivlet {

// The three signals blocked for as long as it lives, so that a file is made, renamed or
// removed and its entry changed as one step.
class SignalsBlocked {
 public:
  SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;
  ~SignalsBlocked();

 private:
  sigset_t old_;
};

// Enters the file name in the directory (a descriptor that outlives the entry); returns its
// entry, or -1 where the few entries are all taken (the file is then left to the run's own
// removal). Call with the signals blocked.
int add_pending_file(int directory, const std::string& name);

// Drops the entry (-1: none). Call with the signals blocked.
void drop_pending_file(int entry);

}  // namespace scrivlet
