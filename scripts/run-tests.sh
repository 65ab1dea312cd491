#!/usr/bin/env bash
# Installs what is missing, builds the sanitized check flavour and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh
phase "packages" bash scripts/install-packages.sh
phase "check: configure" cmake --preset check >/dev/null
phase "check: build" cmake --build --preset check "${build_jobs[@]}"
phase "check: tests" ctest --preset check -j "$test_jobs"
