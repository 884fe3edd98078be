// The writers have virtual destructors, and with them deleting destructors
// that name operator delete. Nothing in this program is ever on the heap:
// operator new is not linked, so anything that allocates still fails the
// link, and a deleting destructor is never called.
#include <cstddef>

void operator delete(void*) noexcept { __builtin_trap(); }
void operator delete(void*, std::size_t) noexcept { __builtin_trap(); }
