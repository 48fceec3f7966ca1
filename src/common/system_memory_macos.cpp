#include <mach/mach.h>
#include <sys/sysctl.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/system_memory.hpp"

namespace scrivlet {
namespace {

std::size_t physical_memory() {
  std::uint64_t bytes = 0;
  std::size_t size = sizeof bytes;
  if (::sysctlbyname("hw.memsize", &bytes, &size, nullptr, 0) != 0 || bytes == 0) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(bytes);
}

}  // namespace

SystemMemory system_memory() {
  const std::size_t physical = physical_memory();
  // Free pages and those the system takes back without writing them anywhere: inactive,
  // purgeable and speculative ones (what Activity Monitor counts as available, less compression).
  vm_statistics64_data_t vm{};
  mach_msg_type_number_t count = HOST_VM_INFO64_COUNT;
  const mach_port_t host = ::mach_host_self();
  const kern_return_t got = ::host_statistics64(host, HOST_VM_INFO64, reinterpret_cast<host_info64_t>(&vm), &count);
  ::mach_port_deallocate(::mach_task_self(), host);
  if (got != KERN_SUCCESS) return {physical, physical};
  const std::uint64_t pages =
      static_cast<std::uint64_t>(vm.free_count) + vm.inactive_count + vm.purgeable_count + vm.speculative_count;
  return {physical, std::min<std::size_t>(physical, static_cast<std::size_t>(pages * vm_page_size))};
}

// macOS enforces neither the address-space nor the data limit, and its address space holds the
// shared system libraries besides what the process uses: nothing to subtract.
ProcessMemory process_memory() { return {}; }

}  // namespace scrivlet
