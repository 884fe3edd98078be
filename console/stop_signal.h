// SIGINT and SIGTERM as a descriptor that becomes readable: a live run waits
// on it beside its input, and ends cleanly (the answer being read written as
// cut, the summary) instead of dying in the middle of a line.
#pragma once

class StopSignal {
public:
    // Catches both signals for as long as it lives; the dispositions before
    // come back after it.
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // Readable once a signal came, and from then on.
    int descriptor() const;
    bool stopped() const;
    // Which signal, 0 for none yet.
    static int signal_number();
};
