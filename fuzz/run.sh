#!/usr/bin/env bash
# Fuzzes the program with AFL++ on three kinds of input: an IONEX file (twice:
# the default method in metres, and the rotated maps in TEC units), a RINEX
# navigation header and the argument vector.
#
# Usage: fuzz/run.sh [seconds per target, default 1800]
#
# Each target runs a main instance built with AddressSanitizer and UBSan and
# a secondary instance without them (several times faster where fork is
# dear), sharing one queue. Afterwards the queues are minimised back into
# fuzz/corpus/<corpus>/, which the ordinary test suite replays, and every
# crash or hang is copied to fuzz/out/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
root=$PWD
work=$root/fuzz/out

# afl-cmin, which minimises the queues at the end, refuses to work in or on
# anything under /tmp or /var/tmp unless AFL_ALLOW_TMP is set: stop before
# the long run rather than after it.
if [[ -z ${AFL_ALLOW_TMP:-} && $root =~ ^(/var)?/tmp ]]; then
  echo "fuzz/run.sh: $root lies under /tmp or /var/tmp, where afl-cmin refuses to minimise the corpus;" >&2
  echo "  run it from a clone elsewhere, or set AFL_ALLOW_TMP=1 to let afl-cmin work there" >&2
  exit 2
fi
mkdir -p "$work/bin"

command -v afl-fuzz >/dev/null || { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y afl++; }

build() {  # build <suffix> [asan]
  local flags=(-std=c++17 -O1 -g -I"$root")
  if [ "${2:-}" = asan ]; then export AFL_USE_ASAN=1 AFL_USE_UBSAN=1; flags+=(-fno-sanitize-recover=all); fi
  AFL_QUIET=1 afl-clang-fast++ "${flags[@]}" src/SkyLag.cpp -o "$work/bin/skylag$1"
  AFL_QUIET=1 afl-clang-fast++ "${flags[@]}" fuzz/argv_driver.cpp -o "$work/bin/argv_driver$1"
  unset AFL_USE_ASAN AFL_USE_UBSAN
}
build -asan asan
build -plain

export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0:symbolize=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1

targets=(ionex ionex3 rinex argv)
declare -A corpus=([ionex]=ionex [ionex3]=ionex [rinex]=rinex [argv]=argv)
# The input's name carries a day of year and a year, as real products do.
inputName() {  # inputName <target> <instance>
  case $1 in
    ionex|ionex3) echo "$work/$1/$2/fuzz0010.20i" ;;
    rinex) echo "$work/$1/$2/fuzz0010.20n" ;;
    argv) echo "" ;;
  esac
}
commandOf() {  # commandOf <target> <binary suffix> <input name>
  case $1 in
    ionex) echo "$work/bin/skylag$2 -#5 -e30 -c -i$3" ;;
    ionex3) echo "$work/bin/skylag$2 -#5 -e20 -p3 -ut -c -i$3" ;;
    rinex) echo "$work/bin/skylag$2 -#5 -e30 -c -i$3" ;;
    # Reads its arguments from standard input; runs in the project root,
    # where the seeds' file names point.
    argv) echo "$work/bin/argv_driver$2" ;;
  esac
}

pids=()
for target in "${targets[@]}"; do
  rm -rf "${work:?}/$target"
  for instance in main plain; do
    mkdir -p "$work/$target/$instance"
    input=$(inputName "$target" "$instance")
    fileOption=()
    [ -n "$input" ] && fileOption=(-f "$input")
    if [ $instance = main ]; then role=(-M main); suffix=-asan; else role=(-S plain); suffix=-plain; fi
    # shellcheck disable=SC2046
    (afl-fuzz "${role[@]}" -i "fuzz/corpus/${corpus[$target]}" -o "$work/$target/sync" -t 3000 -m none \
       -V "$seconds" "${fileOption[@]}" -- $(commandOf "$target" $suffix "$input") \
       >"$work/$target/$instance.log" 2>&1 || true) &
    pids+=($!)
  done
done
wait "${pids[@]}"

for target in "${targets[@]}"; do
  for instance in main plain; do
    stats=$work/$target/sync/$instance/fuzzer_stats
    echo "== $target/$instance: $(grep -E '^(run_time|execs_done|corpus_count|saved_crashes|saved_hangs)' "$stats" | tr -s ' ' | tr '\n' ' ')"
    mkdir -p "$work/findings/$target"
    cp "$work/$target/sync/$instance"/crashes/id* "$work/$target/sync/$instance"/hangs/id* \
       "$work/findings/$target/" 2>/dev/null || true
  done
done

# Minimise everything a corpus's targets found, with the sanitized build.
for name in ionex rinex argv; do
  all=$work/min-$name-all min=$work/min-$name
  rm -rf "$all" "$min" && mkdir -p "$all"
  for target in "${targets[@]}"; do
    [ "${corpus[$target]}" = "$name" ] || continue
    for instance in main plain; do
      for f in "$work/$target/sync/$instance/queue"/id*; do cp "$f" "$all/$target-$instance-${f##*/}"; done
    done
  done
  cp "fuzz/corpus/$name"/* "$all/"
  input=$(inputName "$name" min)
  fileOption=()
  if [ -n "$input" ]; then mkdir -p "${input%/*}"; fileOption=(-f "$input"); fi
  # shellcheck disable=SC2046
  if ! afl-cmin -i "$all" -o "$min" -t 5000 -m none "${fileOption[@]}" -- $(commandOf "$name" -asan "$input") \
    >"$work/min-$name.log" 2>&1; then
    # This corpus and the ones after it keep their inputs; the queues stay in $work.
    echo "fuzz/run.sh: afl-cmin failed on corpus $name; the end of $work/min-$name.log:" >&2
    tail -n 20 "$work/min-$name.log" >&2
    exit 1
  fi
  rm -rf "fuzz/corpus/$name" && mkdir -p "fuzz/corpus/$name"
  i=0
  for f in "$min"/*; do cp "$f" "$(printf 'fuzz/corpus/%s/%04d' "$name" "$i")"; i=$((i + 1)); done
  echo "== corpus $name: $i inputs"
done
