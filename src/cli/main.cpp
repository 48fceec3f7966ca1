#include "cli/process_entry.hpp"

int main(int argc, char** argv) { return scrivlet::cli::run_process(argc, argv); }
