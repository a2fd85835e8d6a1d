#!/usr/bin/env bash
# Installs what is missing, builds the editor optimised and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/release-tree.sh
configure_release_tree
cmake --build "$RELEASE_BUILD" --target tavlo-editor shaders_default generated_resources
exec "$RELEASE_BUILD/bin/tavlo-editor" "$@"
