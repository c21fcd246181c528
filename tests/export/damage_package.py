"""Writes a damaged copy of an .xlsx package, as a failing disk or writer leaves one:
damage_package.py SOUND DAMAGED HOW, HOW one of empty-parts, cut-sheet, cut-file, bad-data,
no-content-types, copy."""
import sys
import zipfile

sound, damaged, how = sys.argv[1:4]
SHEET = "xl/worksheets/sheet1.xml"

with zipfile.ZipFile(sound) as source:
    parts = [(info.filename, source.read(info)) for info in source.infolist()]

if how == "empty-parts":
    parts = [(name, b"") for name, _ in parts]
elif how == "cut-sheet":
    parts = [(name, data[:len(data) // 2] if name == SHEET else data) for name, data in parts]
elif how == "no-content-types":
    parts = [(name, data) for name, data in parts if name != "[Content_Types].xml"]

with zipfile.ZipFile(damaged, "w", zipfile.ZIP_DEFLATED) as target:
    for name, data in parts:
        target.writestr(name, data)

if how in ("cut-file", "bad-data"):
    with open(damaged, "r+b") as f:
        if how == "cut-file":
            f.truncate(f.seek(0, 2) * 2 // 3)
        else:
            # A byte in the middle of the sheet's compressed data.
            info = zipfile.ZipFile(damaged).getinfo(SHEET)
            f.seek(info.header_offset + 26)
            name_length = int.from_bytes(f.read(2), "little")
            extra_length = int.from_bytes(f.read(2), "little")
            at = info.header_offset + 30 + name_length + extra_length + info.compress_size // 2
            f.seek(at)
            byte = f.read(1)[0]
            f.seek(at)
            f.write(bytes([byte ^ 0x5A]))
