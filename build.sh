#!/usr/bin/env bash
# Curvix: set up, build, and then either start the program or run every test.
#   bash build.sh run    installs what is missing, builds, starts Curvix
#   bash build.sh test   installs what is missing, builds, runs all tests
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}
jobs=$(nproc)

bash scripts/install-deps.sh

configure_and_build() { # <build dir> <cmake args...>
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}

case "$mode" in
  run)
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found: starting Curvix under Xvfb."
      exec xvfb-run -a build/app/curvix "${@:2}"
    fi
    exec build/app/curvix "${@:2}"
    ;;
  test)
    # The tree is kept in one format; a file out of it fails the run before anything is built.
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

    # Memory faults and undefined behaviour fail the run: the whole suite once under the sanitizers.
    configure_and_build build-san -DCMAKE_BUILD_TYPE=Debug -DCURVIX_SANITIZE=ON -DCURVIX_BENCH=OFF \
      -DCURVIX_TEST_PER_PROGRAM=ON -DCURVIX_WERROR=ON
    ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-san --output-on-failure -j"$jobs"

    # The parser and the evaluator take any byte string: a bounded fuzzing run.
    CC=clang CXX=clang++ configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCURVIX_FUZZ=ON -DCURVIX_WERROR=ON
    for fuzzer in build-fuzz/fuzz/*_fuzz; do
      [ -x "$fuzzer" ] || continue
      name=$(basename "$fuzzer")
      mkdir -p "build-fuzz/corpus/$name"
      seeds=()
      [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
      "$fuzzer" -max_total_time="${CURVIX_FUZZ_SECONDS:-60}" -max_len=4096 -timeout=10 \
        "build-fuzz/corpus/$name" "${seeds[@]}" > "build-fuzz/$name.log" 2>&1 \
        || { tail -n 60 "build-fuzz/$name.log"; exit 1; }
      tail -n 2 "build-fuzz/$name.log"
    done

    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCURVIX_WERROR=ON -DCURVIX_BENCH=ON
    ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300
    ;;
  *)
    echo "usage: bash build.sh run|test" >&2
    exit 2
    ;;
esac
