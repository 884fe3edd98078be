// One log followed under its name: read to its end, then waited on. A log
// that is truncated is read again from its start; one renamed away and made
// anew (rotation) is read to its end and then followed under the name; one
// that does not exist yet is waited for. Each of those starts a new
// generation: a decode of its own, with lines counted from 1. The rules are
// followed_log.cpp's; each system has its own file for the file calls and
// the wait.
#pragma once

#include "file_blocks.h"
#include "view_buffer.h"

#include <cstdint>
#include <functional>
#include <string>

class StopSignal;

class FollowedLog final : public FileBlocks {
public:
    // The following ends with stop. poll: wait by looking every second
    // instead of through the system's notices of changes.
    FollowedLog(std::string name, const StopSignal& stop, bool poll);
    ~FollowedLog();
    FollowedLog(const FollowedLog&) = delete;
    FollowedLog& operator=(const FollowedLog&) = delete;

    // Waits until the next generation can be read; false when the following
    // ended first. An open that fails for another reason than a missing file,
    // and a name that leads to no regular file, is told to say once (why),
    // and waited on like a missing file.
    bool open_next(const std::function<void(const char*)>& say);

    // The views of the current generation; empty (the end) once it has been
    // read and the log was truncated or replaced, or the following ended.
    std::string_view advance(std::size_t used, std::size_t want) override;
    int error() const override { return 0; }

    const std::string& name() const { return name_; }
    bool stopped() const;

private:
    enum class Change { None, Truncated, Replaced };
    // Which file a name leads to.
    struct Identity {
        std::uint64_t volume = 0;
        std::uint64_t file = 0;
        bool operator==(const Identity&) const = default;
    };
    // What opening the name gave: 0, an error number, or NotRegular.
    static constexpr int NotRegular = -1;

    Change change() const;

    // The system's part.
    void start_watching();
    void stop_watching();
    void wait();
    int open_file();                        // sets file_ and identity_ on success
    void close_file();
    bool rewind_file();
    std::int64_t read_file(char* to, std::size_t size);   // < 0: failed
    std::int64_t file_size() const;         // < 0: unknown
    bool name_identity(Identity& identity) const;
    static const char* error_text(int error);
    static bool missing(int error);

    std::string name_;
    const StopSignal& stop_;
    bool poll_;
    int notify_ = -1;         // Linux: inotify, watching the log's folder
    int watch_ = -1;
    std::intptr_t file_ = -1; // the descriptor or handle of the file read; -1: none
    Identity identity_;
    std::int64_t position_ = 0;
    Change pending_ = Change::None;
    int said_ = 0;            // what opening gave that was already told
    bool drained_ = false;    // read once more after a replacement was seen
    ViewBuffer buffer_;
};
