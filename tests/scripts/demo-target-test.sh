#!/usr/bin/env bash
# `make run` builds the target vextron_demo: the programs of the demo cycle
# and what they link, never a test program, a benchmark or a fuzz replay.
set -uo pipefail
build="$1"
[ -f "$build/build.ninja" ] || { echo "not a Ninja build"; exit 77; }
commands=$(ninja -C "$build" -t commands vextron_demo) || exit 1
for program in vexdemo vexsim Vexconsole; do
  grep -q -- "-o bin/$program " <<<"$commands" || { echo "FAIL: $program is not built"; exit 1; }
done
extra=$(grep -oE -- "-o [^ ]*(Test|_bench|fuzz_[A-Za-z]*)( |$)" <<<"$commands" | sort -u)
[ -z "$extra" ] || { echo "FAIL: the demo builds more than it runs:"; echo "$extra"; exit 1; }
echo "OK"
