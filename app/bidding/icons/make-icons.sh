#!/usr/bin/env bash
# Draws the bid list's state icons (dead, live, queued, placed) at 16x16 and 32x32 and
# writes each pair into one .ico file beside this script. Needs ImageMagick's
# convert (/usr/bin/convert on Debian). Usage: make-icons.sh
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# draw SIZE OUT DISC_FILL DISC_STROKE MARK_STROKE MARK_WIDTH PRIMITIVES...
draw()
{
    local size=$1 out=$2 fill=$3 edge=$4 mark=$5 width=$6
    shift 6
    local c r
    c=$(awk "BEGIN { print ($size - 1) / 2 }")
    r=$(awk "BEGIN { print ($size - 1) / 2 - 0.5 }")
    local args=()
    for primitive in "$@"; do
        args+=(-draw "$primitive")
    done
    "$convert" -size "${size}x${size}" xc:none \
        -fill "$fill" -stroke "$edge" -strokewidth 1 -draw "circle $c,$c $c,$(awk "BEGIN { print $c - $r }")" \
        -fill none -stroke "$mark" -strokewidth "$width" -draw "stroke-linecap round" -draw "stroke-linejoin round" "${args[@]}" \
        "PNG32:$out"
}

# dead: a red cross on a grey disc
draw 32 "$work/dead32.png" '#c9c9c9' '#7d7d7d' '#c8161d' 4 'line 10,10 21,21' 'line 21,10 10,21'
draw 16 "$work/dead16.png" '#c9c9c9' '#7d7d7d' '#c8161d' 2 'line 5,5 10,10' 'line 10,5 5,10'
# live: a white check on a green disc
draw 32 "$work/live32.png" '#2fa84f' '#1b6e31' '#ffffff' 4 'line 9,16.5 13.5,21' 'line 13.5,21 22.5,10.5'
draw 16 "$work/live16.png" '#2fa84f' '#1b6e31' '#ffffff' 2 'line 4,8 6.5,10.5' 'line 6.5,10.5 11.5,5'
# queued: clock hands on an amber disc
draw 32 "$work/queued32.png" '#f5b52e' '#a8740a' '#4a3200' 3 'line 15.5,15.5 15.5,7' 'line 15.5,15.5 22,19'
draw 16 "$work/queued16.png" '#f5b52e' '#a8740a' '#4a3200' 1.6 'line 7.5,7.5 7.5,3' 'line 7.5,7.5 11,9.5'

# placed: an upward arrow (sent) on a blue disc
draw 32 "$work/placed32.png" '#3a78d8' '#1f4c94' '#ffffff' 4 'line 15.5,23 15.5,9' 'line 10,14.5 15.5,9' 'line 21,14.5 15.5,9'
draw 16 "$work/placed16.png" '#3a78d8' '#1f4c94' '#ffffff' 2 'line 7.5,11.5 7.5,4' 'line 4.5,7 7.5,4' 'line 10.5,7 7.5,4'

for name in dead live queued placed; do
    "$convert" "$work/${name}16.png" "$work/${name}32.png" "$name.ico"
done
