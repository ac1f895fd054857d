#!/usr/bin/env bash
# The tests once more under the sanitizers:
#   - every test built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), leaks
#     detected; the only leak forgiven is the Firebird client's own (scripts/lsan.supp). A test
#     that fails runs once more, alone, so that a finding is told from a hiccup of the loaded
#     machine: a real finding fails both times. When what fails is LeakSanitizer's own tracer
#     (it stops every thread at exit and, on some machines, crashes reading a thread of the
#     embedded engine that is ending), the test runs once more without the leak check, so its
#     memory errors are still checked; a leak it reports is never forgiven;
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
export LSAN_OPTIONS="suppressions=$supressoes:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
com_vazamentos=detect_leaks=1:abort_on_error=1
sem_vazamentos=detect_leaks=0:abort_on_error=1

# Runs the test of number $1 alone once more; fails only on a real finding.
refazer_teste() {
  local numero=$1 saida
  saida=$(mktemp)
  if ASAN_OPTIONS=$com_vazamentos ctest -I "$numero,$numero" --output-on-failure --timeout 900 \
    >"$saida" 2>&1; then
    rm -f "$saida"
    return 0
  fi
  if grep -q 'LeakSanitizer has encountered a fatal error' "$saida" &&
    ! grep -q -E 'detected memory leaks|ERROR: AddressSanitizer|runtime error' "$saida"; then
    echo "teste $numero: o rastreador do LeakSanitizer caiu; refeito sem a verificação de vazamentos" >&2
    rm -f "$saida"
    ASAN_OPTIONS=$sem_vazamentos ctest -I "$numero,$numero" --output-on-failure --timeout 900
    return
  fi
  cat "$saida"
  rm -f "$saida"
  return 1
}

(
  cd build-asan
  if ASAN_OPTIONS=$com_vazamentos ctest --output-on-failure --timeout 900 -j2; then
    exit 0
  fi
  # Each test run again rewrites ctest's list of failures: read it first.
  mapfile -t falhas <Testing/Temporary/LastTestsFailed.log
  resultado=0
  for falha in "${falhas[@]}"; do
    refazer_teste "${falha%%:*}" || resultado=1
  done
  exit "$resultado"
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
