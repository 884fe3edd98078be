# The web page in the packages: shipped when a web build (cmake --preset web,
# cmake --build --preset web) is there when the native or Windows build is
# configured; without one the packages are made as before, without the page.
include(${PROJECT_SOURCE_DIR}/web/page_files.cmake)
set(QD_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/build/web CACHE PATH "The web build's page, shipped by the packages when it is there")
set(QD_WEB_PAGE_FOUND ON)
foreach(file ${QD_WEB_PAGE_FILES})
  if(NOT EXISTS ${QD_WEB_PAGE_DIR}/${file})
    set(QD_WEB_PAGE_FOUND OFF)
  endif()
endforeach()
list(TRANSFORM QD_WEB_PAGE_FILES PREPEND ${QD_WEB_PAGE_DIR}/ OUTPUT_VARIABLE QD_WEB_PAGE_PATHS)

# The manual page's entry for it (console/qd.1.in), a comment without it.
if(QD_WEB_PAGE_FOUND)
  message(STATUS "The packages ship the web page from ${QD_WEB_PAGE_DIR}")
  set(QD_MAN_WEB_PAGE [=[.TP
.I /usr/share/qalimo\-diagnostics/web/index.html
A web page that decodes logs in the browser, opened from the file
(a drop, the file dialog or pasted text; gzip logs too): the call table of
.B "qd \-calls"
with a chart of the data rates, each report as
.B "qd \-all"
writes it, the first as
.B qd
does, and the reports to save as text, JSON Lines or CSV.
The log stays in the browser: the page makes no request.]=])
else()
  message(STATUS "No web build in ${QD_WEB_PAGE_DIR}: the packages ship no web page")
  set(QD_MAN_WEB_PAGE [=[.\" (this build ships no web page)]=])
endif()
