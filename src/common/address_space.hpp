#pragma once
// Whether the process may take address space without a limit.

namespace scrivlet {

// True when neither the address-space limit nor the data limit is set. Room reserved and never
// written is address space only, no memory: without a limit a buffer can be reserved from a
// generous bound that is cheap to find; under one, that room could leave too little for the
// rest of the run, and a tighter bound is worth its cost.
bool address_space_unlimited();

}  // namespace scrivlet
