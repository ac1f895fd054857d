#!/usr/bin/env bash
# A short run of every libFuzzer target (60 seconds each by default; RUZ_FUZZ_SEGUNDOS), each
# seeded with the project's fiscal fixtures, in a build of its own (build-fuzz/, clang++).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
segundos="${RUZ_FUZZ_SEGUNDOS:-60}"
cmake --preset fuzz >/dev/null
# Only the fuzz targets and the libraries they link.
mapfile -t alvos < <(grep -oE '^ruz_add_fuzzer\([a-z_]+' tests/fuzz/CMakeLists.txt | cut -d'(' -f2)
cmake --build build-fuzz --target "${alvos[@]}"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for alvo in build-fuzz/tests/fuzz/*_fuzz; do
  nome=$(basename "$alvo")
  mkdir -p "$corpus/$nome"
  cp tests/fixtures/cfe/*.xml tests/fixtures/nfe/*.xml "$corpus/$nome/"
  case "$nome" in
    nfe*) dicionario=-dict=tests/fiscal/nfe/nfe.dict ;;
    cfe*) dicionario=-dict=tests/fiscal/cfe/cfe.dict ;;
    *) dicionario=-dict=tests/fuzz/leitor.dict ;;
  esac
  echo "== $nome ($segundos s)"
  "$alvo" $dicionario -max_total_time="$segundos" -print_final_stats=1 "$corpus/$nome" 2>&1 |
    grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' || true
  # libFuzzer leaves crash-* files when it finds a fault.
  if ls crash-* leak-* timeout-* >/dev/null 2>&1; then
    echo "fuzz: $nome encontrou uma falha (arquivos crash-/leak-/timeout- na pasta)" >&2
    exit 1
  fi
done
