// Linked into a copy of the DOS program to show that the link refuses a
// program that wants the heap: these initialisers run at start, so they are
// kept, and neither malloc nor operator new exists in the DOS build.
#include <cstdlib>

void* fromMalloc = std::malloc(16);
int* fromNew = new int(1);
