#!/bin/sh
# Installs the Debian 12 packages that building and testing Nemora need (as root).
set -eu
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends $(cat scripts/packages.txt)
