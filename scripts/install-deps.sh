#!/usr/bin/env bash
# Installs the Debian 12 packages that Lumrask needs and the machine lacks.
#   scripts/install-deps.sh          what building and running the programs needs
#   scripts/install-deps.sh --test   ... and what the test suite needs
#   scripts/install-deps.sh --bench  ... and what the benchmarks compare against
#   scripts/install-deps.sh --package ... and what making the Debian package needs
set -euo pipefail

# The desktop program draws "宋体" with AR PL SungtiL GB, and WenQuanYi Micro Hei for the rest
# of GBK.
# The spreadsheet export writes its workbooks with libxlsxwriter.
# The compressed system lexicon is inflated with libdeflate when its built image cannot serve.
# The manual page of lumrask-cli is made from its --help, the icon's PNGs from its SVG.
# Qt's own dialogs and buttons read Chinese with Qt's translations.
# Web pages are parsed by gumbo, an HTML5 parser.
# Word and OpenDocument articles are zips of XML, read with libzip and expat.
# Markdown articles are parsed with md4c.
# PDF articles are read with poppler (in the module lumrask-pdf.so).
# GBK's tables are read off ICU's converter at build time (the programs do not link ICU).
# The results' bar chart is drawn with Qt Charts, whose CMake package needs Qt OpenGL's too.
# The keyword pictures are saved as SVG with Qt Svg.
# The Python module lumrask is built with pybind11 for Debian's Python.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libicu-dev zlib1g-dev libdeflate-dev libxlsxwriter-dev
          fonts-arphic-gbsn00lp fonts-wqy-microhei help2man librsvg2-bin qt6-translations-l10n
          libgumbo-dev libzip-dev libexpat1-dev libmd4c-dev libpoppler-cpp-dev
          qt6-charts-dev libqt6opengl6-dev qt6-svg-dev pybind11-dev python3-dev)
# The Debian package: its dependencies are computed from the binaries by dpkg-shlibdeps.
package=(dpkg-dev file)
# The HTML reader's main content is measured against readability on debian-reference's pages
# and manual pages rendered by man2html (bench/html_main_content.py).
main_content=(python3-readability debian-reference-zh-cn man2html-base)
# The desktop program's tests and its start-up benchmark run it under Xvfb.
display=(xvfb xauth libx11-dev)
case "${1:-}" in
    --test) packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev
                       clang-format-14 "${display[@]}" imagemagick python3-openpyxl python3-distributed
                       "${package[@]}" lintian desktop-file-utils appstream xdg-utils) ;;
    --bench) packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3-ahocorasick hyperfine time
                        manpages-zh libhyperscan-dev "${display[@]}" "${main_content[@]}") ;;
    --package) packages+=("${package[@]}") ;;
    "") ;;
    *) echo "usage: $0 [--test|--bench|--package]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
