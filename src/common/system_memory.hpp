#pragma once
// What the system gives the process, one implementation per platform (system_memory_linux.cpp,
// system_memory_macos.cpp).

#include <cstddef>

namespace scrivlet {

struct SystemMemory {
  std::size_t most = 0;  // the most the process can have: physical memory, or a smaller limit
  std::size_t left = 0;  // what it can still get: memory not in use or that can be reclaimed
};
SystemMemory system_memory();

// What the process already uses of its address-space and data limits; 0 where that cannot be
// read cheaply.
struct ProcessMemory {
  std::size_t address_space = 0;
  std::size_t data = 0;
};
ProcessMemory process_memory();

}  // namespace scrivlet
