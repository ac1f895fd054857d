#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the project's sources with the compile commands of build/;
# fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/compile_commands.json ] || scripts/build.sh
mapfile -t fontes < <(git ls-files 'src/*.cpp')
# The window's sources need the files Qt's moc generates.
cmake --build build --target ruz_app_autogen ruz_cli >/dev/null
printf '%s\n' "${fontes[@]}" |
  xargs -P 2 -n 8 clang-tidy -p build --quiet 2>/dev/null |
  tee /tmp/ruz-clang-tidy.txt
if grep -q 'error:\|warning:' /tmp/ruz-clang-tidy.txt; then
  echo "clang-tidy: há achados (acima)." >&2
  exit 1
fi
echo "clang-tidy: ${#fontes[@]} arquivos sem achados."
