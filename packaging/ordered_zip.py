#!/usr/bin/env python3
"""Writes a zip again so that its bytes depend on nothing but its files.

    ordered_zip.py ZIP EPOCH

cpack's zip holds its entries in the order the file system lists them, and
each with the times and the owner of the staged file: bytes that change
with the machine, the user and the hour. This writes the same files and
folders again, in the order of their names, each with the time EPOCH (the
release's SOURCE_DATE_EPOCH; a zip cannot hold a time before 1980), the
permissions 755 for a folder or a program and 644 for any other file, and
no field beyond the name.
"""
import sys
import time
import zipfile

EARLIEST = (1980, 1, 1, 0, 0, 0)


def entry_time(epoch):
    stamp = time.gmtime(epoch)[:6]
    return max(stamp, EARLIEST)


def normalised(entry, stamp):
    info = zipfile.ZipInfo(entry.filename, date_time=stamp)
    info.create_system = 3  # Unix, so that the permissions below are read
    executable = entry.is_dir() or (entry.external_attr >> 16) & 0o111
    mode = (0o040755 if entry.is_dir() else 0o100755) if executable else 0o100644
    info.external_attr = mode << 16
    if entry.is_dir():
        info.external_attr |= 0x10  # the DOS folder attribute
    info.compress_type = zipfile.ZIP_STORED if entry.is_dir() else zipfile.ZIP_DEFLATED
    return info


def main():
    path, epoch = sys.argv[1], int(sys.argv[2])
    stamp = entry_time(epoch)
    with zipfile.ZipFile(path) as source:
        entries = sorted(source.infolist(), key=lambda entry: entry.filename)
        contents = [(entry, source.read(entry)) for entry in entries]
    with zipfile.ZipFile(path, "w") as target:
        for entry, data in contents:
            target.writestr(normalised(entry, stamp), data, compresslevel=9)


if __name__ == "__main__":
    main()
