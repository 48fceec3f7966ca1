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
// limit and the machine's physical memory.
std::size_t memory_ceiling();

// Throws std::bad_alloc when a buffer of `more` bytes could not be had from the memory the system
// has left, counting the copy a growing text is copied from. The program's large allocations ask
// this first (cli/main.cpp): the address-space and data limits are the system's own to enforce,
// physical memory is not, and a text that grows by a multiple of itself (a template that repeats
// its content, a fill searched again) would otherwise grow until the system stops the process.
void require_memory(std::size_t more);

// Keeps memory the process frees for its own next allocations instead of handing it back to the
// system at once: a run that makes and frees many large buffers in turn (a sidecar's YAML tree,
// its entries, the document tree) then takes no page faults to touch the same memory again.
void keep_freed_memory();

}  // namespace scrivlet
