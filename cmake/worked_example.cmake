# The worked example of the report format (examples/worked-example.txt and
# the report rows it gives, examples/worked-example.report) as a header for
# the C++ tests: WorkedExampleAnswer and WorkedExampleRows with LF line ends,
# WorkedExampleAnswerCrLf as a Windows log holds the answer.
set(_example_dir ${PROJECT_SOURCE_DIR}/examples)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${_example_dir}/worked-example.txt ${_example_dir}/worked-example.report)

function(_qd_c_string file out)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  set(${out} "\"${escaped}\"" PARENT_SCOPE)
  string(REPLACE "\\x0a" "\\x0d\\x0a" crlf "${escaped}")
  set(${out}_CRLF "\"${crlf}\"" PARENT_SCOPE)
endfunction()

_qd_c_string(${_example_dir}/worked-example.txt QD_WORKED_EXAMPLE_ANSWER)
_qd_c_string(${_example_dir}/worked-example.report QD_WORKED_EXAMPLE_ROWS)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/worked_example.h CONTENT
"// Made by CMake from examples/worked-example.txt and .report.
#pragma once
#include <string_view>
inline constexpr std::string_view WorkedExampleAnswer = ${QD_WORKED_EXAMPLE_ANSWER};
inline constexpr std::string_view WorkedExampleAnswerCrLf = ${QD_WORKED_EXAMPLE_ANSWER_CRLF};
inline constexpr std::string_view WorkedExampleRows = ${QD_WORKED_EXAMPLE_ROWS};
" @ONLY)
add_library(qd_worked_example INTERFACE)
target_include_directories(qd_worked_example INTERFACE ${PROJECT_BINARY_DIR}/generated)
