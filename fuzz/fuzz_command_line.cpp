// The command-line matcher on an argument vector split from the input at NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"scrivlet-cli"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  args.push_back(word);
  for (const bool colour : {false, true}) {
    scrivlet::args::ColourEnvironment env;
    if (colour) env.variables["CLICOLOR_FORCE"] = "1";
    (void)scrivlet::cli::match_command_line(args, env);
  }
  return 0;
}
