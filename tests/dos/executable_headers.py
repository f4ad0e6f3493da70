"""The DOS executables as DOS loads them: MZ headers without relocations, code within one
64 KB segment, the stack at the top of the data segment (FFF0h, below the 64 KB wrap), the
file as long as the header says, and RESFIND.EXE the same program as CORESCAN.EXE.

usage: executable_headers.py DOS_DIR
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosrun  # noqa: E402


def main():
    dos_dir = sys.argv[1]
    report = dosrun.Report("DOS executable headers")
    for exe in ("LINETIDY.EXE", "CORESCAN.EXE", "RESFIND.EXE", "MEMSNAP.EXE"):
        path = os.path.join(dos_dir, exe)
        if not os.path.exists(path):
            report.fail(exe, "not built")
            continue
        with open(path, "rb") as f:
            data = f.read()
        (magic, last, pages, relocations, header, least, most, ss, sp, _, ip, cs,
         table, _) = struct.unpack_from("<14H", data)
        length = (pages - 1) * 512 + (last or 512)
        report.check(exe, "signature", b"MZ", data[:2])
        report.check(exe, "relocations", 0, relocations)
        report.check(exe, "file length", length, len(data))
        report.check(exe, "CS", 0, cs)
        report.check(exe, "SP", 0xFFF0, sp)
        code = ss * 16
        report.check(exe, "code within 64 KB", True, 0 < code <= 0x10000 and ip < code)
        loaded_data = len(data) - header * 16 - code
        report.check(exe, "data segment up to the stack top", 0xFFF,
                     (loaded_data + 15) // 16 + least)
        print("%s: code %d B, loaded data %d B, file %d B" % (exe, code, loaded_data, len(data)))
    with open(os.path.join(dos_dir, "CORESCAN.EXE"), "rb") as a, \
            open(os.path.join(dos_dir, "RESFIND.EXE"), "rb") as b:
        report.check("RESFIND.EXE", "same program as CORESCAN.EXE", a.read(), b.read())
    report.finish()


if __name__ == "__main__":
    main()
