#include "cli/process_entry.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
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

Outcome run_command_line(const std::vector<std::string>& args) {
  auto matched = match_command_line(args);
  if (auto* exit = std::get_if<CliExit>(&matched)) {
    return exit->status == 0 ? Outcome{exit->status, std::move(exit->text), {}}
                             : Outcome{exit->status, {}, std::move(exit->text)};
  }
  const Cli& cli = std::get<Cli>(matched);
  const Status result = std::visit(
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
  if (result) return Outcome{};
  return Outcome{1, {}, format_error_report(result.error())};
}

namespace {

// The report of running out of memory. The command's memory is released by now, so the report
// fits; if even it does not, it is written at once from a constant.
Outcome out_of_memory() noexcept {
  try {
    return Outcome{1, {}, format_error_report(Error("out of memory"))};
  } catch (const std::bad_alloc&) {
    write_all(STDERR_FILENO, "Error: out of memory\n");
    return Outcome{1, {}, {}};
  }
}

// The command, from the match of the command line to its outcome.
Outcome run_command(int argc, char** argv) {
  try {
    return run_command_line(std::vector<std::string>(argv, argv + argc));
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  } catch (const std::exception& e) {
    // An internal invariant failed: no ordinary input gets here.
    return Outcome{101, {}, std::string("internal error: ") + e.what() + "\n"};
  }
}

}  // namespace

int run_process(int argc, char** argv) {
  open_standard_descriptors();
  // A write to a closed pipe or past the file-size limit fails (EPIPE, EFBIG) and is reported
  // like any failed write, instead of ending the process by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Every walk of the tree keeps its own stack on the heap, so the command runs on the main
  // thread at any nesting depth.
  const Outcome outcome = run_command(argc, argv);
  write_all(STDOUT_FILENO, outcome.out);
  write_all(STDERR_FILENO, outcome.err);
  return outcome.status;
}

}  // namespace scrivlet::cli
