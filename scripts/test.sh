#!/usr/bin/env bash
# Installs what is missing, builds the test tree and the fuzz targets with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs the whole suite
# and the fuzz targets through CTest; then builds and runs the suites once
# more under ThreadSanitizer; then runs the whole suite once more in the
# optimised tree the run command builds, without sanitizers, after driving
# the user journeys against its editor (and some of them against the
# sanitised one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The application's rooms include one another downward only (its table).
python3 scripts/check-rooms.py

# The three trees take 9.8 GB when built from nothing (6.6 the sanitised one,
# 2.1 the thread checker's, 1.1 the optimised one), and the suites write their
# recordings and exports beside them: a disk that fills up half-way fails a
# link twenty minutes in with a compiler's crash, so say so at once.
NEEDED_KB=$((12 * 1024 * 1024))
mkdir -p build
BUILT_KB=$(du -sk build | cut -f1)
FREE_KB=$(df -Pk build | awk 'NR == 2 { print $4 }')
if [ "$((FREE_KB + BUILT_KB))" -lt "$NEEDED_KB" ]; then
  echo "the test run needs about 12 GB of disk for its builds beside $PWD/build," \
    "and only $((FREE_KB / 1024 / 1024)) GB are free there" >&2
  exit 1
fi

JOBS=$(nproc)
# One clang tree with AddressSanitizer and UndefinedBehaviorSanitizer builds
# the suites and the fuzz targets (libFuzzer), so the engine is compiled once
# for both; clang compiles it in well under half gcc's time. Line tables are
# all that sanitizer reports need. Precompiled headers take a third or more
# off most compiles. Its sources are compiled one by one, not in batches
# (TAVLO_UNITY, as the other trees are), so that a source that uses a header
# it does not include, which a batch gives it from a source before it, fails
# here as it fails a plain CMake build: on two processors the tree takes
# 13.2 min in place of 9.7. One that lacks a header of the precompiled ones
# still passes: parsing every source alone without them took 23 min more.
BUILD=build/test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVLO_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DTAVLO_PCH=ON -DTAVLO_UNITY=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"

TSAN_BUILD=build/tsan
build_tsan_tree() {
  cmake -S . -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVLO_TSAN=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTAVLO_PCH=ON -DTAVLO_UNITY=ON -DTAVLO_RESOURCES_FROM="$PWD/$BUILD/bin/resources" >/dev/null &&
    cmake --build "$TSAN_BUILD" -j "$JOBS"
}

# The other two trees are built while the suites run, at a low priority: the
# suites spend much of their time waiting (on sound and X servers,
# recordings, timers, their processes' start and end), and a build that
# takes only the processor time they leave does not add its whole length
# after theirs. Each such build is a job of its own (set -m: its own process
# group), so that a failed suite ends it with the run.
# start_low_build <log> <class> <command...>: runs the command so, its output
# in <log> (written afresh); <class> "idle" is the scheduler's idle class (at the lowest
# priority where that class is refused), anything else the lowest priority.
# It sets LOW_BUILD_PID.
start_low_build() {
  local log=$1 class=$2
  shift 2
  set -m
  (if [ "$class" = idle ]; then
     { chrt --idle -p 0 "$BASHPID" 2>/dev/null || renice -n 19 -p "$BASHPID"; } >/dev/null
   else
     renice -n 19 -p "$BASHPID" >/dev/null
   fi && "$@") >"$log" 2>&1 &
  LOW_BUILD_PID=$!
  set +m
}
# finish_build <pid> <log> <name> <command...>: the run needs the tree of
# the low build <pid> now. Where other programs keep the processors busy, a
# build at the lowest priority gets next to nothing of them and would never
# end; so one still going (or failed) is stopped, its output shown, and the
# command builds what is left at the run's own priority, ending the run if
# the tree (<name>) fails to build.
finish_build() {
  local pid=$1 log=$2 name=$3 status=0
  shift 3
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM -- -"$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || status=$?
  cat "$log"
  if [ "$status" -ne 0 ] && ! "$@"; then
    echo "the $name tree failed to build" >&2
    exit 1
  fi
}

# The suites of the platform layer, the engine and the application once more
# under ThreadSanitizer, in a tree of their own (without the user journeys and
# the installed copy). It is built with clang too, which compiles it in well
# under gcc's time: its suites start their helper programs with posix_spawn
# (tests/support's ChildProcess), never through QProcess, whose child code
# clang's runtime fails its own check in. The generated resources are made
# without sanitizers: it copies the test tree's, all but the shader module,
# which it builds itself without instrumentation (the test tree's is built
# with the address checker). It is built while the test tree's suites run.
mkdir -p "$TSAN_BUILD"
TSAN_LOG="$PWD/$TSAN_BUILD/build-output.log"
start_low_build "$TSAN_LOG" lowest build_tsan_tree
TSAN_BUILD_PID=$LOW_BUILD_PID

# The optimised tree is built beside them in the scheduler's idle class,
# below even the thread checker's build: its suites run last, so the thread
# checker's tree is done sooner and its suites start sooner, and the
# optimised build goes on in the time those suites leave. What the user
# journeys run (the editor and their driver) is built first: they run after
# the thread checker's suites while the rest of the tree is built in the
# time they leave.
source scripts/release-tree.sh
mkdir -p "$RELEASE_BUILD"
RELEASE_LOG="$PWD/$RELEASE_BUILD/build-output.log"
build_journeys_part() {
  configure_release_tree && cmake --build "$RELEASE_BUILD" -j "$JOBS" --target tests_journeys
}
build_release_tree() {
  cmake --build "$RELEASE_BUILD" -j "$JOBS"
}
start_low_build "$RELEASE_LOG" idle build_journeys_part
RELEASE_BUILD_PID=$LOW_BUILD_PID
trap 'kill -- -"$TSAN_BUILD_PID" -"$RELEASE_BUILD_PID" 2>/dev/null || true' EXIT

export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: clang 14's runtime guesses that a thread-local
# block of a loaded module carries the header glibc dropped in 2.25, when
# the block happens to start 16 bytes into a page, and records a range read
# from the two words before it. The leak check's tracer then faults on that
# range at exit ("Tracer caught signal 11"), failing a test that passed. The
# blocks stay reachable through the thread's own descriptor.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
# The user journeys run against the optimised editor, below, and some of
# them against this tree's.
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" --timeout 600 -LE journeys)

finish_build "$TSAN_BUILD_PID" "$TSAN_LOG" ThreadSanitizer build_tsan_tree
# die_after_fork=0: the sound and bus suites start their own PulseAudio and
# D-Bus daemons from a threaded process; the child only execs.
# atexit_sleep_ms=100: the runtime waits that long at every exit for threads
# still running to report (a second by default, in each of the
# processes of the suites and of their children: the suites took 106 s in
# place of 66 s on 13 processors).
# detect_deadlocks=0: the runtime's lock-order detector keeps its own record
# of the locks each thread holds, apart from the runtime's record of who
# holds each lock, and in one clean run of the test command the two parted:
# after the preview's playback suite had passed, at its exit, a thread took a
# lock that the detector had down as already held by it, though the runtime
# had reported no misuse of any lock. The detector's own check then failed
# ("sanitizer_deadlock_detector1.cpp:166"), with no stack, and the suite hung
# until its time-out (one of eleven runs of those suites; none in 408 of that
# suite alone, loaded or not). Races, and misuse of a lock, are still reported.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=0:detect_deadlocks=0:die_after_fork=0:atexit_sleep_ms=100:suppressions=$PWD/tests/tsan.supp}
# One job more than the processors: these suites too spend a third of
# their time waiting, and on a machine with few processors one more suite
# running takes much of that time up.
(cd "$TSAN_BUILD" && ctest --output-on-failure -j "$((JOBS + 1))" --timeout 600)

# The journeys that tests/journeys/CMakeLists.txt lists (one from each of its
# files) once more, against the test tree's sanitised editor, so that a bad
# read or an undefined operation on a user's click fails a journey; a finding
# in the editor's output fails it. They need only the test tree, and run
# while the optimised tree still builds its editor in the idle class, which
# takes the time they leave. They took 393 s of processor time, 4 to 5 minutes
# on two processors (the list says why not all).
(cd "$BUILD" && ctest --output-on-failure -j "$((JOBS + 1))" --timeout 900 -L journeys \
  -R "$(cat journeys-sanitised.regex)")

# The user journeys: the editor as its users meet it, each on an X server
# and a sound server of its own (tests/journeys/README.md), one more than the
# processors, as many as the thread checker's suites: a journey spends much of
# its time waiting for what it shows (on two processors one each took 2.8 min
# and used less than one processor); an editor that shares its processor
# with two others renders and exports as a loaded machine does, not as a
# user's does. The rest of the optimised tree is built meanwhile in the idle
# class, which takes only the time they leave.
finish_build "$RELEASE_BUILD_PID" "$RELEASE_LOG" optimised build_journeys_part
start_low_build "$RELEASE_LOG" idle build_release_tree
RELEASE_BUILD_PID=$LOW_BUILD_PID
(cd "$RELEASE_BUILD" && ctest --output-on-failure -j "$((JOBS + 1))" --timeout 900 -L journeys)

finish_build "$RELEASE_BUILD_PID" "$RELEASE_LOG" optimised build_release_tree
trap - EXIT
# The whole suite once more in the build users run, last: a write past a
# buffer that the sanitizers' instrumented code hides, or an order of threads
# that only the optimiser brings about, fails here. Two suites for each
# processor, and eight at least: with no build beside them, most of them wait
# (on sound servers, timers, their processes' start), and one each left the
# processors half idle (on two processors 6.6 min, 432 s of processor time;
# two each 3.5 min; four each 2.4 min, its longest suite 80 s of it).
OPTIMISED_JOBS=$((JOBS * 2 > 8 ? JOBS * 2 : 8))
cd "$RELEASE_BUILD"
ctest --output-on-failure -j "$OPTIMISED_JOBS" --timeout 600 -LE journeys
