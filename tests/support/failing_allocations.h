// Allocations made to fail on purpose: this program's operator new fails the
// chosen allocation of the thread that asks for it.
#pragma once

// While it lives, the allocation after `skip` more on this thread throws
// std::bad_alloc (skip 0: the next one). Other threads allocate as usual.
class FailingAllocation {
public:
    explicit FailingAllocation(long skip);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // True once the chosen allocation was reached and failed.
    bool happened() const;
};
