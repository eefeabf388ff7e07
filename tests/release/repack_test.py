"""Tests of cmake/repack-zip.py and cmake/repack-deb.py: what they write is
fixed by the entries' names, bytes and whether they are programs, and
nothing else of what they were given."""
import importlib.util
import os
import tempfile
import time
import unittest
import zipfile

CMAKE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake")
EPOCH = 1799095417  # an odd second: zip stores times to two seconds


def load(file_name):
    module_spec = importlib.util.spec_from_file_location(file_name[:-3].replace("-", "_"),
                                                         os.path.join(CMAKE, file_name))
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


repack_zip = load("repack-zip.py")
repack_deb = load("repack-deb.py")


def write_zip(path, entries):
    """entries: (name, mode, date_time, bytes, extra) in the order written."""
    with zipfile.ZipFile(path, "w") as archive:
        for name, mode, date_time, data, extra in entries:
            info = zipfile.ZipInfo(name, date_time)
            info.external_attr = mode << 16
            info.extra = extra
            archive.writestr(info, data)


class RepackZip(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def test_entries_are_sorted_dated_moded_and_keep_their_bytes(self):
        path = self.path("given.zip")
        # Owner-only modes as a umask of 077 leaves them, times of a build,
        # and an extra field (a unix owner) as libarchive writes one.
        write_zip(path, [
            ("p/readme.txt", 0o100600, (2031, 5, 6, 7, 8, 9), b"text\r\n", b""),
            ("p/examples/", 0o040700, (2031, 5, 6, 7, 8, 10), b"", b""),
            ("p/tarnel.exe", 0o100700, (2031, 5, 6, 7, 8, 11), b"MZ program",
             b"ux\x0b\x00\x01\x04\xe8\x03\x00\x00\x04\xe8\x03\x00\x00"),
            ("p/examples/demo.keys", 0o100664, (2031, 5, 6, 7, 8, 12), b"1\n2\n", b""),
        ])
        repack_zip.repack(path, EPOCH)
        expected_time = time.gmtime(EPOCH)[:5] + (time.gmtime(EPOCH).tm_sec // 2 * 2,)
        with zipfile.ZipFile(path) as archive:
            found = [(info.filename, info.external_attr >> 16, info.date_time, info.extra,
                      archive.read(info)) for info in archive.infolist()]
        self.assertEqual(found, [
            ("p/examples/", 0o040755, expected_time, b"", b""),
            ("p/examples/demo.keys", 0o100644, expected_time, b"", b"1\n2\n"),
            ("p/readme.txt", 0o100644, expected_time, b"", b"text\r\n"),
            ("p/tarnel.exe", 0o100755, expected_time, b"", b"MZ program"),
        ])

    def test_the_same_entries_given_otherwise_give_the_same_bytes(self):
        first, second = self.path("first.zip"), self.path("second.zip")
        write_zip(first, [
            ("a/x.js", 0o100644, (2027, 1, 4, 20, 0, 0), b"x", b""),
            ("a/y.png", 0o100644, (2027, 1, 4, 20, 0, 2), b"\x89PNG", b""),
        ])
        write_zip(second, [
            ("a/y.png", 0o100600, (2030, 3, 1, 1, 1, 1), b"\x89PNG", b"UT\x05\x00\x01\x00\x00\x00\x00"),
            ("a/x.js", 0o100666, (1999, 1, 1, 0, 0, 0), b"x", b""),
        ])
        repack_zip.repack(first, EPOCH)
        repack_zip.repack(second, EPOCH)
        with open(first, "rb") as one, open(second, "rb") as other:
            self.assertEqual(one.read(), other.read())

    def test_a_time_before_1980_is_dated_at_its_start(self):
        path = self.path("early.zip")
        write_zip(path, [("f", 0o100644, (2027, 1, 1, 0, 0, 0), b"f", b"")])
        repack_zip.repack(path, 0)
        with zipfile.ZipFile(path) as archive:
            self.assertEqual(archive.infolist()[0].date_time, (1980, 1, 1, 0, 0, 0))


def ar_member(name, data, mtime, uid, gid, mode):
    header = (name.ljust(16) + str(mtime).ljust(12) + str(uid).ljust(6) + str(gid).ljust(6)
              + str(mode).ljust(8) + str(len(data)).ljust(10)).encode("ascii") + b"`\n"
    return header + data + (b"\n" if len(data) % 2 else b"")


class RepackDeb(unittest.TestCase):
    def test_every_member_gets_the_time_root_and_mode_644(self):
        # Odd sizes: each member after the first starts past a padding byte.
        members = [("debian-binary", b"2.0\n"), ("control.tar.gz", b"abc"),
                   ("data.tar.gz", b"defgh")]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "p.deb")
            with open(path, "wb") as file:
                file.write(b"!<arch>\n")
                for name, data in members:
                    file.write(ar_member(name, data, 1234, 1000, 1000, 100600))
            repack_deb.repack(path, EPOCH)
            with open(path, "rb") as file:
                repacked = file.read()
        expected = b"!<arch>\n" + b"".join(
            ar_member(name, data, EPOCH, 0, 0, 100644) for name, data in members)
        self.assertEqual(repacked, expected)


if __name__ == "__main__":
    unittest.main()
