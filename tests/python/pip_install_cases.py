"""The module as a user installs it: `pip install --no-build-isolation` of
python/ into a virtual environment that sees Debian's packages (setuptools,
wheel, pybind11), offline, then imported there and compared with qd.

QD_PIP_TREE is the folder (under the build tree) for the environment and the
build's objects; QD, QD_SOURCE and QD_PRODUCT_FACTS as for module_cases.
"""

import json
import os
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

SOURCE = Path(os.environ["QD_SOURCE"])
TREE = Path(os.environ["QD_PIP_TREE"])
QD = os.environ["QD"]
sys.path.insert(0, str(SOURCE / "tests"))
from product_facts import read_product_facts  # noqa: E402

# Run in the environment: the module's file, version and one decode.
PROBE = """
import json, sys, qalimo
print(json.dumps({"file": qalimo.__file__, "version": qalimo.__version__,
                  "objects": qalimo.decode(open(sys.argv[1], "rb").read())}))
"""


class PipInstall(unittest.TestCase):
    def test_install_import_decode(self):
        shutil.rmtree(TREE, ignore_errors=True)
        venv = TREE / "venv"
        subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv], check=True)
        python = venv / "bin" / "python"
        environment = dict(os.environ, QALIMO_BUILD_BASE=str(TREE / "build"), PIP_DISABLE_PIP_VERSION_CHECK="1")
        environment.pop("PYTHONPATH", None)
        subprocess.run([python, "-m", "pip", "install", "--no-index", "--no-build-isolation", SOURCE / "python"],
                       check=True, env=environment)

        log = SOURCE / "examples" / "calls.log"
        probe = subprocess.run([python, "-c", PROBE, log], check=True, capture_output=True, cwd=TREE,
                               env=environment)
        found = json.loads(probe.stdout)
        qd = subprocess.run([QD, "-all", "-json"], input=log.read_bytes(), capture_output=True, check=True)
        expected = [json.loads(line) for line in qd.stdout.decode("utf-8").splitlines()]

        self.assertTrue(Path(found["file"]).is_relative_to(venv), found["file"])
        version = read_product_facts(os.environ["QD_PRODUCT_FACTS"])["QD_VERSION_TEXT"]
        self.assertEqual(found["version"], version)
        self.assertTrue(expected)
        self.assertEqual(found["objects"], expected)


if __name__ == "__main__":
    unittest.main()
