#!/usr/bin/env bash
# Installs what is missing, builds the test tree with AddressSanitizer and
# UndefinedBehaviorSanitizer, builds the fuzz targets with clang when it is
# there, and runs the whole suite through CTest; then builds and runs the
# platform layer's suites under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

JOBS=$(nproc)
FUZZ_ARGS=()
if command -v clang++ >/dev/null 2>&1; then
  FUZZ_BUILD=build/fuzz
  # libFuzzer's usual -O1; line tables are all its stack traces need. clang's
  # precompiled headers more than halve this tree's compile time.
  cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTAVLO_BUILD_TESTS=OFF -DTAVLO_BUILD_FUZZ=ON -DTAVLO_PCH=ON >/dev/null
  cmake --build "$FUZZ_BUILD" --target fuzzers -j "$JOBS"
  FUZZ_ARGS=(-DTAVLO_FUZZ_BIN_DIR="$PWD/$FUZZ_BUILD/bin")
fi

# -g1: line tables and function names, all that sanitizer reports need; full
# debug information would cost a fifth more compile time and twice the link.
# Precompiled headers take a third or more off most compiles here too.
BUILD=build/test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVLO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTAVLO_PCH=ON "${FUZZ_ARGS[@]}" >/dev/null
cmake --build "$BUILD" -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" --timeout 600)

# The platform layer's suites once more under ThreadSanitizer, in a tree of
# their own that builds nothing above the platform layer. The shader module and
# the generated resources are built without sanitizers: it copies the test tree's.
TSAN_BUILD=build/tsan
cmake -S . -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVLO_TSAN=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTAVLO_PCH=ON -DTAVLO_RESOURCES_FROM="$PWD/$BUILD/bin/resources" >/dev/null
cmake --build "$TSAN_BUILD" -j "$JOBS"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp}
cd "$TSAN_BUILD"
ctest --output-on-failure -j "$JOBS" --timeout 600
