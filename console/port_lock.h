// The UUCP lock of a serial port, as dial-out programs on POSIX systems take
// it: a file LCK..NAME (NAME: the device's last name) in the lock folder that
// holds the owner's process id as ten characters and a newline. A lock whose
// process is gone is stale and taken over. QD_LOCK_DIR names another folder
// than /var/lock (the tests take their own).
#pragma once

#include <string>
#include <sys/types.h>

class PortLock {
public:
    enum class Result { Taken, Busy, Failed };

    PortLock() = default;
    ~PortLock() { release(); }
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Busy: holder says who has it. Failed: error is the errno of the lock
    // folder or file.
    Result take(const char* device, pid_t& holder, int& error);
    void release();

    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool held_ = false;
};
