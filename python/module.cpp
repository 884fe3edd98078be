// The decoder as the Python module qalimo. Each call decodes into its own
// writer and output with the GIL released, so that Python threads decode at
// once; the results are what qd writes for the same input: JSON objects as
// `qd -all -json [-why]` gives them, the text as qd's default report.
#include "banner.h"
#include "log_input.h"
#include "prefix_options.h"
#include "product_facts.h"
#include "report_formats.h"
#include "reports.h"
#include "string_output.h"

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace {

// A text as qd would read it. bytes (and other bytes-like objects) are taken
// as they are. A str is what a Python program read from a file or will write
// to one: UTF-8, the encoding of Linux files and pipes, with the lone
// surrogates of errors="surrogateescape" back to the bytes they stand for,
// so that a log read that way is decoded from its own bytes.
py::bytes input_bytes(py::handle data, const char* what)
{
    if (PyBytes_Check(data.ptr()))
        return py::reinterpret_borrow<py::bytes>(data);
    PyObject* bytes = nullptr;
    if (PyUnicode_Check(data.ptr()))
        bytes = PyUnicode_AsEncodedString(data.ptr(), "utf-8", "surrogateescape");
    else if (PyObject_CheckBuffer(data.ptr()))
        bytes = PyBytes_FromObject(data.ptr());
    else
        throw py::type_error(std::string(what) + " must be bytes or str, not " +
                             std::string(py::str(py::type::handle_of(data).attr("__name__"))));
    if (!bytes)
        throw py::error_already_set();
    return py::reinterpret_steal<py::bytes>(bytes);
}

std::string_view view_of(const py::bytes& bytes)
{
    return {PyBytes_AS_STRING(bytes.ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr()))};
}

// qd's text output as a str, decoded as input_bytes encodes: its
// .encode("utf-8", "surrogateescape") gives qd's bytes.
py::str output_text(std::string_view text)
{
    PyObject* str = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
    if (!str)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(str);
}

// The JSON Lines of a run, one dict per line. The writer's text is UTF-8.
py::list objects_of(std::string_view lines)
{
    const py::object loads = py::module_::import("json").attr("loads");
    py::list objects;
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        if (end != 0)
            objects.append(loads(py::str(lines.data(), end)));
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    return objects;
}

// An OSError of the class Python gives its errno (FileNotFoundError ...)
// with that errno, whose text is qd's message alone.
[[noreturn]] void raise_problem(const LogProblem& problem)
{
    const py::handle base = PyExc_OSError;
    const py::object typed = problem.error != 0 ? base(problem.error, problem.message) : base(problem.message);
    const py::handle type = reinterpret_cast<PyObject*>(Py_TYPE(typed.ptr()));
    const py::object error = type(problem.message);
    if (problem.error != 0)
        error.attr("errno") = problem.error;
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

py::list decode(py::handle data, bool every, bool why)
{
    const py::bytes bytes = input_bytes(data, "data");
    const std::string_view text = view_of(bytes);
    StringOutput out;
    {
        py::gil_scoped_release unlocked;
        const auto writer = make_report_writer(ReportFormat::Json, out, {.every = every, .findings = why});
        decode_text_reports(every ? Reading::EveryReport : Reading::FirstReport, text, *writer);
        writer->end_run();
    }
    return objects_of(out.text());
}

// Paths as the system takes them: str, bytes or os.PathLike, one or a list.
std::vector<std::string> path_names(py::handle paths)
{
    const py::object fsencode = py::module_::import("os").attr("fsencode");
    const py::object pathLike = py::module_::import("os").attr("PathLike");
    std::vector<py::object> items;
    if (py::isinstance<py::str>(paths) || py::isinstance<py::bytes>(paths) || py::isinstance(paths, pathLike))
        items.push_back(py::reinterpret_borrow<py::object>(paths));
    else if (py::isinstance<py::iterable>(paths))
        for (py::handle item : paths)
            items.push_back(py::reinterpret_borrow<py::object>(item));
    else
        throw py::type_error("paths must be a path or an iterable of paths, not " +
                             std::string(py::str(py::type::handle_of(paths).attr("__name__"))));
    std::vector<std::string> names;
    for (const py::object& item : items) {
        std::string name(view_of(fsencode(item)));
        if (name.find('\0') != std::string::npos)
            throw py::value_error("embedded null byte in path");
        names.push_back(std::move(name));
    }
    return names;
}

py::list read_logs(py::handle paths, bool why)
{
    const std::vector<std::string> names = path_names(paths);
    StringOutput out;
    LogProblem problem;
    {
        py::gil_scoped_release unlocked;
        const auto writer = make_report_writer(ReportFormat::Json, out, {.every = true, .findings = why});
        for (const std::string& name : names) {
            problem = decode_log_file(name, *writer);
            if (!problem.message.empty())
                break;
        }
        writer->end_run();
    }
    if (!problem.message.empty())
        raise_problem(problem);
    return objects_of(out.text());
}

py::str report_text(py::handle data, py::handle prefix)
{
    const py::bytes bytes = input_bytes(data, "data");
    const std::string_view text = view_of(bytes);
    // The prefix as qd's -prefix TEXT makes it from its argument.
    std::string prefixText;
    if (!prefix.is_none()) {
        prefixText = view_of(input_bytes(prefix, "prefix"));
        if (prefixText.find('\0') != std::string::npos)
            throw py::value_error("embedded null byte in prefix");
    }
    std::vector<char> prefixRoom(prefixText.size() + 2);
    std::string_view linePrefix;
    if (!prefix.is_none())
        make_prefix_text(prefixText.c_str(), prefixRoom, linePrefix);
    StringOutput out(linePrefix);
    {
        py::gil_scoped_release unlocked;
        write_banner(out);
        const auto writer = make_report_writer(ReportFormat::Text, out, {});
        decode_text_reports(Reading::FirstReport, text, *writer);
        writer->end_run();
    }
    return output_text(out.text());
}

} // namespace

PYBIND11_MODULE(qalimo, module)
{
    module.doc() = "The modem's diagnostics answers in logs, decoded as qd decodes them.";
    module.attr("__version__") = QD_VERSION_TEXT;
    module.def("decode", &decode, py::arg("data"), py::arg("every") = true, py::arg("why") = false,
               "The reports of a log's text (bytes, or str as UTF-8) as `qd -all -json [-why]` writes\n"
               "them, one dict each; every=False: the first report alone, as `qd -json` gives it.");
    module.def("read_logs", &read_logs, py::arg("paths"), py::arg("why") = false,
               "Every report of the log files named (gzip-compressed or not) as `qd -all -json [-why]\n"
               "FILE...` writes them, one dict each with its \"file\". A file that cannot be read raises\n"
               "OSError with qd's message.");
    module.def("report_text", &report_text, py::arg("data"), py::arg("prefix") = py::none(),
               "qd's default report of a log's text: the banner and the first report; with a prefix,\n"
               "as `qd -prefix TEXT` writes it, TEXT and a blank before each line.");
}
