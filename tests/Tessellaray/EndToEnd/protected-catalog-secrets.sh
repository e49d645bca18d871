#!/usr/bin/env bash
# A protected catalog keeps its secrets: open one whose item has distinctive words in its name,
# note and keyword and a distinctive picture, filter it by one of the words as a user would,
# close it and quit. Then nothing the program wrote outside the catalog's own store may hold the
# words or a picture: no file under the home, data, config, state, cache or runtime folders
# (read plain, inflated when gzipped, and decoded when a property list), no user extended
# attribute there or on the catalog, no preference, and no recent item (whose store's key lies
# beside it, so it is read as anyone could).
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" protected-catalog-secrets.sh <program> <e2e-secrets-probe>
set -euo pipefail
program=$1
probe=$2
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
export QT_FORCE_STDERR_LOGGING=1

password=open-sesame-42
documents=$home/Documents
catalog=$documents/Vault.brsr
picture=$documents/quillwort.png
mkdir -p "$documents"
gone() { ! kill -0 "$pid" 2>/dev/null; }

step "make a protected catalog of a distinctive picture, named, noted and keyworded"
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240 -frames:v 1 "$picture"
QT_QPA_PLATFORM=offscreen "$probe" make "$catalog" "$picture" "$password" zymurgist || fail "the catalog was not made"

step "open it, give the password and filter it by one of its words"
"$program" "$catalog" >"$home/program.log" 2>&1 &
pid=$!
panel=$(await_window '^Password$' 60) || fail "no password panel appeared"
xdotool windowfocus --sync "$panel" 2>/dev/null || true
xdotool type --delay 20 "$password"
press "$panel" Return
wait_for 60 window_shows '^Vault' || fail "the catalog's window did not appear"
sleep 1
window=$(await_window '^Vault' 10) || fail "no window matching ^Vault showed"
# Edit > Find… goes to the search field.
press "$window" ctrl+f
xdotool type --delay 20 zymurg
sleep 2

step "close it and quit"
press "$window" ctrl+w
wait_for 20 window_shows '^Tessellaray$' || fail "closing the catalog did not bring the main-menu window"
sleep 1
press "$(find_window '^Tessellaray$')" ctrl+q 2>/dev/null || true
wait_for 60 gone || fail "the program did not quit"
pid=

step "the recent item names the catalog and holds nothing of its contents"
recent=$(QT_QPA_PLATFORM=offscreen "$probe" recent) || fail "the recent items could not be read"
echo "$recent"
# (Named as the file manager names it: the extension may be hidden.)
echo "$recent" | grep -Eq '^Vault(\.brsr)?'$'\t' || fail "the catalog is not among the recent items: $recent"
leaks=()
while IFS=$'\t' read -r name thumbnail count state; do
  case "$name" in Vault | Vault.brsr) ;; *) continue ;; esac
  [ "$thumbnail" = 0 ] || leaks+=("its recent item keeps a picture of $thumbnail bytes")
  [ "$count" = 0 ] || leaks+=("its recent item keeps its item count $count")
  case "$state" in *zymurg* | *quillwort*) leaks+=("its recent item's state holds: $state") ;; esac
done <<<"$recent"

step "no file, attribute or preference outside the store holds its words or a picture"
mapfile -t found < <(python3 - "$home" "$catalog" "$picture" <<'PY'
import gzip, os, plistlib, stat, sys, zlib

home, catalog, picture = sys.argv[1:4]
words = [b"zymurg", b"quillwort"]
# Picture data: a file or value that starts as a picture does, or that holds a JPEG's or a
# PNG's header anywhere (in a database's pages, say). The program's own generic icons live in
# its resources, never in these folders.
signatures = [b"\xff\xd8\xff", b"\x89PNG\r\n\x1a\n", b"GIF8", b"II*\x00", b"MM\x00*", b"RIFF"]
embedded = [b"JFIF\x00", b"Exif\x00\x00", b"\x89PNG\r\n\x1a\n"]

def variants(data, depth=0):
    """The data, and what it holds when inflated or decoded as a property list."""
    yield data
    if depth > 3:
        return
    for inflate in (gzip.decompress, lambda d: zlib.decompress(d), lambda d: zlib.decompress(d, -15)):
        try:
            yield from variants(inflate(data), depth + 1)
            break
        except Exception:
            pass
    if data.startswith(b"bplist") or data.lstrip().startswith(b"<?xml"):
        try:
            yield from variants(repr(plistlib.loads(data)).encode(), depth + 1)
        except Exception:
            pass
        try:
            for value in walk(plistlib.loads(data)):
                yield from variants(value, depth + 1)
        except Exception:
            pass

def walk(value):
    if isinstance(value, (bytes, bytearray)):
        yield bytes(value)
    elif isinstance(value, str):
        yield value.encode()
    elif isinstance(value, dict):
        for item in value.values():
            yield from walk(item)
    elif isinstance(value, (list, tuple)):
        for item in value:
            yield from walk(item)

def check(where, data, pictures=True):
    for variant in variants(data):
        lower = variant.lower()
        for word in words:
            if word in lower:
                print(f"{where} holds \"{word.decode()}\"")
                return
        if pictures and (any(variant.startswith(s) for s in signatures) or any(e in variant for e in embedded)):
            print(f"{where} holds a picture")
            return

def attributes(path):
    try:
        names = os.listxattr(path, follow_symlinks=False)
    except OSError:
        return
    for name in names:
        if name.startswith("user."):
            yield name, os.getxattr(path, name, follow_symlinks=False)

for folder, _, files in os.walk(home):
    for name in files:
        path = os.path.join(folder, name)
        # Only regular files: the runtime folder holds sockets.
        if not stat.S_ISREG(os.lstat(path).st_mode):
            continue
        for attribute, value in attributes(path):
            check(f"{path}'s attribute {attribute}", value)
        # The catalog's store and the picture itself are the secrets; the program's log and
        # the screenshot are the test's own.
        if path in (catalog, picture) or name in ("program.log", "filtered.png", "openbox.log"):
            continue
        with open(path, "rb") as file:
            check(path, file.read())
PY
)
leaks+=("${found[@]}")
if [ "${#leaks[@]}" -gt 0 ]; then
  printf '%s\n' "${leaks[@]}" >&2
  fail "the protected catalog's secrets were written outside it"
fi
echo "protected-catalog-secrets: ok"
