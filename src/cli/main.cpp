#include "cli/cli_main.hpp"

int main(int argc, char** argv) { return scrivlet::cli::run_process(argc, argv); }
