#!/usr/bin/env python3
"""Model fingerprints for ask_index_test.cpp: SipHash-1-3 with both keys zero over the texts
(UTF-8 then 0xFF) and counts (8 bytes, little-endian) that identify a model."""
import struct

M = (1 << 64) - 1


def rotl(x, b):
    return ((x << b) | (x >> (64 - b))) & M


def siphash13(data, k0=0, k1=0):
    v0, v1 = 0x736F6D6570736575 ^ k0, 0x646F72616E646F6D ^ k1
    v2, v3 = 0x6C7967656E657261 ^ k0, 0x7465646279746573 ^ k1

    def sip_round():
        nonlocal v0, v1, v2, v3
        v0 = (v0 + v1) & M; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32)
        v2 = (v2 + v3) & M; v3 = rotl(v3, 16); v3 ^= v2
        v0 = (v0 + v3) & M; v3 = rotl(v3, 21); v3 ^= v0
        v2 = (v2 + v1) & M; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32)

    n = len(data)
    end = n - n % 8
    for i in range(0, end, 8):
        m = struct.unpack("<Q", data[i:i + 8])[0]
        v3 ^= m; sip_round(); v0 ^= m
    b = (n & 0xFF) << 56
    for i, c in enumerate(data[end:]):
        b |= c << (8 * i)
    v3 ^= b; sip_round(); v0 ^= b
    v2 ^= 0xFF
    for _ in range(3):
        sip_round()
    return v0 ^ v1 ^ v2 ^ v3


def text(s):
    return s.encode() + b"\xff"


def count(n):
    return struct.pack("<Q", n)


# An empty model, and the test fixture with two forms (ask_fixture.h).
print("empty model", hex(siphash13(text("") + text("") + count(0))))
print("fixture", hex(siphash13(
    text("fixture") + text("1") + count(2) + text("ohms_law")
    + text("elx_555_astable") + text("555 timer astable: frequency and duty cycle") + count(1) + count(3)
    + text("elx_gain") + text("Amplifier gain in decibels") + count(0) + count(2))))
