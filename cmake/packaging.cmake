# Install rules and packages: a Debian package of qd from the native build,
# an NSIS installer of #qdw.exe and qd.exe from the Windows build.

set(QD_PACKAGE_NAME qalimo-diagnostics)
set(QD_PACKAGE_MAINTAINER "Qalimo Diagnostics <packages@qalimo.example>"
    CACHE STRING "Maintainer field of the Debian package")

if(WIN32)
  include(${PROJECT_SOURCE_DIR}/packaging/windows-installer.cmake)
  return()
endif()

include(GNUInstallDirs)

# Debian ships manual pages compressed; -n keeps the name and time stamp out
# of the gzip header so that two builds give the same package.
set(QD_MAN_PAGE_GZ ${PROJECT_BINARY_DIR}/packaging/qd.1.gz)
add_custom_command(
    OUTPUT ${QD_MAN_PAGE_GZ}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/console/qd.1 > ${QD_MAN_PAGE_GZ}
    DEPENDS ${PROJECT_BINARY_DIR}/console/qd.1
    COMMENT "Compressing the manual page qd(1)"
    VERBATIM)
add_custom_target(qd_man_page ALL DEPENDS ${QD_MAN_PAGE_GZ})

set(QD_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${QD_PACKAGE_NAME})
install(TARGETS qd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QD_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${QD_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${QD_DOC_DIR}/examples
        FILES_MATCHING PATTERN "*.log")
if(QD_WEB_PAGE_FOUND)
  install(FILES ${QD_WEB_PAGE_PATHS} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/${QD_PACKAGE_NAME}/web)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QD_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${QD_PRODUCT_NAME})
set(CPACK_PACKAGE_CONTACT ${QD_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decoder of modem diagnostics reports")
# CPack indents every line by one space, as the control file wants.
set(CPACK_PACKAGE_DESCRIPTION
"qd finds the answer a data/fax modem gives to its diagnostics command
in any text (a terminal log with or without time stamps, a pipe) and
turns every hexadecimal key=value pair into a labelled line of a
plain-text report: call set-up result, modulation, signal and noise
levels, echo, symbol and data rates, retrains, error control and
compression, character and frame counts, and the cause of the hang-up.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QD_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies come from dpkg-shlibdeps on the installed program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
