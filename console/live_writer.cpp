/*
 * Sends each event to the inner writer first and calls hand_on() after it, so that the event's
 * text is there to be flushed. out_ is flushed before stdout, which would otherwise miss that
 * text.
 */
#include "live_writer.h"

#include <cstdio>
#include <cstdlib>

void LiveWriter::begin_run()
{
    inner().begin_run();
    hand_on();
}

void LiveWriter::begin_input(std::string_view file)
{
    inner().begin_input(file);
    hand_on();
}

void LiveWriter::end_report(const ReportHead& head)
{
    inner().end_report(head);
    hand_on();
}

void LiveWriter::end_input(std::uint64_t reports)
{
    inner().end_input(reports);
    hand_on();
}

void LiveWriter::end_run()
{
    inner().end_run();
    hand_on();
}

void LiveWriter::hand_on()
{
    if (!out_.live())
        return;
    out_.flush();
    if (std::fflush(stdout) != 0)
        std::exit(1);   // as for any failed write of the output
}
