#!/usr/bin/env python3
"""Rewrites a zip so that its bytes follow from its entries' names and bytes alone.

The zip's entries stay as they are, sorted by name. Each gets the time
EPOCH (SOURCE_DATE_EPOCH, in UTC), the mode 755 when it is a folder or an
executable and 644 otherwise, no extra fields (those carry owners and access
times), and deflate at level 9 (folders are stored). The packer's umask,
user, clock, time zone and the folder order of its file system then leave
no trace.
  repack-zip.py EPOCH ZIP
"""
import os
import sys
import time
import zipfile

# Zip's time fields count from 1980.
EARLIEST = 315532800
FOLDER = 0o040755
EXECUTABLE = 0o100755
PLAIN = 0o100644
MSDOS_DIRECTORY = 0x10
UNIX = 3


def repacked_info(info, date_time):
    """The entry's header with every field but its name fixed."""
    fixed = zipfile.ZipInfo(info.filename, date_time)
    fixed.create_system = UNIX
    if info.is_dir():
        fixed.external_attr = FOLDER << 16 | MSDOS_DIRECTORY
        fixed.compress_type = zipfile.ZIP_STORED
    else:
        executable = (info.external_attr >> 16) & 0o111
        fixed.external_attr = (EXECUTABLE if executable else PLAIN) << 16
        fixed.compress_type = zipfile.ZIP_DEFLATED
    return fixed


def repack(path, epoch):
    date_time = time.gmtime(max(epoch, EARLIEST))[:6]
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    names = [info.filename for info, _ in entries]
    if len(set(names)) != len(names):
        sys.exit(f"repack-zip: {path} names an entry twice")
    entries.sort(key=lambda entry: entry[0].filename)
    partial = path + ".repacking"
    with zipfile.ZipFile(partial, "w") as target:
        for info, data in entries:
            target.writestr(repacked_info(info, date_time), data, compresslevel=9)
    os.replace(partial, path)


def main(arguments):
    if len(arguments) != 2 or not arguments[0].isdigit():
        sys.exit("usage: repack-zip.py EPOCH ZIP")
    repack(arguments[1], int(arguments[0]))


if __name__ == "__main__":
    main(sys.argv[1:])
