#include "cli/process_entry.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>

#include "cli/command_line.hpp"
#include "cli/commands.hpp"
#include "cli/error_report.hpp"

namespace scrivlet::cli {
namespace {

// Writes all of text to fd; a failure is ignored (there is nowhere left to report it).
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Gives each closed standard descriptor the null device, so no file opened later takes
// its number and writes to a closed stream vanish without error.
void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int null_fd = ::open("/dev/null", O_RDWR);
      if (null_fd >= 0 && null_fd != fd) {
        ::dup2(null_fd, fd);
        ::close(null_fd);
      }
    }
  }
}

}  // namespace

Status cli_main(const std::vector<std::string>& args) {
  auto matched = match_command_line(args);
  if (auto* exit = std::get_if<CliExit>(&matched)) {
    write_all(exit->status == 0 ? STDOUT_FILENO : STDERR_FILENO, exit->text);
    std::exit(exit->status);
  }
  const Cli& cli = std::get<Cli>(matched);
  return std::visit(
      [](const auto& command) -> Status {
        using T = std::decay_t<decltype(command)>;
        if constexpr (std::is_same_v<T, ParseCommand>) {
          return run_parse(command);
        } else if constexpr (std::is_same_v<T, InitCommand>) {
          return run_init(command);
        } else {
          return run_build(command);
        }
      },
      cli.command);
}

namespace {

// The command, from the match of the command line to the exit status.
int run_command(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv, argv + argc);
    const Status result = cli_main(args);
    if (result) return 0;
    write_all(STDERR_FILENO, format_error_report(result.error()));
    return 1;
  } catch (const std::bad_alloc&) {
    // The command's memory is released by now, so the short report fits; if even it does not,
    // the same text is written from a constant.
    try {
      write_all(STDERR_FILENO, format_error_report(Error("out of memory")));
    } catch (const std::bad_alloc&) {
      write_all(STDERR_FILENO, "Error: out of memory\n");
    }
    return 1;
  } catch (const std::exception& e) {
    // An internal invariant failed: no ordinary input gets here.
    write_all(STDERR_FILENO, std::string("internal error: ") + e.what() + "\n");
    return 101;
  }
}

struct CommandCall {
  int argc;
  char** argv;
  int status;
};

}  // namespace

int run_process(int argc, char** argv) {
  open_standard_descriptors();
  std::signal(SIGPIPE, SIG_IGN);
  // The tree is walked recursively, and a sidecar may nest admonitions thousands deep, so
  // the command runs on a thread whose stack is reserved large; pages are only committed as
  // they are used. The main thread just waits: one command still runs on one thread.
  constexpr std::size_t stack_size = std::size_t{1} << 30;
  pthread_attr_t attributes;
  CommandCall call{argc, argv, 0};
  pthread_t thread;
  const bool started = pthread_attr_init(&attributes) == 0 &&
                       pthread_attr_setstacksize(&attributes, stack_size) == 0 &&
                       pthread_create(
                           &thread, &attributes,
                           [](void* data) -> void* {
                             auto* c = static_cast<CommandCall*>(data);
                             c->status = run_command(c->argc, c->argv);
                             return nullptr;
                           },
                           &call) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return run_command(argc, argv);
  pthread_join(thread, nullptr);
  return call.status;
}

}  // namespace scrivlet::cli
