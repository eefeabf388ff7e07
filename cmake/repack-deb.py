#!/usr/bin/env python3
"""Gives every member of a Debian package's ar archive the same header fields.

CPack writes the members (debian-binary, control.tar.*, data.tar.*) with the
mode its umask leaves: here each gets the time EPOCH (SOURCE_DATE_EPOCH),
owner and group 0 and mode 644, as dpkg-deb writes them. Names, sizes and
contents stay as they are.
  repack-deb.py EPOCH DEB
"""
import sys

MAGIC = b"!<arch>\n"
HEADER = 60
END = b"`\n"


def field(value, width):
    text = str(value).encode("ascii")
    if len(text) > width:
        sys.exit(f"repack-deb: {value} does not fit an ar header field of {width}")
    return text.ljust(width)


def repack(path, epoch):
    data = bytearray(open(path, "rb").read())
    if not data.startswith(MAGIC):
        sys.exit(f"repack-deb: {path} is not an ar archive")
    at = len(MAGIC)
    while at < len(data):
        header = data[at : at + HEADER]
        if len(header) != HEADER or header[58:60] != END:
            sys.exit(f"repack-deb: {path} has a broken member header at byte {at}")
        size = int(header[48:58].decode("ascii"))
        header[16:48] = field(epoch, 12) + field(0, 6) + field(0, 6) + field(100644, 8)
        data[at : at + HEADER] = header
        # Members start at even offsets.
        at += HEADER + size + size % 2
    with open(path, "wb") as target:
        target.write(data)


def main(arguments):
    if len(arguments) != 2 or not arguments[0].isdigit():
        sys.exit("usage: repack-deb.py EPOCH DEB")
    repack(arguments[1], int(arguments[0]))


if __name__ == "__main__":
    main(sys.argv[1:])
