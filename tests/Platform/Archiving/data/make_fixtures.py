#!/usr/bin/env python3
"""Writes keyed archives by hand with Python's plistlib, for the reader tests.

Run it in this folder. The root is an array of three index sets and a dictionary:
{1, 3-5, 300-399} (several ranges, as base-128 range data), {7-9} (one range) and {} (none).
"""
import plistlib

UID = plistlib.UID


def varint(n):
    out = bytearray()
    while True:
        low = n & 0x7F
        n >>= 7
        out.append(low | 0x80 if n else low)
        if not n:
            return bytes(out)


RANGES = [(1, 1), (3, 3), (300, 100)]
RANGE_DATA = b"".join(varint(a) + varint(b) for a, b in RANGES)

OBJECTS = [
    "$null",
    {"$class": UID(2), "NS.objects": [UID(3), UID(5), UID(6), UID(7)]},           # 1
    {"$classname": "NSMutableArray", "$classes": ["NSMutableArray", "NSArray", "NSObject"]},
    {"$class": UID(4), "NSRangeCount": len(RANGES), "NSRangeData": RANGE_DATA},   # 3
    {"$classname": "NSMutableIndexSet", "$classes": ["NSMutableIndexSet", "NSIndexSet", "NSObject"]},
    {"$class": UID(9), "NSRangeCount": 1, "NSLocation": 7, "NSLength": 3},        # 5
    {"$class": UID(9), "NSRangeCount": 0},                                        # 6
    {"$class": UID(10), "NS.keys": [UID(8)], "NS.objects": [UID(11)]},            # 7
    "name",                                                                       # 8
    {"$classname": "NSIndexSet", "$classes": ["NSIndexSet", "NSObject"]},         # 9
    {"$classname": "NSDictionary", "$classes": ["NSDictionary", "NSObject"]},     # 10
    42,                                                                           # 11
]

ARCHIVE = {
    "$archiver": "NSKeyedArchiver",
    "$version": 100000,
    "$top": {"root": UID(1)},
    "$objects": OBJECTS,
}

with open("python-index-sets.bplist", "wb") as f:
    plistlib.dump(ARCHIVE, f, fmt=plistlib.FMT_BINARY)
