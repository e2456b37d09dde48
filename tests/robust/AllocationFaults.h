// A counting seam on every allocation of the test binary: the global
// operator new family is replaced here, and calloc is reached through the
// linker's --wrap, so that the stores of the conversions count too. While
// armed, allocations are numbered from 1 and the chosen one fails as the
// allocator would: operator new throws std::bad_alloc, calloc returns null.
#pragma once

#include <cstddef>

namespace kestrova::test::faults {

// Starts numbering allocations; the FailAt-th fails (0: none fails).
void Arm(std::size_t FailAt);

// Stops numbering; returns how many allocations were made while armed.
std::size_t Disarm();

// Whether the chosen allocation came, and so failed.
bool Fired();

// How many of the allocations numbered since Arm came from calloc.
std::size_t CallocCalls();

// Blocks from operator new, and blocks from calloc made while armed, that
// have not been released yet. Equal before and after a call that releases
// all it allocates.
long long LiveBlocks();

} // namespace kestrova::test::faults
