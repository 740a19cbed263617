#!/usr/bin/env python3
"""Cuts the shared corpus sheets into fuzz seeds of at most 64 KB.

    scripts/cut_corpus_seeds.py CORPUS_DIR OUT_DIR [TOOL]

OUT_DIR/css/ gets every sheet of CORPUS_DIR in consecutive pieces of at most
65536 bytes, each cut after the last "}" that fits (so that a piece holds
whole rules where the sheet allows), for the CSS targets.  With TOOL (the
cssfilter command-line tool), OUT_DIR/export/ gets, for each piece, its
imported records as an export seed: the control byte 1 (wrap the records in
a well-formed document), the record count as two bytes, and as many whole
records as fit in 65536 bytes.  The seeds are made where CI runs and never
committed.
"""
import os
import struct
import subprocess
import sys
import tempfile

MAX_LEN = 65536


def pieces(text):
    start = 0
    while start < len(text):
        end = min(start + MAX_LEN, len(text))
        if end < len(text):
            brace = text.rfind(b"}", start, end)
            if brace > start:
                end = brace + 1
        yield text[start:end]
        start = end


def export_seed(block):
    # StyleRecordBlock: u32 total size, u32 header size, u32 record count,
    # then the records, each starting with its u32 length.
    header, = struct.unpack_from("<I", block, 4)
    count, = struct.unpack_from("<I", block, 8)
    records = []
    size = 3
    at = header
    for _ in range(count):
        length, = struct.unpack_from("<I", block, at)
        if size + length > MAX_LEN or len(records) == 0xFFFF:
            break
        records.append(block[at:at + length])
        size += length
        at += length
    if not records:
        return None
    return bytes([1]) + struct.pack("<H", len(records)) + b"".join(records)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    corpus, out = sys.argv[1], sys.argv[2]
    tool = sys.argv[3] if len(sys.argv) == 4 else None
    os.makedirs(os.path.join(out, "css"), exist_ok=True)
    if tool:
        os.makedirs(os.path.join(out, "export"), exist_ok=True)
    made = exported = 0
    with tempfile.TemporaryDirectory() as scratch:
        for name in sorted(os.listdir(corpus)):
            if not name.endswith(".css"):
                continue
            with open(os.path.join(corpus, name), "rb") as f:
                text = f.read()
            for i, piece in enumerate(pieces(text)):
                stem = "%s.%02d" % (name[:-4], i)
                css = os.path.join(out, "css", stem + ".css")
                with open(css, "wb") as f:
                    f.write(piece)
                made += 1
                if not tool:
                    continue
                rec = os.path.join(scratch, "r.bin")
                result = subprocess.run([tool, "import", css, "-o", rec],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if result.returncode != 0:
                    continue
                with open(rec, "rb") as f:
                    seed = export_seed(f.read())
                if seed:
                    with open(os.path.join(out, "export", stem + ".bin"), "wb") as f:
                        f.write(seed)
                    exported += 1
    print("cut_corpus_seeds: %d CSS pieces, %d export seeds" % (made, exported))


if __name__ == "__main__":
    main()
