#!/bin/sh
# Renders the 48 px icon from the drawing; run after changing ichiji.svg and
# commit both (the build does not need the renderer).  Needs librsvg2-bin.
set -eu
cd "$(dirname "$0")"
rsvg-convert --width 48 --height 48 --format png --output ichiji-48.png ichiji.svg
