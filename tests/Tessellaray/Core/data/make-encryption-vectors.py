#!/usr/bin/env python3
"""Writes encryption-vectors.json: the stored forms TLData and TLSecurity must read, made
here with zlib, hashlib and the cryptography package rather than with the program's own code.

Run from this folder: python3 make-encryption-vectors.py
"""
import hashlib
import json
import struct
import zlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives import padding


def cbc(key, iv, plain, pad):
    if pad:
        padder = padding.PKCS7(128).padder()
        plain = padder.update(plain) + padder.finalize()
    enc = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return enc.update(plain) + enc.finalize()


def gzip_stream(data):
    compressor = zlib.compressobj(-1, zlib.DEFLATED, 31, 8, zlib.Z_DEFAULT_STRATEGY)
    return compressor.compress(data) + compressor.flush()


def hexed(cases):
    return [{k: v.hex() if isinstance(v, bytes) else v for k, v in case.items()} for case in cases]


password = "correct horse battery staple ✓"
password_bytes = password.encode("utf-8")
zero_iv = bytes(16)
# 40 bytes: only the first 32 are the key.
long_key = bytes(range(40))
plains = [b"", b"fifteen bytes!!", b"sixteen bytes!!!", b"a print setting that spans blocks\x00\x01\x02"]

key_form = [{"plain": p, "cipher": cbc(long_key[:32], zero_iv, p, True)} for p in plains]
password_key = hashlib.sha256(password_bytes).digest()
password_form = [{"plain": p, "cipher": cbc(password_key, zero_iv, p, True)} for p in plains]

legacy_key = hashlib.sha1(password_bytes).digest()[:16]
legacy_iv = bytes.fromhex("f0e1d2c3b4a5968778695a4b3c2d1e0f")
legacy = []
for payload, length, size in [
    (b"hello", 5, 32),                       # the length 5 in the last four bytes
    (b"whole plaintext", 0xFFFFFFFF, 32),    # a length beyond the plaintext: all of it
    (b"x" * 40, 40, 48),                     # payload, zero fill, length
]:
    plain = payload.ljust(size - 4, b"\x00") + struct.pack(">I", length)
    expected = plain[: min(length, len(plain))]
    legacy.append({"expected": expected, "cipher": legacy_iv + cbc(legacy_key, legacy_iv, plain, False)})

# The program's own forms, with fixed nonces and salts so the file stays the same.
nonce = bytes.fromhex("00112233445566778899aabb")
salt = bytes.fromhex("0f1e2d3c4b5a69788796a5b4c3d2e1f0")
rounds = 1000
secret = b"the program's own authenticated form"

key_header = b"TLEK\x01"
new_key_form = key_header + nonce + AESGCM(long_key[:32]).encrypt(nonce, secret, key_header)

password_header = b"TLEP\x01" + struct.pack(">I", rounds) + salt
derived = hashlib.pbkdf2_hmac("sha256", password_bytes, salt, rounds, 32)
new_password_form = password_header + nonce + AESGCM(derived).encrypt(nonce, secret, password_header)

new_verifier = b"TLEV\x01" + struct.pack(">I", rounds) + salt + derived

# A valid older key-form ciphertext that happens to start with the magic and version of the
# new key form: readers must refuse it rather than try the older form after the tag fails.
first_block = key_header + bytes(range(11))
last_plain = b"fifteen bytes.." + b"\x01"
ecb = Cipher(algorithms.AES(long_key[:32]), modes.ECB()).encryptor()
second_block = ecb.update(bytes(a ^ b for a, b in zip(last_plain, first_block))) + ecb.finalize()
older_form_with_magic = first_block + second_block

vectors = {
    "password": password,
    "gzip": {"plain": (b"Tessellaray print settings " * 20).hex(),
             "stream": gzip_stream(b"Tessellaray print settings " * 20).hex()},
    "key": long_key.hex(),
    "keyForm": hexed(key_form),
    "passwordForm": hexed(password_form),
    "legacyForm": hexed(legacy),
    "olderVerifier": hashlib.sha256(password_key).hexdigest(),
    "secret": secret.hex(),
    "newKeyForm": new_key_form.hex(),
    "newPasswordForm": new_password_form.hex(),
    "newVerifier": new_verifier.hex(),
    "olderFormWithMagic": older_form_with_magic.hex(),
}

with open("encryption-vectors.json", "w", encoding="utf-8") as out:
    json.dump(vectors, out, indent=1, ensure_ascii=False)
    out.write("\n")
