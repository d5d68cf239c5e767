#!/usr/bin/env bash
# Builds the test executables whose tests use threads with ThreadSanitizer and runs them; any
# report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
for t in engine/engine_core_tests engine/engine_runtime_tests engine/engine_settings_tests \
  engine/engine_web_tests foundation_jobs_tests platform_network_tests devtools_console_tests; do
  echo "tsan: $(basename "$t")"
  "build/tsan/$t" --gtest_brief=1
done
