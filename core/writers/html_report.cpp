// The page is the head with the styles, a script element of JSON that holds
// a record per call (and one per input, naming it), then the scripts that
// draw it.
#include "html_report.h"

#include "findings_text.h"
#include "json_text.h"
#include "key_table.h"
#include "number_text.h"

namespace {

// Ends inside the open style element, which begin_page fills and PageBody closes. The content
// policy allows inline scripts and styles, which the page carries in itself, and refuses
// connections, so anything added to the page has to be embedded too.
constexpr std::string_view PageHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src blob: data:; connect-src 'none'">
<title>Qalimo Diagnostics: calls</title>
<link rel="icon" href="data:,">
<style>
)";

// Ends inside a script element of type application/json, which a browser keeps as data and does
// not run. What follows must be one JSON array: begin_page opens it and end_run closes it.
constexpr std::string_view PageBody = R"(</style>
</head>
<body class="html-report">
<header>
  <h1>Qalimo Diagnostics: calls</h1>
  <p id="status" role="status">This report needs JavaScript to show its calls.</p>
</header>
<main>
  <section aria-labelledby="summary-title">
    <h2 id="summary-title">Summary</h2>
    <p id="summary"></p>
    <p class="controls">
      <label for="by">Groups by</label>
      <select id="by"><option value="file">file</option><option value="line">line</option><option value="day">day</option><option value="cause">cause</option></select>
    </p>
    <div class="table-box"><table id="groups"><thead><tr></tr></thead><tbody></tbody></table></div>
  </section>
  <section aria-labelledby="filter-title">
    <h2 id="filter-title">Calls shown</h2>
    <p class="controls">
      <input type="checkbox" id="failed"><label for="failed">FAILED only</label>
      <label for="cause">Cause</label><select id="cause"><option value="">any</option></select>
      <label for="since">From</label><input type="date" id="since">
      <label for="until">to</label><input type="date" id="until">
      <label for="search">Text</label><input type="search" id="search">
    </p>
    <figure id="chart-box">
      <div id="chart"></div>
      <figcaption id="chart-caption">TX and RX data rates of the calls shown, in the table's order. Click a call to show its report.</figcaption>
      <ul id="causes" aria-label="Termination causes"></ul>
    </figure>
    <figure id="days-box">
      <div id="days"></div>
      <figcaption>Calls and failures per day, the median last TX rate as a line.</figcaption>
    </figure>
    <p id="downloads">
      <span>Download what is shown:</span>
      <a id="download-csv" class="button" download="calls.csv" href="#">CSV</a>
      <a id="download-json" class="button" download="calls.jsonl" href="#">JSON Lines</a>
    </p>
    <div class="table-box">
      <table id="table"><thead><tr></tr></thead><tbody></tbody></table>
    </div>
    <button type="button" id="more" hidden>Show more calls</button>
  </section>
  <section id="report" aria-labelledby="report-title" hidden>
    <h2 id="report-title">Report</h2>
    <pre id="report-text" tabindex="0" aria-label="Report text"></pre>
  </section>
</main>
<script type="application/json" id="qd-data">
)";

void append_number(std::string& out, std::uint64_t n)
{
    NumberRoom room;
    out += number_text(n, room);
}

// A JSON string inside the script element: every '<' written \u003c, so
// that no text of a log ends the element or changes how it is read.
void append_script_string(std::string& out, std::string_view text)
{
    const std::size_t from = out.size();
    append_json_string(out, text);
    for (std::size_t at = out.find('<', from); at != std::string::npos; at = out.find('<', at))
        out.replace(at, 1, "\\u003c");
}

void append_rate(std::string& out, const CallPair& pair)
{
    // The number goes out bare, so that the page gets a JSON number, or null where the call has no
    // such rate.
    const std::string_view number = pair_number(pair, Slot::First);
    out += number.empty() ? std::string_view("null") : number;
}

} // namespace

void HtmlReportWriter::begin_page()
{
    // Both begin_input and end_run call this, so the head is written once, and a run without any
    // input still becomes a whole page.
    if (begun_)
        return;
    begun_ = true;
    out_.bytes(PageHead);
    out_.bytes(html_assets().style);
    out_.bytes(PageBody);
    // The first record: the columns of the call table and the labels of the
    // report's rows, with their width.
    std::string head = "[{\"columns\":[";
    for (const CallColumnFormat& c : CallColumns) {
        // Compares addresses to find the first column, which takes no comma before it.
        if (&c != &CallColumns[0])
            head += ',';
        head += "{\"title\":";
        append_script_string(head, c.title);
        head += ",\"width\":";
        append_number(head, c.width);
        head += c.rightAligned ? ",\"right\":true}" : "}";
    }
    // Tells the page whether the call records carry "w" and "n", which end_report writes under the
    // same flag.
    head += "],\"why\":";
    head += findings_ ? "true" : "false";
    head += ",\"labelWidth\":";
    append_number(head, label_width());
    head += ",\"labels\":[";
    // Every row of the key table gets an entry, an empty one where it has no label, so that the
    // row number written by row() is also the place of its label in this list.
    for (std::size_t row = 0; row < KeyRowCount; ++row) {
        if (row != 0)
            head += ',';
        append_script_string(head, KeyTable[row].label ? KeyTable[row].label : "");
    }
    // This record has no comma before it. Each later record brings its own in front, so the array
    // is well formed however many follow.
    head += "]}\n";
    out_.bytes(head);
}

void HtmlReportWriter::begin_input(std::string_view file)
{
    // Must come before the input's record, which is only valid inside the array that the page's
    // head opens.
    begin_page();
    input_ = file;
    record_ = ",{\"file\":";
    // An input without a name is shown as "-".
    append_script_string(record_, file.empty() ? std::string_view("-") : file);
    record_ += "}\n";
    out_.bytes(record_);
    ++files_;
}

void HtmlReportWriter::begin_report(const ReportHead& head)
{
    builder_.begin(head);
    found_.begin_report();
    // Both hold finished JSON for one report only; what is left from the last one would end up in
    // the next call's record.
    rows_.clear();
    messages_.clear();
}

void HtmlReportWriter::message(LinePieces text, std::uint64_t)
{
    builder_.message(text);
    // The pieces are joined before they are escaped, so a message is one string in the array, not
    // one for each piece.
    std::string line;
    for (std::string_view piece : text)
        line += piece;
    // An empty text tells that this is the first message: even a message without any text leaves
    // its two quotes here, so the next one gets its comma.
    messages_ += messages_.empty() ? "" : ",";
    append_script_string(messages_, line);
}

void HtmlReportWriter::row(const ReportRow& r, const DecodeSlots& slots)
{
    builder_.row(r);
    if (findings_)
        found_.row(slots);
    // Each row becomes a pair of row number and value. Row 5 with the values 33600 and 31200 and a
    // spacer of one blank gives [5,"33600 / 31200"].
    rows_ += rows_.empty() ? "[" : ",[";
    append_number(rows_, r.row);
    rows_ += ',';
    std::string value(r.first);
    if (r.twoValues)
        value.append(r.spacer).append("/").append(r.spacer).append(r.second);
    append_script_string(rows_, value);
    rows_ += ']';
}

// A call: {"c": the table's cells, "tx"/"rx": the last rates, "t": the ISO
// time, "d": the day, "f": failed, "k": the cause, "w": the Why cell, "r":
// the rows, "m": the messages, "n": the findings, "h": the head line}.
void HtmlReportWriter::end_report(const ReportHead& head)
{
    const CallRow& call = builder_.end(head);
    std::string& out = record_;
    // Assigning, not appending, drops the record before it; the string is a member and is used
    // again for each call.
    out = ",{\"c\":[";
    // One room serves all the cells, since each cell is copied into the record before the next is
    // asked for.
    CallCellText room;
    for (const CallColumnFormat& c : CallColumns) {
        if (&c != &CallColumns[0])
            out += ',';
        append_script_string(out, call_cell(call, c.column, room));
    }
    out += "],\"tx\":";
    append_rate(out, call.txRate);
    out += ",\"rx\":";
    append_rate(out, call.rxRate);
    char text[CallTimeTextSize];
    const std::string_view time = iso_time(call.time, text);
    // A call without a time has no "t" at all, unlike the rates, which are null when missing. A
    // reader of the records has to allow for both.
    if (!time.empty()) {
        out += ",\"t\":";
        append_script_string(out, time);
    }
    // Written for an abnormal end only; a missing "f" means that the call did not fail.
    if (call_end(call) == CallEnd::Abnormal)
        out += ",\"f\":1";
    const std::string_view cause = call_cause_text(call);
    if (!cause.empty()) {
        out += ",\"k\":";
        append_script_string(out, cause);
    }
    if (findings_) {
        out += ",\"w\":";
        append_script_string(out, findings_cell(found_.findings()));
        out += ",\"n\":[";
        bool first = true;
        for (const Finding& f : found_.findings()) {
            out += first ? "" : ",";
            first = false;
            std::string line = "Finding (";
            // The same form as the lines of write_finding_lines, so a change of wording there has
            // to be made here too.
            line.append(weight_name(f.weight)).append("): ").append(f.text_view());
            append_script_string(out, line);
        }
        out += ']';
    }
    out += ",\"h\":";
    std::string headLine = "Report ";
    append_number(headLine, head.number);
    headLine += " at line ";
    append_number(headLine, head.line);
    if (!head.ok)
        headLine += " (no OK)";
    if (!head.context.empty())
        headLine.append(": ").append(head.contextCut ? "..." : "").append(head.context);
    append_script_string(out, headLine);
    out += ",\"r\":[";
    // The rows and messages were escaped as they came in and go in as they are; escaping them
    // again would spoil their quotes and backslashes.
    out += rows_;
    out += "],\"m\":[";
    out += messages_;
    out += "]}\n";
    out_.bytes(out);
}

void HtmlReportWriter::end_input(std::uint64_t) { input_.clear(); }

void HtmlReportWriter::end_run()
{
    // Needed for a run that had no input: the closing lines below would otherwise close elements
    // that were never opened.
    begin_page();
    // The browser runs each script as it reaches it. The data element is complete by then, and the
    // chart's code has run before the report's script.
    out_.bytes("]\n</script>\n<script>\n");
    out_.bytes(html_assets().chart);
    out_.bytes("\n</script>\n<script>\n");
    out_.bytes(html_assets().script);
    out_.bytes("\n</script>\n</body>\n</html>\n");
    // A further run with this writer begins a new page, head and all.
    begun_ = false;
}
