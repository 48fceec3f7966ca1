#pragma once
// What the allocator does with the memory the process frees.

namespace scrivlet {

// Keeps memory the process frees for its own next allocations instead of handing it back to the
// system at once: a run that makes and frees many large buffers in turn (a sidecar's YAML tree,
// its entries, the document tree) then takes no page faults to touch the same memory again.
void keep_freed_memory();

}  // namespace scrivlet
