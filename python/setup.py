"""The module qalimo from the decoder's sources in the folders beside this
one. The version and the product facts come from the project's CMakeLists.txt
through the same template CMake fills in, so that they are stated once."""

import os
import platform
import re
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


def cmake_values():
    """The variables product_facts.h.in takes, as CMake sets them."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    version = re.search(r"^project\(\w+ VERSION ([0-9.]+)", text, re.M).group(1)
    values = dict(re.findall(r'^set\((QD_\w+) "([^"]*)"\)', text, re.M))
    values["PROJECT_VERSION"] = version
    for name, number in zip(("MAJOR", "MINOR", "PATCH", "TWEAK"), version.split(".")):
        values["PROJECT_VERSION_" + name] = number
    return values


VALUES = cmake_values()

# A few compilers at once (QALIMO_BUILD_JOBS, 0: one per processor).
ParallelCompile("QALIMO_BUILD_JOBS", default=4).install()

# QALIMO_BUILD_BASE: the folder for the objects and metadata instead of
# build/ here (the tests build under their own build tree).
BUILD_BASE = os.environ.get("QALIMO_BUILD_BASE")
OPTIONS = {"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}} if BUILD_BASE else {}


class BuildWithFacts(build_ext):
    """Writes product_facts.h into the build's own folder before compiling."""

    def build_extensions(self):
        template = (ROOT / "cmake" / "product_facts.h.in").read_text(encoding="utf-8")
        generated = Path(self.build_temp) / "generated"
        generated.mkdir(parents=True, exist_ok=True)
        (generated / "product_facts.h").write_text(
            re.sub(r"@(\w+)@", lambda m: VALUES[m.group(1)], template), encoding="utf-8")
        # The HTML report's copy of the web page's files, as
        # cmake/embed_text.cmake writes it.
        texts = "".join('    R"qdasset(%s)qdasset",\n' % (ROOT / "web" / name).read_text(encoding="utf-8")
                        for name in ("style.css", "chart.js", "report.js"))
        assets = generated / "html_assets.cpp"
        assets.write_text('#include "html_report.h"\n\nconst HtmlAssets& html_assets()\n{\n'
                          "    static const HtmlAssets assets{\n%s    };\n    return assets;\n}\n" % texts,
                          encoding="utf-8")
        for extension in self.extensions:
            extension.include_dirs.insert(0, str(generated))
            extension.sources.append(str(assets))
        super().build_extensions()


def sources():
    # The whole core, which is the same on every system; the pieces of the
    # front-end and console folders that open and inflate log files.
    core = sorted(str(path) for path in (ROOT / "core").glob("*/*.cpp"))
    pieces = [
        "frontend/log_file.cpp", "frontend/platform_files_posix.cpp",
        "frontend/prefix_options.cpp", "frontend/switch_characters_posix.cpp",
        "console/gzip_blocks.cpp", "console/compressed_input_posix.cpp", "console/file_time_posix.cpp",
    ]
    return [str(HERE / "module.cpp"), str(HERE / "log_input.cpp")] + core + [str(ROOT / p) for p in pieces]


include_dirs = [str(path) for path in sorted((ROOT / "core").glob("*/")) if path.is_dir()]
include_dirs += [str(ROOT / "frontend"), str(ROOT / "console")]

setup(
    version=VALUES["PROJECT_VERSION"],
    ext_modules=[
        Pybind11Extension(
            "qalimo",
            sources(),
            include_dirs=include_dirs,
            # The banner names the platform as CMake's CMAKE_SYSTEM_NAME does.
            define_macros=[("QD_BUILD_TAG", '"%s"' % platform.system())],
            libraries=["z"],
            cxx_std=20,
        )
    ],
    cmdclass={"build_ext": BuildWithFacts},
    options=OPTIONS,
)
