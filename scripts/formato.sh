#!/usr/bin/env bash
# Checks that every C++ file of the project follows .clang-format; lists the ones that do not.
#   scripts/formato.sh            check
#   scripts/formato.sh --corrigir reformat them in place
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t arquivos < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--corrigir" ]; then
  clang-format -i "${arquivos[@]}"
  exit 0
fi
fora=$(clang-format --dry-run "${arquivos[@]}" 2>&1 | grep -oE '^[^:]+:[0-9]+:[0-9]+: warning' |
  cut -d: -f1 | sort -u || true)
if [ -n "$fora" ]; then
  echo "Arquivos fora do formato (.clang-format); corrija com scripts/formato.sh --corrigir:" >&2
  echo "$fora" >&2
  exit 1
fi
echo "Formato: ${#arquivos[@]} arquivos conferidos."
