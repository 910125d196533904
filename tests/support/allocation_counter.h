// Counts every heap allocation of the test executable that links
// allocation_counter.cpp, which replaces operator new and, outside the
// sanitizers, the C allocator: a test reads the count before and after the work
// that must not allocate.
#pragma once

#include <cstdint>

uint64_t AllocationsSoFar();
