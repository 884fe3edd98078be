# Writes OUT, a C++ source whose html_assets() holds the texts of STYLE,
# CHART and SCRIPT (the styles, the chart's script, the report's script) as
# they are, for the HTML report that carries them.
set(texts "")
foreach(file ${STYLE} ${CHART} ${SCRIPT})
  file(READ ${file} text)
  string(FIND "${text}" ")qdasset\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the end of the literal it is put in")
  endif()
  string(APPEND texts "    R\"qdasset(${text})qdasset\",\n")
endforeach()
file(WRITE ${OUT} "// Made from the web page's files by cmake/embed_text.cmake.
#include \"html_report.h\"

const HtmlAssets& html_assets()
{
    static const HtmlAssets assets{
${texts}    };
    return assets;
}
")
