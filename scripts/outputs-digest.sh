#!/usr/bin/env bash
# Prints what the tool answers for every bundled example (check, the request loop, render in JSON, and a
# digest of every SVG and PNG it draws), so that two builds can be held side by side: a change meant to
# keep behaviour keeps this output. Temporary folder names are written as TMP.
#   diff <(scripts/outputs-digest.sh OLD/tessary-live-activity) <(scripts/outputs-digest.sh build/tessary-live-activity)
# Usage: scripts/outputs-digest.sh BINARY [CHECKOUT]   (CHECKOUT: where examples/ is; default this one)
set -u
bin=$(realpath "$1")
cd "${2:-$(dirname "$0")/..}" || exit 1
out=$(mktemp -d)
{
  "$bin" check --seed 1 examples/*.json examples/invalid/* examples/push/* examples/timelines/*.jsonl examples/timelines/invalid/* 2>&1
  echo "status $?"
  "$bin" check --format text --seed 1 examples/*.json 2>&1
  "$bin" < examples/requests.jsonl 2>&1
  for f in examples/*.json examples/timelines/*.jsonl; do
    for at in +4m +2h; do
      echo "== $f $at json"; "$bin" render "$f" --at "$at" --format json 2>&1
      echo "== $f $at svg"; "$bin" render "$f" --at "$at" --format svg --presentation all -o "$out/svg" 2>&1; cat "$out"/svg/* 2>/dev/null | md5sum; rm -rf "$out/svg"
    done
    echo "== $f png"; "$bin" render "$f" --at +4m --format png --presentation lockScreen -o "$out/x.png" 2>&1; md5sum < "$out/x.png"
  done
  for s in lockScreen island watch standBy; do
    "$bin" render examples/recording-recording.json examples/clock-pomodoro-running.json --format svg --presentation $s --device 430 --appearance light --text-size accessibility2 --layout-direction rightToLeft --at +1m 2>&1 | md5sum
  done
  "$bin" intent StopRecordingIntent 2>&1
} | sed "s|$out|TMP|g"
rm -rf "$out"
