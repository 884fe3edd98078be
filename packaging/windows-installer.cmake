# The NSIS installer of the Windows build, made with makensis from Debian's
# nsis package: build/windows/packaging/qalimo-diagnostics-<version>-setup.exe.

# Answers the message box of #qdw.exe /RegServer and /UnregServer during a
# silent setup.
add_executable(run_switch WIN32 ${CMAKE_CURRENT_LIST_DIR}/run_switch.c)
set_target_properties(run_switch PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_link_libraries(run_switch PRIVATE qd_dialog_search)

# Without makensis the programs are still built, only the installer is not.
find_program(QD_MAKENSIS makensis)
if(NOT QD_MAKENSIS)
  message(WARNING "makensis not found, so no installer is made: install the package nsis "
                  "(scripts/install-deps windows)")
  return()
endif()

set(QD_INSTALLER ${PROJECT_BINARY_DIR}/packaging/qalimo-diagnostics-${PROJECT_VERSION}-setup.exe)
set(QD_INSTALLER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/qalimo-diagnostics.nsi)
# The installer ships the programs without their debug information.  The
# staged names carry no '#', which Ninja cannot have in file names it tracks.
set(stage ${PROJECT_BINARY_DIR}/packaging/stage)
add_custom_command(
    OUTPUT ${QD_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    COMMAND ${CMAKE_STRIP} -o ${stage}/qdw.exe $<TARGET_FILE:qdw>
    COMMAND ${CMAKE_STRIP} -o ${stage}/qd.exe $<TARGET_FILE:qd>
    COMMAND ${CMAKE_STRIP} -o ${stage}/run_switch.exe $<TARGET_FILE:run_switch>
    COMMAND ${QD_MAKENSIS} -V2 -WX -NOCD
            -DVERSION=${PROJECT_VERSION}
            "-DPRODUCT=${QD_PRODUCT_NAME}"
            "-DCOPYRIGHT=${QD_COPYRIGHT}"
            -DQDW_EXE=${stage}/qdw.exe
            -DQD_EXE=${stage}/qd.exe
            -DRUN_SWITCH_EXE=${stage}/run_switch.exe
            -DOUTFILE=${QD_INSTALLER}
            ${QD_INSTALLER_SCRIPT}
    DEPENDS ${QD_INSTALLER_SCRIPT} qdw qd run_switch
    COMMENT "Making the installer ${QD_INSTALLER}"
    VERBATIM)
add_custom_target(installer ALL DEPENDS ${QD_INSTALLER})
# For the installer tests.
set_target_properties(installer PROPERTIES QD_INSTALLER_FILE ${QD_INSTALLER} QD_STAGE_DIR ${stage})
