#!/usr/bin/env python3
"""Writes the property lists that another writer (Python's plistlib) made, for the reader tests.

Run it in this folder; the tests compare what they read with the same values written in C++.
"""
import datetime
import plistlib

VALUE = {
    "dates": [
        datetime.datetime(1904, 1, 1, 0, 0, 0),
        datetime.datetime(2100, 12, 31, 23, 59, 59),
        datetime.datetime(2001, 1, 1, 0, 0, 0),
    ],
    "integers": [0, 1, 255, 256, 65535, 65536, 2**32, -1, -(2**63), 2**63 - 1],
    "unsigned": 2**64 - 1,
    "reals": [0.1, -2.5, 1e300],
    "strings": ["plain ascii that is longer than fifteen", "Grüße", "日本語", "😀 smile", ""],
    "data": bytes(range(60)),
    "nested": {
        "array": [[1, [2, [3]]], {"deep": {"deeper": True}}],
        "empty dict": {},
        "empty array": [],
    },
    "flags": [True, False],
    "repeated": ["same", "same", "same"],
    # Enough distinct objects for two-byte references and offsets.
    "many": list(range(300)),
}

ARCHIVE = {
    "$top": {"root": plistlib.UID(1)},
    "$objects": ["$null", "x"],
    "big": plistlib.UID(70000),
}

with open("python-plistlib.bplist", "wb") as f:
    plistlib.dump(VALUE, f, fmt=plistlib.FMT_BINARY)
with open("python-plistlib.xml", "wb") as f:
    plistlib.dump(VALUE, f, fmt=plistlib.FMT_XML)
with open("python-keyed-archive.bplist", "wb") as f:
    plistlib.dump(ARCHIVE, f, fmt=plistlib.FMT_BINARY)
