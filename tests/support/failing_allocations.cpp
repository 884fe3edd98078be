/*
 * Replaces the program's global operator new and delete with malloc and free, plus a per-thread
 * countdown that a FailingAllocation object arms and its destructor disarms.
 */
#include "failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long allocationsLeft = -1;   // -1: none fails
thread_local bool failed = false;

} // namespace

FailingAllocation::FailingAllocation(long skip)
{
    failed = false;
    allocationsLeft = skip;
}

FailingAllocation::~FailingAllocation() { allocationsLeft = -1; }

bool FailingAllocation::happened() const { return failed; }

void* operator new(std::size_t size)
{
    // The countdown moves on to -1 when it fires, so just one allocation fails: with skip 2 the
    // third throws and the fourth succeeds.
    if (allocationsLeft >= 0 && allocationsLeft-- == 0) {
        failed = true;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
