// The end of a live run asked for from outside: SIGINT or SIGTERM, Ctrl-C or
// Ctrl-Break on Windows. A live run waits for it beside its input and ends
// cleanly (the answer being read written as cut, the summary) instead of
// dying in the middle of a line. Each system has its own source file.
#pragma once

class StopSignal {
public:
    // Catches the stop for as long as it lives; what was there before comes
    // back after it.
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    bool stopped() const;
    // Sleeps up to ms, less when the stop comes; true once stopped.
    bool sleep(unsigned ms) const;
    // POSIX systems: a descriptor readable once the stop came, for waits on
    // other descriptors beside it.
    int descriptor() const;
};
