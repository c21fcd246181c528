#!/usr/bin/env bash
# lumrask's command line as a terminal user meets it: --help and --version answered without a
# display, an unknown option refused by name.
#   command_line_test.sh LUMRASK VERSION
set -euo pipefail
program=$1 version=$2
fail() { echo "$*"; exit 1; }

help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help)
grep -q '^Usage: .*lumrask \[options\] \[FILE\]$' <<< "$help" || fail "--help gave: $help"
grep -q -- '--version' <<< "$help" || fail "--help does not name --version: $help"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version)" = "Lumrask $version" ] ||
    fail "--version is not Lumrask $version"
# Qt's own options stand beside ours.
[ "$(env -u DISPLAY "$program" -platform offscreen -v)" = "Lumrask $version" ] ||
    fail "-platform offscreen -v is not Lumrask $version"

status=0
err=$(QT_QPA_PLATFORM=offscreen timeout 60 "$program" --no-such-option 2>&1 >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "an unknown option ended with status $status"
grep -q 'no-such-option' <<< "$err" || fail "an unknown option is not named: $err"
echo "the command line answers as it should"
