// One log followed under its name: read to its end, then waited on. A log
// that is truncated is read again from its start; one renamed away and made
// anew (rotation) is read to its end and then followed under the name; one
// that does not exist yet is waited for. Each of those starts a new
// generation: a decode of its own, with lines counted from 1.
#pragma once

#include "file_blocks.h"
#include "view_buffer.h"

#include <functional>
#include <string>
#include <sys/types.h>

class FollowedLog final : public FileBlocks {
public:
    // stopFd becomes readable when the following ends. poll: wait by
    // looking every second instead of through inotify.
    FollowedLog(std::string name, int stopFd, bool poll);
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
    Change change() const;
    void wait();
    void watch();

    std::string name_;
    int stopFd_;
    bool poll_;
    int notify_ = -1;    // inotify, watching the log's folder
    int watch_ = -1;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    off_t position_ = 0;
    Change pending_ = Change::None;
    int said_ = 0;           // the errno of an open already told; -1: not a regular file
    bool drained_ = false;   // read once more after a replacement was seen
    ViewBuffer buffer_;
};
