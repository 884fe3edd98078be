// The console program's command line on the system it was built for: room
// for the line prefix, and the files an argument names. Each system has its
// own source file for these.
#pragma once

#include <span>

// The longest argument the system can pass, plus the space after it. Static
// storage, so it costs no stack and no heap.
std::span<char> prefix_storage();

class NamedFiles {
public:
    virtual void file(const char* name) = 0;
    // An argument with wildcards that matched no file.
    virtual void no_match(const char* pattern) = 0;

protected:
    ~NamedFiles() = default;
};

// Hands each file that a file-name argument names to files.file(). Where the
// shell expands wildcards that is the argument itself; where programs expand
// them (Windows), the files that match its last part, by name, or no_match().
void expand_file_name(const char* argument, NamedFiles& files);
