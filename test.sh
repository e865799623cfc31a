#!/usr/bin/env bash
# Builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer) and runs every suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

qx_install_packages
# Every folder includes only its own and lower layers' headers.
"$QX_ROOT/tools/check-layers.sh"
qx_build test -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_TESTS=ON

# No hardware here: a virtual display with Mesa's software renderer, and no sound device.
export LIBGL_ALWAYS_SOFTWARE=1
export ALSOFT_DRIVERS=null
export SDL_AUDIODRIVER=dummy
# Nobody answers a message box here.
export QUANDRELIX_HEADLESS=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="suppressions=$QX_ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$QX_ROOT/build/test" --output-on-failure -j "$(nproc)" "$@"
