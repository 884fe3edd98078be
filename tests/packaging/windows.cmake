# Tests of the Windows installer and its helper, run under the Wine rig.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_executable(box_program WIN32 box_program.c)
set_target_properties(box_program PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)

add_test(NAME run_switch_cases
         COMMAND ${QD_RIG_RUN} $<TARGET_FILE:Python3::Interpreter> ${CMAKE_CURRENT_SOURCE_DIR}/run_switch_cases.py
                 --wine ${QD_WINE_EXECUTABLE}
                 --run-switch $<TARGET_FILE:run_switch> --box-program $<TARGET_FILE:box_program>)
qd_tests_need_rig(run_switch_cases)

# On a key of its own under HKEY_CURRENT_USER, not on the prefix's PATH.
add_test(NAME path_entry_cases
         COMMAND ${QD_RIG_RUN} $<TARGET_FILE:Python3::Interpreter> ${CMAKE_CURRENT_SOURCE_DIR}/path_entry_cases.py
                 --wine ${QD_WINE_EXECUTABLE} --path-entry $<TARGET_FILE:path_entry>)
qd_tests_need_rig(path_entry_cases)

if(NOT TARGET installer)
  return()   # no makensis, no installer to test
endif()

# Its own Wine prefix (made on the first run, then reused): installing
# changes Program Files and HKEY_CLASSES_ROOT, which the server's tests use
# at the same time in the rig's prefix.
add_test(NAME installer_cases
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/installer_cases.sh
                 ${PROJECT_SOURCE_DIR} $<TARGET_PROPERTY:installer,QD_INSTALLER_FILE>
                 $<TARGET_PROPERTY:installer,QD_STAGE_DIR>
                 ${CMAKE_CURRENT_BINARY_DIR}/installer-rig ${PROJECT_VERSION}
                 $<TARGET_FILE:qdw_driver>)
set_tests_properties(installer_cases PROPERTIES TIMEOUT 720)
