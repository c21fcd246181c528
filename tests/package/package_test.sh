#!/usr/bin/env bash
# Makes the Debian package from this build and checks it as a distribution would: the desktop
# entry and the AppStream metadata validate, lintian finds no error, and the programs unpacked
# from the package into a scratch root run: lumrask-cli answers --version and extracts the
# sample article as the built tool does, and lumrask shows its window under Xvfb and ends with
# exit code 0 when it is closed.
#   package_test.sh BUILD_DIR SOURCE_DIR PROBE WORKDIR
set -euo pipefail
build=$1 source=$2 probe=$3 work=$4

rm -rf "$work" && mkdir -p "$work"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
desktop-file-validate "$source/packaging/org.lumrask.Lumrask.desktop"
# Without --no-net too: every address the metadata gives must be real.
appstreamcli validate "$build/packaging/org.lumrask.Lumrask.metainfo.xml"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.txt"
deb=$(ls "$work"/out/lumrask_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Depends
# Warnings are printed, for the record; an error fails the test.
lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' || true
lintian --fail-on error "$deb" > /dev/null 2>&1

root=$work/root
dpkg -x "$deb" "$root"
cli=$root/usr/bin/lumrask-cli
"$cli" --version | grep -qx 'lumrask-cli (Lumrask) [0-9]*\.[0-9]*\.[0-9]*'
"$build/bin/lumrask-cli" "$source/resources/sample-article.txt" > "$work/expected.tsv"
"$cli" "$source/resources/sample-article.txt" > "$work/unpacked.tsv"
cmp "$work/expected.tsv" "$work/unpacked.tsv"
[ -s "$work/unpacked.tsv" ]
# The unpacked tool finds its PDF module: a PDF of one empty page has no text, it says.
printf '%%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>> endobj\ntrailer <</Root 1 0 R>>\n%%%%EOF\n' \
    > "$work/empty.pdf"
! "$cli" "$work/empty.pdf" 2> "$work/pdf.err"
grep -q 'empty.pdf as PDF: no text in its 1 page' "$work/pdf.err" || { cat "$work/pdf.err"; exit 1; }
for f in share/applications/org.lumrask.Lumrask.desktop share/metainfo/org.lumrask.Lumrask.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.lumrask.Lumrask.svg \
         share/icons/hicolor/48x48/apps/org.lumrask.Lumrask.png share/man/man1/lumrask.1.gz \
         share/man/man1/lumrask-cli.1.gz share/bash-completion/completions/lumrask-cli \
         share/doc/lumrask/copyright; do
    [ -s "$root/usr/$f" ] || { echo "missing from the package: /usr/$f"; exit 1; }
done
# Installed on a desktop that has no other program for text, Lumrask may be chosen to open a
# text file but does not become the default program of every plain-text file.
update-desktop-database "$root/usr/share/applications"
default=$(XDG_DATA_DIRS=$root/usr/share XDG_CURRENT_DESKTOP= xdg-mime query default text/plain)
[ -z "$default" ] || { echo "text/plain opens with $default"; exit 1; }
# The Python module of a build that has one: Debian's Python imports it from the package and
# finds the sample article's keywords as the built tool does.
if compgen -G "$build/python/lumrask.*.so" > /dev/null; then
    PYTHONPATH=$root/usr/lib/python3/dist-packages /usr/bin/python3 -c '
import sys, lumrask
assert lumrask.__file__.startswith(sys.argv[2]), lumrask.__file__
with open(sys.argv[1], encoding="utf-8") as f:
    for k in lumrask.Extractor().extract(f.read()):
        print(f"{k.keyword}\t{k.count}")' "$source/resources/sample-article.txt" "$root/" \
        > "$work/module.tsv"
    cmp "$work/expected.tsv" "$work/module.tsv"
fi
# The manual page is lumrask-cli's own --help.
zcat "$root/usr/share/man/man1/lumrask-cli.1.gz" > "$work/lumrask-cli.1"
grep -q 'user\\-lexicon' "$work/lumrask-cli.1"

command -v xvfb-run > /dev/null || { echo "xvfb-run is missing: skipped"; exit 77; }
xvfb-run -a -s "-screen 0 1024x768x24" "$probe" --settle-ms 300 -- "$root/usr/bin/lumrask" \
    > "$work/probe.txt"
cat "$work/probe.txt"
grep -qx 'exit=0' "$work/probe.txt"
