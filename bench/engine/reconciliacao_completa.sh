#!/usr/bin/env bash
# Times the whole reconciliation on a demo store of 20,000 NFC-e documents with item lines and
# 25,000 sales: each phase (import, matching pass, database-only sweep) and the whole run, with
# and without item lines, and the import with and without reading files ahead on every core.
# The store is generated on the first run (RUZ_BENCH_LOJA, default /tmp/ruz-bench-loja) and
# reused afterwards. Usage: bench/engine/reconciliacao_completa.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target reconciliacao_bench
"$build/bench/engine/reconciliacao_bench" --benchmark_counters_tabular=true
