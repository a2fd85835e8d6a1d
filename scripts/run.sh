#!/usr/bin/env bash
# Installs what is missing, builds the editor optimised and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVLO_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target tavlo-editor shaders_default generated_resources
exec "$BUILD/bin/tavlo-editor" "$@"
