// The modem's answer to a command, gathered as its bytes come: lines end at
// CR, LF or CR LF; the command's echo and blank lines are left out; the
// answer ends at a line OK or ERROR.
#pragma once

#include <string>
#include <string_view>

class ModemAnswer {
public:
    enum class End { NotYet, Ok, Error };

    explicit ModemAnswer(std::string_view command) : command_(command) {}

    // Takes the bytes that came; returns how the answer stands after them.
    End take(std::string_view bytes);

    // The lines kept, each ended by LF, the closing OK included.
    const std::string& text() const { return text_; }
    // A line of the answer held a report marker.
    bool has_report() const { return report_; }
    // Anything but blanks came.
    bool heard() const { return heard_; }

private:
    void end_line();

    std::string_view command_;
    std::string line_;
    std::string text_;
    End end_ = End::NotYet;
    bool report_ = false;
    bool heard_ = false;
};
