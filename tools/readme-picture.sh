#!/bin/bash
# The README's picture: the game as a returning player sees it (no tutorial
# offered), on a seeded deal, drawn by the program itself on an Xvfb of its
# own and saved with --screenshot.
#   tools/readme-picture.sh BUILD OUTPUT.png
set -euo pipefail
build=${1:?build folder}
output=${2:?output PNG}
command -v Xvfb >/dev/null || { echo "readme-picture: Xvfb is needed (Debian package xvfb)" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf -- "$scratch"
}
trap cleanup EXIT

mkdir "$scratch/data"
cat > "$scratch/data/settings.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<settings version="1">
  <bool key="showtutorial" value="true" />
  <bool key="varFlagTutorial" value="false" />
</settings>
XML

Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp > "$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
display=$(head -n1 "$scratch/display")
[ -n "$display" ] || { echo "readme-picture: Xvfb did not start" >&2; exit 1; }

DISPLAY=":$display" SDL_AUDIODRIVER=dummy PYRAMID_DATA_DIR="" \
  "$build/bin/pyramid" --size 1280x720 --lang en --data-dir "$scratch/data" --seed 12 \
  --screenshot "$output" --after 3
