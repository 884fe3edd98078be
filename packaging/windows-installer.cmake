# The NSIS installer of the Windows build, made with makensis from Debian's
# nsis package: build/windows/packaging/qalimo-diagnostics-<version>-setup.exe.

# Finds and answers a message box of the program: for the setup's helper
# below and for the tests that drive the program's boxes.
add_library(qd_dialog_search STATIC ${CMAKE_CURRENT_LIST_DIR}/dialog_search.c)
target_include_directories(qd_dialog_search PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(qd_dialog_search PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)

# Answers the message box of #qdw.exe /RegServer and /UnregServer during a
# silent setup.
add_executable(run_switch WIN32 ${CMAKE_CURRENT_LIST_DIR}/run_switch.c)
set_target_properties(run_switch PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_link_libraries(run_switch PRIVATE qd_dialog_search)

# Adds the installation folder to the PATH and takes it off again.
add_executable(path_entry WIN32 ${CMAKE_CURRENT_LIST_DIR}/path_entry.c)
set_target_properties(path_entry PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_link_libraries(path_entry PRIVATE shell32)

# Deletes the uninstaller run in place once it has ended.
add_executable(remove_after_exit WIN32 ${CMAKE_CURRENT_LIST_DIR}/remove_after_exit.c)
set_target_properties(remove_after_exit PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_link_libraries(remove_after_exit PRIVATE shell32)

# Without makensis the programs are still built, only the installer is not.
find_program(QD_MAKENSIS makensis)
if(NOT QD_MAKENSIS)
  message(WARNING "makensis not found, so no installer is made: install the package nsis "
                  "(scripts/install-deps windows)")
  return()
endif()
find_program(QD_GROFF groff)
if(NOT QD_GROFF)
  message(WARNING "groff not found, so no installer is made (its guide is rendered from the manual "
                  "page): install the package groff-base (scripts/install-deps windows)")
  return()
endif()

set(QD_INSTALLER ${PROJECT_BINARY_DIR}/packaging/qalimo-diagnostics-${PROJECT_VERSION}-setup.exe)
set(QD_INSTALLER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/qalimo-diagnostics.nsi)
# The installer ships the programs without their debug information.  The
# staged names carry no '#', which Ninja cannot have in file names it tracks.
set(stage ${PROJECT_BINARY_DIR}/packaging/stage)

# The guide beside the programs, made from the desktop's resources and
# options and from the manual page of qd.
set(guide ${stage}/guide.txt)
set(guide_sources
    ${CMAKE_CURRENT_LIST_DIR}/guide.txt.in ${PROJECT_SOURCE_DIR}/desktop/qdw.rc
    ${PROJECT_SOURCE_DIR}/desktop/desktop_options.h ${PROJECT_BINARY_DIR}/console/qd.1)
add_custom_command(
    OUTPUT ${guide}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    COMMAND ${CMAKE_COMMAND}
            -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/guide.txt.in
            -DRESOURCES=${PROJECT_SOURCE_DIR}/desktop/qdw.rc
            -DOPTIONS_HEADER=${PROJECT_SOURCE_DIR}/desktop/desktop_options.h
            -DMAN_PAGE=${PROJECT_BINARY_DIR}/console/qd.1
            -DGROFF=${QD_GROFF}
            "-DPRODUCT=${QD_PRODUCT_NAME}"
            -DVERSION=${PROJECT_VERSION}
            -DOUTPUT=${guide}
            -P ${CMAKE_CURRENT_LIST_DIR}/make_guide.cmake
    DEPENDS ${guide_sources} ${CMAKE_CURRENT_LIST_DIR}/make_guide.cmake
    COMMENT "Writing the guide ${guide}"
    VERBATIM)

# The example logs: the installer ships, and the uninstaller removes, exactly
# these files, not whatever else the user puts into the folder.
file(GLOB examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.log)
set(examples_nsh "!macro INSTALL_EXAMPLES\n")
foreach(example IN LISTS examples)
  get_filename_component(name ${example} NAME)
  string(APPEND examples_nsh "  File \"/oname=$INSTDIR\\examples\\${name}\" \"${example}\"\n")
endforeach()
string(APPEND examples_nsh "!macroend\n!macro REMOVE_EXAMPLES\n")
foreach(example IN LISTS examples)
  get_filename_component(name ${example} NAME)
  string(APPEND examples_nsh "  Delete \"$INSTDIR\\examples\\${name}\"\n")
endforeach()
string(APPEND examples_nsh "!macroend\n")
set(examples_include ${PROJECT_BINARY_DIR}/packaging/examples.nsh)
file(CONFIGURE OUTPUT ${examples_include} CONTENT "${examples_nsh}" @ONLY)

# The web page (cmake/web_page.cmake), where a web build is there: in the
# folder web with a Start-menu shortcut of its own. Without one the macros
# are empty.
set(web_nsh "!macro INSTALL_WEB_PAGE\n")
set(web_staged)
if(QD_WEB_PAGE_FOUND)
  string(APPEND web_nsh "  SetOutPath \"$INSTDIR\\web\"\n")
  foreach(file ${QD_WEB_PAGE_FILES})
    string(APPEND web_nsh "  File \"/oname=$INSTDIR\\web\\${file}\" \"${stage}/web/${file}\"\n")
    list(APPEND web_staged ${stage}/web/${file})
  endforeach()
  string(APPEND web_nsh "  CreateShortCut \"\${WEB_SHORTCUT}\" \"$INSTDIR\\web\\index.html\"\n")
endif()
string(APPEND web_nsh "!macroend\n!macro REMOVE_WEB_PAGE\n")
if(QD_WEB_PAGE_FOUND)
  foreach(file ${QD_WEB_PAGE_FILES})
    string(APPEND web_nsh "  Delete \"$INSTDIR\\web\\${file}\"\n")
  endforeach()
  string(APPEND web_nsh "  RMDir \"$INSTDIR\\web\"\n  Delete \"\${WEB_SHORTCUT}\"\n")
endif()
string(APPEND web_nsh "!macroend\n")
set(web_include ${PROJECT_BINARY_DIR}/packaging/web_page.nsh)
file(CONFIGURE OUTPUT ${web_include} CONTENT "${web_nsh}" @ONLY)
if(NOT QD_WEB_PAGE_FOUND)
  file(REMOVE_RECURSE ${stage}/web)   # staged by an earlier configuration
else()
  add_custom_command(
      OUTPUT ${web_staged}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/web
      COMMAND ${CMAKE_COMMAND} -E copy ${QD_WEB_PAGE_PATHS} ${stage}/web/
      DEPENDS ${QD_WEB_PAGE_PATHS}
      COMMENT "Staging the web page"
      VERBATIM)
endif()

add_custom_command(
    OUTPUT ${QD_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    COMMAND ${CMAKE_STRIP} -o ${stage}/qdw.exe $<TARGET_FILE:qdw>
    COMMAND ${CMAKE_STRIP} -o ${stage}/qd.exe $<TARGET_FILE:qd>
    COMMAND ${CMAKE_STRIP} -o ${stage}/run_switch.exe $<TARGET_FILE:run_switch>
    COMMAND ${CMAKE_STRIP} -o ${stage}/path_entry.exe $<TARGET_FILE:path_entry>
    COMMAND ${CMAKE_STRIP} -o ${stage}/remove_after_exit.exe $<TARGET_FILE:remove_after_exit>
    COMMAND ${QD_MAKENSIS} -V2 -WX -NOCD
            -DVERSION=${PROJECT_VERSION}
            "-DPRODUCT=${QD_PRODUCT_NAME}"
            "-DCOPYRIGHT=${QD_COPYRIGHT}"
            -DQDW_EXE=${stage}/qdw.exe
            -DQD_EXE=${stage}/qd.exe
            -DRUN_SWITCH_EXE=${stage}/run_switch.exe
            -DPATH_ENTRY_EXE=${stage}/path_entry.exe
            -DREMOVE_AFTER_EXIT_EXE=${stage}/remove_after_exit.exe
            -DGUIDE=${guide}
            -DEXAMPLES_NSH=${examples_include}
            -DWEB_NSH=${web_include}
            -DOUTFILE=${QD_INSTALLER}
            ${QD_INSTALLER_SCRIPT}
    DEPENDS ${QD_INSTALLER_SCRIPT} ${guide} ${examples_include} ${examples} ${web_include} ${web_staged} qdw qd run_switch path_entry remove_after_exit
    COMMENT "Making the installer ${QD_INSTALLER}"
    VERBATIM)
add_custom_target(installer ALL DEPENDS ${QD_INSTALLER})
# For the installer tests.
set_target_properties(installer PROPERTIES QD_INSTALLER_FILE ${QD_INSTALLER} QD_STAGE_DIR ${stage})
