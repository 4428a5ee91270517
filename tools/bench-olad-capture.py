#!/usr/bin/env python3
"""Reads a capture of ArtDmx datagrams (pcap, Ethernet, nanosecond or microsecond
stamps) and prints the most datagrams within any 0.2 ms, and how each frame (a run
of universes from universe 0 up) spread: the first frame's, the frame at the middle
and the narrowest. A captured segmented send (one super-packet of equal datagrams)
counts as its datagrams, all at its stamp.
  usage: bench-olad-capture.py FILE.pcap [PERIOD_MS=30]"""
import struct
import sys


def datagrams(path):
    with open(path, 'rb') as f:
        head = f.read(24)
        magic = struct.unpack('<I', head[:4])[0]
        scale = 1 if magic == 0xa1b23c4d else 1000
        while True:
            rec = f.read(16)
            if len(rec) < 16:
                return
            sec, frac, incl, orig = struct.unpack('<IIII', rec)
            data = f.read(incl)
            t = sec * 1_000_000_000 + frac * scale
            if len(data) < 14 + 20 + 8 or data[12:14] != b'\x08\x00':
                continue
            ihl = (data[14] & 0x0F) * 4
            payload = data[14 + ihl + 8:]
            if len(payload) < 18 or not payload.startswith(b'Art-Net\x00') or payload[9] != 0x50:
                continue
            size = 18 + (payload[16] << 8 | payload[17])
            total = orig - 14 - ihl - 8
            for k in range(max(1, total // size)):
                off = k * size
                universe = payload[off + 14] | payload[off + 15] << 8 if off + 16 <= len(payload) else -1
                yield t, universe


def main():
    period = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    stamps = []
    frames = []  # [first stamp, last stamp, count]
    last_universe = None
    for t, u in datagrams(sys.argv[1]):
        stamps.append(t)
        if last_universe is None or (u >= 0 and u < last_universe) or not frames:
            frames.append([t, t, 0])
        frames[-1][1] = t
        frames[-1][2] += 1
        if u >= 0:
            last_universe = u
    if not stamps:
        print('no ArtDmx datagrams captured')
        return
    most, j = 0, 0
    for i, t in enumerate(stamps):
        while stamps[j] <= t - 200_000:
            j += 1
        most = max(most, i - j + 1)
    full = [f for f in frames if f[2] >= 0.9 * max(f[2] for f in frames)]
    spreads = [(f[1] - f[0]) / 1e6 for f in full]
    middle = full[len(full) // 2] if full else frames[0]
    print(f'{len(stamps)} datagrams in {len(frames)} frames; most within 0.2 ms: {most}')
    print(f'frame spread (ms, period {period:g}): first {(frames[0][1] - frames[0][0]) / 1e6:.2f} '
          f'({frames[0][2]} datagrams), middle {(middle[1] - middle[0]) / 1e6:.2f}, '
          f'narrowest {min(spreads):.2f}, frames under half the period: '
          f'{sum(1 for s in spreads if s < period / 2)} of {len(spreads)}')


main()
