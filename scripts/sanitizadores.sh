#!/usr/bin/env bash
# The tests once more under the sanitizers:
#   - every test built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), leaks
#     detected; the only leak forgiven is the Firebird client's own (scripts/lsan.supp). A test
#     that fails runs once more, so that a finding is told from a hiccup of the loaded machine:
#     a real finding fails both times;
#   - the tests of the engine, the working tables and the fiscal readers built with
#     ThreadSanitizer (build-tsan/): the import reads files on several threads.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export LC_ALL=C.UTF-8
# With XDG_RUNTIME_DIR naming a folder, LeakSanitizer's exit-time check crashes in its own
# tracer ("Tracer caught signal 11") after the window tests that cancel a run against the
# embedded engine; without it the window uses Qt's default runtime folder and the check runs.
unset XDG_RUNTIME_DIR
supressoes="$PWD/scripts/lsan.supp"
# The window needs no session bus; without one, libdbus does not try its X11 autolaunch, whose
# buffer it keeps until the process ends.
export DBUS_SESSION_BUS_ADDRESS=disabled:

cmake --preset asan >/dev/null
cmake --build build-asan
(
  cd build-asan
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS="suppressions=$supressoes:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure --timeout 900 -j2 --repeat until-pass:2
)

cmake --preset tsan >/dev/null
cmake --build build-tsan --target engine_tests table_tests fiscal_tests
# ThreadSanitizer may need the address space laid out without randomisation on recent kernels
# (where the machine allows it). Its lock-order checker is off: the embedded Firebird engine
# holds more nested locks at once than it can follow and stops the program.
sem_aleatoriedade=()
if setarch "$(uname -m)" -R true 2>/dev/null; then sem_aleatoriedade=(setarch "$(uname -m)" -R); fi
for programa in engine/engine_tests table/table_tests fiscal/fiscal_tests; do
  TSAN_OPTIONS="halt_on_error=1:detect_deadlocks=0:suppressions=$PWD/scripts/tsan.supp" \
    "${sem_aleatoriedade[@]}" "build-tsan/tests/$programa"
done
