# The optimised tree: what the run command builds and starts, and what the
# test command runs the suite once more in and drives the user journeys
# against. Sourced by scripts/run.sh and scripts/test.sh, so both make the
# same program. Built with clang, with precompiled headers and the sources
# in batches of eight, as the thread checker's tree is: a first build takes
# well under half of what gcc without them takes.
RELEASE_BUILD=build/release
configure_release_tree() {
  cmake -S . -B "$RELEASE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTAVLO_PCH=ON -DTAVLO_UNITY=ON >/dev/null
}
