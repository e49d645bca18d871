# Read by the end-to-end scripts: the window states the program kept at quit.
import plistlib


def _states(value, keys):
    # Window states travel as serialized property lists inside the window records.
    if isinstance(value, dict):
        if any(key in value for key in keys):
            yield value
        for item in value.values():
            yield from _states(item, keys)
    elif isinstance(value, list):
        for item in value:
            yield from _states(item, keys)
    elif isinstance(value, bytes):
        try:
            yield from _states(plistlib.loads(value), keys)
        except Exception:
            pass


def kept_states(path, *keys):
    """The window states in the restoration file at path that hold any of the keys."""
    with open(path, "rb") as handle:
        return list(_states(plistlib.load(handle), keys))
