// Decodes on several threads at once, each with its own writer, output and
// prefix, in every format and reading: each result must be the one the same
// decode gives alone. Nothing of one decode may reach another.
#include "decoder.h"
#include "report_buffer.h"
#include "report_formats.h"
#include "reports.h"
#include "string_output.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A log of many calls, different for each number: time stamps, noise, answers
// with and without OK, split over several marker lines.
std::string generated_log(unsigned number)
{
    std::string log;
    unsigned x = number * 2654435761u + 1;
    auto next = [&x] { return x = x * 1103515245u + 12345u; };
    for (int call = 0; call < 200; ++call) {
        const unsigned r = next();
        log += "21.12.2026 1" + std::to_string(r % 10) + ":20:1" + std::to_string(call % 10) + ".10 - Recv: ATDT555\r\n";
        log += "RING noise " + std::to_string(next() % 1000) + "\r\n";
        log += "DIAG <2A4D3263 0=10 1=" + std::to_string(r % 8) + " 20=C 21=C 22=C80 23=BB8 34=" +
               std::to_string(6000 + r % 2000) + " 35=7080>\r\n";
        log += "DIAG <2A4D3263 32=" + std::to_string(r % 3) + " 33=1 60=" + (r % 2 ? "3C" : "51") +
               (r % 7 == 0 ? " 77=1" : "") + ">\r\n";
        if (r % 5 != 0)
            log += "OK\r\n";
    }
    return log;
}

std::string example(const char* name)
{
    std::ifstream in(std::string(QD_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Job {
    std::string log;
    ReportFormat format;
    WriterChoice choice;
    std::string prefix;
    bool defaultDecode;   // the default decode of a whole text, banner and all
};

std::string run(const Job& job)
{
    if (job.defaultDecode) {
        ReportBuffer buffer;
        ReportBufferOutput out(buffer, job.prefix);
        std::string text = job.log;
        DecodeSource source{.text = text.data()};
        decode_diagnostics(InputMode::WholeText, source, out);
        return std::string(buffer.text, buffer.length);
    }
    StringOutput out(format_row(job.format).textLines ? std::string_view(job.prefix) : std::string_view());
    const auto writer = make_report_writer(job.format, out, job.choice);
    const Reading reading =
        job.choice.every || format_row(job.format).everyReport ? Reading::EveryReport : Reading::FirstReport;
    decode_text_reports(reading, job.log, *writer, "log-" + job.prefix);
    writer->end_run();
    return out.take();
}

TEST(ConcurrentDecode, EightThreadsGiveWhatEachDecodeGivesAlone)
{
    std::vector<Job> jobs;
    const std::array<std::string, 3> examples = {example("calls.log"), example("v34-timestamped.log"),
                                                 example("bad-pairs.log")};
    for (unsigned i = 0; i < 8; ++i) {
        const ReportFormatRow& format = ReportFormats[i % ReportFormats.size()];
        jobs.push_back({i < 3 ? examples[i] + generated_log(i) : generated_log(i), format.format,
                        {.every = i % 3 != 0, .findings = i % 2 == 0}, "p" + std::to_string(i), i == 7});
    }
    std::vector<std::string> alone;
    for (const Job& job : jobs) {
        alone.push_back(run(job));
        ASSERT_GT(alone.back().size(), 300u);   // each decode did find its reports
    }

    constexpr int Rounds = 20;
    std::vector<std::vector<std::string>> together(jobs.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < Rounds; ++round)
                together[i].push_back(run(jobs[i]));
        });
    for (std::thread& t : threads)
        t.join();
    for (std::size_t i = 0; i < jobs.size(); ++i)
        for (int round = 0; round < Rounds; ++round)
            ASSERT_EQ(together[i][static_cast<std::size_t>(round)], alone[i]) << "job " << i << ", round " << round;
}

} // namespace
