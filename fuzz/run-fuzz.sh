#!/usr/bin/env bash
# Builds libFuzzer targets with clang, AddressSanitizer and UBSan, and fuzzes each for SECONDS (default 60)
# in one process, one target after the other:
#   fuzz_rtfreader     reading any bytes into a document
#   fuzz_rtfroundtrip  reading, writing, reading again: the second file must be the first
#   fuzz_rtfpdf        reading and printing to PDF
#   fuzz_pictures      the picture readers: every kind of picture file and RTF picture group
#   fuzz_metafilewriter the program's own metafiles: what the writer makes, the reader takes and plays
# `run-fuzz.sh SECONDS TARGET...` fuzzes only the targets named (`pictures` is short for fuzz_pictures);
# without names, the three RTF targets. RTF seeds: fuzz/seeds, worksheets written by tallyworks-batch, the
# small files in tests/rtf-samples and the shared RTF corpus when it is present (read in place, never
# copied). Picture seeds: fuzz/seeds-pictures (one small file of every kind) and the inputs the fuzzer found
# before (tests/platform/picture-findings, which the tests read too). New inputs gather in
# build-fuzz/corpus-TARGET; a crash, hang or sanitizer report leaves its input in build-fuzz/findings/ and
# makes the script fail.
set -euo pipefail
seconds=${1:-60}
shift || true
targets=()
for name in "$@"; do
    [ "$name" = pictures ] && name=fuzz_pictures
    [ "$name" = metafilewriter ] && name=fuzz_metafilewriter
    targets+=("$name")
done
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_rtfreader fuzz_rtfroundtrip fuzz_rtfpdf)
cd "$(dirname "$0")/.."
build=${TW_FUZZ_BUILD:-build-fuzz}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTW_FUZZ=ON -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=OFF >/dev/null
# The seed worksheets come from the Release batch tool when ./test has built it; only the targets are built here.
batch=build/bin/tallyworks-batch
if [ -x "$batch" ]; then
    cmake --build "$build" --target "${targets[@]}"
else
    cmake --build "$build" --target "${targets[@]}" tallyworks-batch
    batch="$build/bin/tallyworks-batch"
fi

export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
export QT_QPA_PLATFORM=offscreen

written="$build/seeds-written"
mkdir -p "$written" "$build/findings"
if [ -z "$(ls -A "$written")" ]; then
    for kind in gcf lcm reducing add multiply compare matching fill-in strips-write strips-color; do
        "$batch" --activity "$kind" --count 6 --seed 1 --out "$written/$kind.rtf" \
            >/dev/null 2>&1 || true
    done
fi

shared_seeds=()
for shared in ../shared/rtf-corpus /work/shared/rtf-corpus; do
    if [ -d "$shared" ]; then
        shared_seeds+=("$shared/striprtf" "$shared/rtfparserkit")
        break
    fi
done

for target in "${targets[@]}"; do
    corpus="$build/corpus-${target#fuzz_}"
    mkdir -p "$corpus"
    echo "== $target for $seconds s"
    if [ "$target" = fuzz_metafilewriter ]; then
        seeds=()
        options=()
    elif [ "$target" = fuzz_pictures ]; then
        seeds=(fuzz/seeds-pictures)
        [ -d tests/platform/picture-findings ] && seeds+=(tests/platform/picture-findings)
        options=()
    else
        seeds=(fuzz/seeds tests/rtf-samples "$written" "${shared_seeds[@]}")
        options=(-dict=fuzz/rtf.dict)
    fi
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=65536 \
        "${options[@]}" -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$corpus" "${seeds[@]}"
done
