#!/bin/sh
# Installs what the build needs, builds Nemora (Release), installs the VST3 into ~/.vst3 and
# starts the standalone program. Run as root on Debian 12.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-packages.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNEMORA_BUILD_TESTS=OFF -DNEMORA_BUILD_BENCH=OFF
cmake --build build --parallel "$(nproc)" --target Nemora_Standalone nemora_factory_presets nemora_install_vst3

exec ./build/Nemora_artefacts/Release/Standalone/Nemora
