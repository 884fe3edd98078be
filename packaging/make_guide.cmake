# Writes the plain-text guide installed beside the Windows programs, with
# CR LF line ends.  Its facts come from where the programs take them: the
# desktop's usage line from its options header, its menu commands and their
# help texts from its resource script, everything about qd.exe and the
# report items from the manual page (rendered by groff).
#
#   cmake -DTEMPLATE=... -DRESOURCES=qdw.rc -DOPTIONS_HEADER=desktop_options.h
#         -DMAN_PAGE=qd.1 -DGROFF=groff -DPRODUCT=... -DVERSION=...
#         -DOUTPUT=... -P make_guide.cmake

foreach(var TEMPLATE RESOURCES OPTIONS_HEADER MAN_PAGE GROFF PRODUCT VERSION OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_guide.cmake: ${var} is not set")
  endif()
endforeach()

file(READ ${OPTIONS_HEADER} header)
if(NOT header MATCHES "\"(Usage: #qdw [^\"]*)\"")
  message(FATAL_ERROR "no usage line in ${OPTIONS_HEADER}")
endif()
set(DESKTOP_USAGE "${CMAKE_MATCH_1}")

# Menu items (popup, label, shortcut, id) and the string table's help texts.
file(STRINGS ${RESOURCES} lines)
set(in_menu FALSE)
set(in_strings FALSE)
set(items "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[A-Z_]+ MENU$")
    set(in_menu TRUE)
  elseif(line MATCHES "^STRINGTABLE")
    set(in_strings TRUE)
  elseif(line MATCHES "^END$")
    set(in_menu FALSE)
    set(in_strings FALSE)
  elseif(in_menu AND line MATCHES "POPUP \"([^\"]*)\"")
    string(REPLACE "&" "" popup "${CMAKE_MATCH_1}")
  elseif(in_menu AND line MATCHES "MENUITEM \"([^\"\\\\]*)(\\\\t([^\"]*))?\", *([A-Z_]+)")
    string(REPLACE "&" "" label "${CMAKE_MATCH_1}")
    set(entry "${popup} > ${label}")
    if(CMAKE_MATCH_3)
      string(APPEND entry " (${CMAKE_MATCH_3})")
    endif()
    set(entry_${CMAKE_MATCH_4} "${entry}")
    list(APPEND items ${CMAKE_MATCH_4})
  elseif(in_strings AND line MATCHES "^ *([A-Z_]+) \"([^\"]*)\"")
    set(help_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()
if(NOT items)
  message(FATAL_ERROR "no menu items in ${RESOURCES}")
endif()
set(DESKTOP_MENU "")
foreach(id IN LISTS items)
  if(NOT DEFINED help_${id})
    message(FATAL_ERROR "menu item ${id} has no help text in ${RESOURCES}")
  endif()
  set(entry "    ${entry_${id}}")
  string(LENGTH "${entry}" width)
  while(width LESS 40)
    string(APPEND entry " ")
    math(EXPR width "${width} + 1")
  endwhile()
  string(APPEND DESKTOP_MENU "${entry}${help_${id}}\n")
endforeach()
string(REGEX REPLACE "\n$" "" DESKTOP_MENU "${DESKTOP_MENU}")

# The manual page from its description to its exit statuses; its examples
# and files name the Linux paths.  Left-aligned and unhyphenated, so that
# quoted texts such as the marker keep their blanks.
get_filename_component(out_dir ${OUTPUT} DIRECTORY)
set(preamble ${out_dir}/guide-preamble.roff)
file(WRITE ${preamble} ".ad l\n")
execute_process(
  COMMAND ${GROFF} -man -Tascii -rLL=76n -rHY=0 -P-cbou ${preamble} ${MAN_PAGE}
  OUTPUT_VARIABLE manual
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on ${MAN_PAGE}")
endif()
string(FIND "${manual}" "\nDESCRIPTION\n" from)
string(FIND "${manual}" "\nEXAMPLES\n" to)
if(from LESS 0 OR to LESS from)
  message(FATAL_ERROR "the manual page lacks DESCRIPTION or EXAMPLES")
endif()
math(EXPR from "${from} + 1")
math(EXPR length "${to} - ${from}")
string(SUBSTRING "${manual}" ${from} ${length} QD_MANUAL)
string(REGEX REPLACE "\n+$" "" QD_MANUAL "${QD_MANUAL}")

string(LENGTH "${PRODUCT} ${VERSION} for Windows" width)
string(REPEAT "=" ${width} PRODUCT_RULE)
file(READ ${TEMPLATE} template)
string(CONFIGURE "${template}" guide @ONLY)
string(REPLACE "\n" "\r\n" guide "${guide}")
file(WRITE ${OUTPUT} "${guide}")
