# The files of the web page, all in one folder: the page's own and the
# worker's script, which holds the core in WebAssembly.
set(QD_WEB_SOURCE_FILES index.html style.css page.js chart.js report.js)
set(QD_WEB_PAGE_FILES ${QD_WEB_SOURCE_FILES} qd-worker.js)
