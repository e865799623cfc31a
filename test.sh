#!/usr/bin/env bash
# Builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer) and runs every suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

qx_install_packages
# Every folder includes only its own and lower layers' headers.
"$QX_ROOT/tools/check-layers.sh"
# The runs that play the game or the level tool for minutes (every shipped level replayed, the
# player's checks through the X server, the editor's sessions) play the release build's programs:
# under the sanitisers they took longer on two cores than CI has for the whole.
qx_build release "${QX_RELEASE_OPTIONS[@]}" --target levelset --target quandrelix2
qx_build test -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_TESTS=ON \
    -DQX_REPLAY_TOOL="$QX_ROOT/build/release/tools/levelset/levelset"

# No hardware here: a virtual display with Mesa's software renderer, and no sound device. The
# display has the game's own 800 x 600, where full screen shows the picture as drawn: on a
# larger one every frame is scaled up to the screen, a third of a frame's work for the
# software renderer. The test of that scaling has a display of its own.
export LIBGL_ALWAYS_SOFTWARE=1
export ALSOFT_DRIVERS=null
export SDL_AUDIODRIVER=dummy
# Nobody answers a message box here.
export QUANDRELIX_HEADLESS=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="suppressions=$QX_ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

tests="$QX_ROOT/build/test"
run_ctest() {
    xvfb-run -a -s "-screen 0 800x600x24" ctest --test-dir "$tests" --output-on-failure "$@"
}
# The tests that play the game through the X server spend much of their run waiting on it and
# on the game's screens: one test more than there are cores keeps the cores busy beside them.
run_ctest -j "$(($(nproc) + 1))" "$@" && exit 0

# The tests share one virtual display and the machine with each other: a test that failed is
# run once more, alone, to tell one disturbed by the others from one that fails by itself.
# Both runs stay in the output, and a test that fails again fails the whole.
failed="$(cut -d: -f2- "$tests/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' ' || true)"
[ -n "$failed" ] || exit 1
echo "Failed in the run beside the others: $failed"
echo "Running them again, one at a time."
run_ctest --rerun-failed && { echo "Passed when run alone: $failed"; exit 0; }
# What the tests that failed twice printed about their failures, last, where it is read first.
echo "Failed twice:"
grep -E "^[0-9]+/[0-9]+ Test|Failure|Expected|Which is|Value of|Actual:|ERROR|error:|runtime error|Sanitizer|\[  FAILED" \
    "$tests/Testing/Temporary/LastTest.log" | grep -v "Passed" | tail -n 60 || true
exit 1
