# The page in headless Chromium against the native qd (the native preset's).
set(QD_NATIVE_QD ${PROJECT_SOURCE_DIR}/build/native/bin/qd CACHE FILEPATH "The native qd the page is compared with")
find_program(QD_NODE node REQUIRED)
set(web_node ${PROJECT_BINARY_DIR}/node)
set(web_work ${PROJECT_BINARY_DIR}/test-work)
set(web_test ${CMAKE_CURRENT_SOURCE_DIR}/test)

add_test(NAME web_npm_packages COMMAND ${web_test}/npm-install ${web_node})
set_tests_properties(web_npm_packages PROPERTIES FIXTURES_SETUP web_npm)

add_test(NAME web_page COMMAND ${QD_NODE} ${web_test}/page_test.js
    --page ${QD_WEB_DIR} --qd ${QD_NATIVE_QD} --examples ${PROJECT_SOURCE_DIR}/examples --work ${web_work}/page)
add_test(NAME web_large_log COMMAND ${QD_NODE} ${web_test}/large_test.js
    --page ${QD_WEB_DIR} --qd ${QD_NATIVE_QD} --genlog ${PROJECT_SOURCE_DIR}/bench/genlog.py --work ${web_work}/large)
# A log of many calls: the table built a slice at a time, input between the
# slices, another log shown meanwhile, a call beyond the rows built selected.
add_test(NAME web_table_rows COMMAND ${QD_NODE} ${web_test}/rows_test.js
    --page ${QD_WEB_DIR} --qd ${QD_NATIVE_QD} --genlog ${PROJECT_SOURCE_DIR}/bench/genlog.py --work ${web_work}/rows)
# Every log loaded as one set: its table against qd -calls over the same
# files, sorting, a filter, the downloads, the findings, a phone's width.
add_test(NAME web_page_set COMMAND ${QD_NODE} ${web_test}/page_set_test.js
    --page ${QD_WEB_DIR} --qd ${QD_NATIVE_QD} --examples ${PROJECT_SOURCE_DIR}/examples --work ${web_work}/set)
set_tests_properties(web_page web_large_log web_table_rows web_page_set PROPERTIES
    FIXTURES_REQUIRED web_npm ENVIRONMENT NODE_PATH=${web_node}/node_modules TIMEOUT 900)

# qd --html opened from a file in Chromium: its table against qd -calls, the
# sorting, filters, downloads, and a log of 100 000 calls.
add_test(NAME web_html_report COMMAND ${QD_NODE} ${web_test}/html_report_test.js
    --qd ${QD_NATIVE_QD} --examples ${PROJECT_SOURCE_DIR}/examples --work ${web_work}/html)
set_tests_properties(web_html_report PROPERTIES
    FIXTURES_REQUIRED web_npm ENVIRONMENT NODE_PATH=${web_node}/node_modules TIMEOUT 900)

# A short run of the benchmark on the trees just built, so that it cannot
# break unseen; its figures are not checked, its comparisons with qd are.
add_test(NAME web_bench_short COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-bench --no-build
    --size 2 --reports 40 --runs 1 --page-size 2 --block-calls 300 --work ${web_work}/bench)
set_tests_properties(web_bench_short PROPERTIES FIXTURES_REQUIRED web_npm TIMEOUT 600)
