// Entry points (process entry, window procedures, COM members) never let a
// failed allocation end the process: they give their documented failure.
#pragma once

#include <new>

// work(), or failure() when an allocation in it failed.
template <typename Work, typename Failure>
auto unless_out_of_memory(Work&& work, Failure&& failure) noexcept -> decltype(work())
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return failure();
    }
}
