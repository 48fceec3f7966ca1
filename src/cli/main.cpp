#include <cstdlib>
#include <new>

#include "cli/process_entry.hpp"
#include "common/address_space.hpp"

// The program's allocations: a large one that the system's memory cannot hold fails at once
// with std::bad_alloc ("out of memory"). Without an address-space limit the system grants any
// size and stops the process only once it is short of memory, which a page that doubles with
// every level of a sidecar's nesting reaches within seconds.
namespace {

constexpr std::size_t kLarge = std::size_t{64} << 20;

void* allocate(std::size_t size) {
  if (size >= kLarge) scrivlet::require_memory(size);
  for (;;) {
    if (void* room = std::malloc(size == 0 ? 1 : size)) return room;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* room) noexcept { std::free(room); }
void operator delete[](void* room) noexcept { std::free(room); }
void operator delete(void* room, std::size_t) noexcept { std::free(room); }
void operator delete[](void* room, std::size_t) noexcept { std::free(room); }
void operator delete(void* room, const std::nothrow_t&) noexcept { std::free(room); }
void operator delete[](void* room, const std::nothrow_t&) noexcept { std::free(room); }

int main(int argc, char** argv) { return scrivlet::cli::run_process(argc, argv); }
