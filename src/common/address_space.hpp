#pragma once
// How much memory the process may have: its own limits (address space, data) over what the
// system gives it (common/system_memory.hpp).

#include <cstddef>

namespace scrivlet {

// True when neither the address-space limit nor the data limit is set. Room reserved and never
// written is address space only, no memory: without a limit a buffer can be reserved from a
// generous bound that is cheap to find; under one, that room could leave too little for the
// rest of the run, and a tighter bound is worth its cost.
bool address_space_unlimited();

// The most memory the process can have: the smallest of the address-space limit, the data
// limit and the most the system gives it (physical memory, its control group's limit).
std::size_t memory_ceiling();

// Throws std::bad_alloc when a buffer of `more` bytes could not be had. The program's large
// allocations ask this first (cli/main.cpp). The address-space and data limits are the system's
// own to enforce, less what the process already uses of them; the memory the system has left
// (and its control group's) is not: a text that grows by a multiple of itself (a template that
// repeats its content, a fill searched again) would grow until the system stops the process. A
// growing text is copied as it grows, so half of that is what one buffer may take.
void require_memory(std::size_t more);

}  // namespace scrivlet
