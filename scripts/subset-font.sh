#!/usr/bin/env bash
# Makes the browser edition's font, web/fonts/unifont-subset.woff2: GNU Unifont (Debian's
# fonts-unifont) cut down to the characters the game and the editor show (Latin-1, the
# punctuation, arrows, control pictures, box, block and geometric glyphs, and U+FFFD, which the
# screen shows for wide characters), with pyftsubset (Debian's fonttools and python3-brotli), its
# two-column glyphs squeezed into one (scripts/narrow_glyphs.py).
# Run it again only to change what the font holds; the result is committed.
#
#   scripts/subset-font.sh [--help]
set -euo pipefail
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,7s/^# \{0,1\}//p' "$0"
  echo "Usage: scripts/subset-font.sh   (no options)"
  exit 0
fi
cd "$(dirname "$0")/.."
source=/usr/share/fonts/opentype/unifont/unifont.otf
[ -f "$source" ] || { echo "subset-font.sh: no $source: install fonts-unifont" >&2; exit 1; }
pyftsubset "$source" --flavor=woff2 --no-prune-unicode-ranges \
  --unicodes="U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-205E,U+2190-21FF,U+2400-2426,\
U+2500-259F,U+25A0-25FF,U+FFFD" \
  --output-file=web/fonts/unifont-subset.woff2
scripts/narrow_glyphs.py web/fonts/unifont-subset.woff2
cp /usr/share/doc/fonts-unifont/copyright web/fonts/unifont-copyright.txt
