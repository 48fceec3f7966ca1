#pragma once
// How much memory the process may have.

#include <cstddef>

namespace scrivlet {

// True when neither the address-space limit nor the data limit is set. Room reserved and never
// written is address space only, no memory: without a limit a buffer can be reserved from a
// generous bound that is cheap to find; under one, that room could leave too little for the
// rest of the run, and a tighter bound is worth its cost.
bool address_space_unlimited();

// The most memory the process can have: the smallest of the address-space limit, the data
// limit and the machine's physical memory. A text that must be held whole and would be larger
// ends the run at once ("out of memory") instead of growing until the system stops it.
std::size_t memory_ceiling();

// Throws std::bad_alloc when a buffer of `bytes` could not fit under memory_ceiling().
void require_memory(std::size_t bytes);

}  // namespace scrivlet
