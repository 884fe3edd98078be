// The rules of a followed log, like tail -F: a generation is read to its
// end, then the log is looked at whenever the wait ends.
#include "followed_log.h"

#include "stop_signal.h"

FollowedLog::FollowedLog(std::string name, const StopSignal& stop, bool poll)
    : name_(std::move(name)), stop_(stop), poll_(poll)
{
    start_watching();
}

FollowedLog::~FollowedLog()
{
    close_file();
    stop_watching();
}

bool FollowedLog::stopped() const { return stop_.stopped(); }

bool FollowedLog::open_next(const std::function<void(const char*)>& say)
{
    buffer_.clear();
    drained_ = false;
    const Change pending = pending_;
    pending_ = Change::None;
    if (pending == Change::Truncated && file_ != -1) {
        position_ = 0;
        return rewind_file();
    }
    close_file();
    for (;;) {
        const int got = open_file();
        if (got == 0) {
            position_ = 0;
            said_ = 0;
            return true;
        }
        // Said once; the log may still become readable.
        if (!missing(got) && got != said_) {
            said_ = got;
            say(got == NotRegular ? "it is not a regular file" : error_text(got));
        }
        if (stopped())
            return false;
        wait();
    }
}

// Truncated: shorter than what was read of it. Replaced: its name leads to
// another file now. A name that leads nowhere (renamed away, not made anew
// yet) leaves the old file followed, as its writer may still be at it.
FollowedLog::Change FollowedLog::change() const
{
    const std::int64_t size = file_size();
    if (size >= 0 && size < position_)
        return Change::Truncated;
    Identity now;
    if (name_identity(now) && !(now == identity_))
        return Change::Replaced;
    return Change::None;
}

std::string_view FollowedLog::advance(std::size_t used, std::size_t want)
{
    for (std::size_t left = buffer_.use(used); left < want && file_ != -1; left = buffer_.use(0)) {
        std::size_t size = 0;
        char* to = buffer_.room(size);
        const std::int64_t got = read_file(to, size);
        if (got > 0) {
            buffer_.added(static_cast<std::size_t>(got));
            position_ += got;
            drained_ = false;
            continue;
        }
        // At the end of what the log holds now.
        if (stopped())
            break;
        const Change now = got < 0 ? Change::Replaced : change();
        if (now == Change::Truncated || (now == Change::Replaced && drained_)) {
            pending_ = now;
            break;
        }
        if (now == Change::Replaced) {
            drained_ = true;   // what its writer put there before it moved on
            continue;
        }
        wait();
    }
    return buffer_.view();
}
