"""The product facts the build generated (product_facts.h), for the test scripts."""

import re
from pathlib import Path


def read_product_facts(header):
    """The string macros of the header, by name: QD_VERSION_TEXT, QD_COPYRIGHT ..."""
    text = Path(header).read_text(encoding="latin-1")
    return dict(re.findall(r'^#define (QD_\w+) "([^"]*)"$', text, re.MULTILINE))
