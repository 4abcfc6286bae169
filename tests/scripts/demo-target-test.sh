#!/usr/bin/env bash
# `make run` builds the target vextron_demo: the programs of the demo cycle
# and what they link, never a test program, a benchmark or a fuzz replay.
# `make vextools-demo` builds vextools_demo: Vextools and every program its
# windows start, beside the simulator and the console.
set -uo pipefail
build="$1"
[ -f "$build/build.ninja" ] || { echo "not a Ninja build"; exit 77; }
check() {
  local target=$1
  shift
  local commands extra
  commands=$(ninja -C "$build" -t commands "$target") || exit 1
  for program in "$@"; do
    grep -q -- "-o bin/$program " <<<"$commands" || { echo "FAIL: $target does not build $program"; exit 1; }
  done
  extra=$(grep -oE -- "-o [^ ]*(Test|_bench|fuzz_[A-Za-z]*)( |$)" <<<"$commands" | sort -u)
  [ -z "$extra" ] || { echo "FAIL: $target builds more than it runs:"; echo "$extra"; exit 1; }
}
check vextron_demo vexdemo vexsim Vexconsole
if ninja -C "$build" -t targets all | grep -q "^vextools_demo:"; then
  check vextools_demo Vextools Vexupload Vexdbview Vexflash vexsim Vexconsole
fi
echo "OK"
