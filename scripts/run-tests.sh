#!/bin/sh
# Installs what the build needs, builds Nemora with its tests (Release) and runs every test.
# Run as root on Debian 12. Exits non-zero when any test fails.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-packages.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNEMORA_BUILD_TESTS=ON -DNEMORA_BUILD_BENCH=ON
cmake --build build --parallel "$(nproc)"

ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
