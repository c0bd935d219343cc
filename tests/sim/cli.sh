#!/bin/sh
# The simulator as a shell sees it: stopped by a signal it removes its
# temporary store and exits 128 + the signal; a standard output it cannot
# write ends the run with exit 2 and one line; a script that is a pipe is
# refused at once with one line instead of waiting for a writer.
# cli.sh SIM SCRATCH
set -u
sim=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/tmp"
export TMPDIR="$scratch/tmp"
fail=0
bad() { echo "FAIL: $*"; fail=1; }

for signal in TERM INT; do
  "$sim" --bot random --rounds 100000 --max-seconds 100000 >/dev/null 2>"$scratch/err" &
  pid=$!
  # Until the run has made its store.
  for _ in $(seq 100); do [ -n "$(ls -A "$TMPDIR")" ] && break; sleep 0.1; done
  [ -n "$(ls -A "$TMPDIR")" ] || bad "SIG$signal: no temporary store was made"
  kill -"$signal" "$pid"
  wait "$pid"
  code=$?
  want=143
  [ "$signal" = INT ] && want=130
  [ "$code" -eq "$want" ] || bad "SIG$signal: exit $code, wanted $want"
  [ -z "$(ls -A "$TMPDIR")" ] || bad "SIG$signal: left $(ls "$TMPDIR")"
  grep -q "stopped by signal" "$scratch/err" || bad "SIG$signal: said $(cat "$scratch/err")"
done

if [ -w /dev/full ]; then
  "$sim" --bot random --rounds 2 --max-seconds 100 >/dev/full 2>"$scratch/err"
  code=$?
  [ "$code" -eq 2 ] || bad "stdout /dev/full: exit $code"
  [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "cannot write" "$scratch/err" ||
    bad "stdout /dev/full: said $(cat "$scratch/err")"
fi

mkfifo "$scratch/pipe"
timeout 20 "$sim" --script "$scratch/pipe" >/dev/null 2>"$scratch/err"
code=$?
[ "$code" -eq 2 ] || bad "script pipe: exit $code"
grep -q "not a regular file" "$scratch/err" || bad "script pipe: said $(cat "$scratch/err")"

rm -rf "$scratch"
exit $fail
