/*
 * Counts heap allocations for tests that must not allocate. The replacement global operator new
 * counts each call and takes its block from malloc, and every delete form hands blocks back to
 * free. Without AddressSanitizer, malloc, calloc and realloc are also replaced; they count and
 * then forward to glibc's __libc_* entry points. One atomic counter is shared by all of these, and
 * AllocationsSoFar reads it.
 */
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic so that allocations from any thread are counted without a data race.
std::atomic<uint64_t> allocations{0};
}

uint64_t AllocationsSoFar() {
    return allocations.load();
}

// The replacement operators hand their blocks to malloc and free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++allocations;
    // A zero-size request asks malloc for 1 byte so that new still returns a usable block; failure
    // throws std::bad_alloc, as operator new must.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
// Sized deletes ignore the size, because free does not need it.
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

// The sanitizers bring their own malloc; elsewhere the C allocator is counted too.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
// Forwarding to __libc_malloc instead of malloc keeps this function from calling itself.
extern "C" void* malloc(std::size_t size) {
    ++allocations;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    ++allocations;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
    // Every realloc call is counted, including one that shrinks a block.
    ++allocations;
    return __libc_realloc(block, size);
}
#endif
