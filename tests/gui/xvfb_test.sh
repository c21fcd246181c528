#!/usr/bin/env bash
# Runs one class of the window tests on a real X server, Xvfb, with Qt's xcb platform.
#   xvfb_test.sh GUI_TESTS CLASS
set -euo pipefail
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: skipped"; exit 77; }
QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= \
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$1" "$2"
