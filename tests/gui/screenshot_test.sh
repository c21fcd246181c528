#!/usr/bin/env bash
# Starts the real desktop program under Xvfb, takes a screenshot of the screen and checks it:
# the window is there and its status panels show both counts in Chinese characters. The
# program runs from a directory of its own, with a default user lexicon of three lines beside
# it, and must end with exit code 0 when its window is closed. Then `lumrask FILE` must come up
# with FILE opened, its name in the window's caption. The settings are the work folder's.
#   screenshot_test.sh LUMRASK PROBE CHECKER WORKDIR
set -euo pipefail
program=$1 probe=$2 checker=$3 work=$4

command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: skipped"; exit 77; }

rm -rf "$work" && mkdir -p "$work"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
cp "$program" "$work/lumrask"
printf 'a\r\nb\r\nc\r\n' > "$work/lumrask.KeyWords"
shot=$work/screen.png

xvfb-run -a -s "-screen 0 1024x768x24" \
    "$probe" --settle-ms 700 --then "import -window root $shot" -- "$work/lumrask" \
    > "$work/probe.txt"
cat "$work/probe.txt"
grep -qx 'exit=0' "$work/probe.txt"
geometry=$(sed -n 's/^window=//p' "$work/probe.txt")
IFS=',x' read -r x y w h <<< "$geometry"
[ "$w" = 688 ] && [ "$h" = 381 ] || { echo "the window is ${w}x${h}, not 688x381"; exit 1; }
QT_QPA_PLATFORM=offscreen "$checker" "$shot" "$x" "$y" "$w" "$h" 3

printf '\xe4\xb8\xad\xe6\x96\x87\n' > "$work/article.txt"
xvfb-run -a -s "-screen 0 1024x768x24" \
    "$probe" --name "article.txt - Lumrask" -- "$work/lumrask" "$work/article.txt" \
    > "$work/probe-file.txt"
cat "$work/probe-file.txt"
grep -qx 'exit=0' "$work/probe-file.txt"
