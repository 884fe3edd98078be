#!/bin/bash
# Writes the inputs of the every-report client tests and what the native
# console program makes of them, into OUT_DIR:
#   NAME            the input (example logs, and texts made here)
#   NAME.all        `qd -all NAME` after its banner
#   NAME.mdm.all    `qd -all +MDM NAME` after its banner
#   NAME.json       `qd -all -json <NAME` (standard input: no file name in the objects)
#   NAME.calls      `qd -calls +MDM <NAME` (read as standard input: no name line)
#   NAME.why.all    `qd -all -why NAME` after its banner
#   NAME.why.calls  `qd -calls -why <NAME`
#   NAME.why.cells  each call's Why cell whole, from `qd -all -json -why <NAME`
#                   (the table of -calls -why cuts it to its line)
#   several.calls   `qd -calls` over three of the logs, named as they lie here:
#                   a File column on every row
#   several.all     `qd -all` over the same after its banner, the count
#                   lines between the inputs left out (the reports alone)
# The tests compare the automation object's answers on the same texts.
#   native_expectations.sh NATIVE_QD EXAMPLES_DIR OUT_DIR
set -euo pipefail
qd=$1 examples=$2 out=$3
[[ -x $qd ]] || { echo "no native qd at $qd: build the native preset first" >&2; exit 1; }
mkdir -p "$out"

for name in calls.log v34-timestamped.log v90-plain.log bad-pairs.log; do
  cp "$examples/$name" "$out/$name"
done
# Stamps the default reading does not pass over, three calls; the last has
# notes alone among its findings.
printf '[09:40:19] DIAG <2A4D3263 0=10 1=7 60=3C>\n[09:40:20] OK\n[09:41:19] DIAG <2A4D3263 0=10 1=4 60=3D>\n[09:41:20] OK\n' \
  >"$out/other-stamps.log"
printf '[09:42:19] DIAG <2A4D3263 0=10 1=7 20=C 21=C 60=51>\n[09:42:20] OK\n' >>"$out/other-stamps.log"
printf 'ATZ\nOK\nNO CARRIER\n' >"$out/none.log"
# NUL bytes and 8-bit bytes before, inside and between answers.
printf 'caf\xe9 \x00 log\n\xe4\xfc DIAG <2A4D3263 0=10 1=7\x00 60=3C>\nOK\n\x80\x81 x\x00y\n[\xa0] DIAG <2A4D3263 0=10 1=4 60=3D>\n' \
  >"$out/bytes.log"
# About 50 MB: the four calls of calls.log again and again.
big=$out/big.log
if [[ ! -s $big || $big -ot $examples/calls.log ]]; then
  : >"$big.part"
  block=$(cat "$examples/calls.log")
  chunk=""
  for _ in $(seq 64); do chunk+=$block$'\n'; done
  while (($(stat -c %s "$big.part") < 50 * 1000 * 1000)); do printf '%s' "$chunk" >>"$big.part"; done
  mv "$big.part" "$big"
fi

for name in calls.log v34-timestamped.log v90-plain.log bad-pairs.log other-stamps.log none.log bytes.log big.log; do
  "$qd" -all "$out/$name" | tail -n +4 >"$out/$name.all"
  "$qd" -all +MDM "$out/$name" | tail -n +4 >"$out/$name.mdm.all"
  "$qd" -all -json <"$out/$name" >"$out/$name.json"
  "$qd" -calls +MDM <"$out/$name" >"$out/$name.calls"
done
# With the findings, for the window's view; the long log is left out.
for name in calls.log v34-timestamped.log v90-plain.log bad-pairs.log other-stamps.log none.log bytes.log; do
  "$qd" -all -why "$out/$name" | tail -n +4 >"$out/$name.why.all"
  "$qd" -calls -why <"$out/$name" >"$out/$name.why.calls"
  "$qd" -all -json -why <"$out/$name" | jq -r 'select(.report != null) | (.findings // []) as $f
    | if ($f | length) == 0 then "0"
      else "\([$f[] | select(.weight != "note")] | length): \($f[0].weight): \($f[0].text)" end' \
    >"$out/$name.why.cells"
done
# Several files at once, as a drop of them on the window.
several=(calls.log v90-plain.log other-stamps.log)
(cd "$out" && "$qd" -calls "${several[@]}") >"$out/several.calls"
all=$(cd "$out" && "$qd" -all "${several[@]}" | tail -n +4)
{ head -n -1 <<<"$all" | grep -Ev '^[0-9]+ reports? found$'; tail -n 1 <<<"$all"; } >"$out/several.all"
echo "expectations written to $out"
