#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over every source of src/, two files at a time, and fails on any
# finding or on any file clang-tidy could not analyse.
#
# It uses build-tidy/, a configuration of its own (configured again on each run, so that its
# compile commands follow the sources) in which nothing is compiled.
set -euo pipefail
cd "$(dirname "$0")/.."
pasta=build-tidy
inicio=$SECONDS
cmake -S . -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DRUZ_TESTS=OFF -DRUZ_BENCH=OFF >/dev/null
# The window's sources may include the files Qt's moc generates, so its autogen steps run. Their
# targets would first compile every library the window links, which clang-tidy does not need:
# only each step's own command runs (the last of those ninja lists for it).
for alvo in ruz_app_autogen ruziredazo_autogen; do
  ninja -C "$pasta" -t commands "src/app/CMakeFiles/$alvo" | tail -n 1 | sh >/dev/null
done

mapfile -t fontes < <(git ls-files 'src/*.cpp')
saidas=$(mktemp -d)
trap 'rm -rf "$saidas"' EXIT
# One clang-tidy per file; each writes its own output (never interleaved) and, when it reports
# anything or fails, a mark beside it.
printf '%s\n' "${fontes[@]}" |
  xargs -P 2 -I{} sh -c '
    saida="$2/$(printf %s "$1" | tr / _)"
    clang-tidy -p "$3" --quiet "$1" >"$saida.txt" 2>&1 &&
      ! grep -qE ": (warning|error): " "$saida.txt" || touch "$saida.falhou"' \
    _ {} "$saidas" "$pasta"

duracao=$((SECONDS - inicio))
falhas=$(find "$saidas" -name '*.falhou' | wc -l)
if [ "$falhas" -gt 0 ]; then
  # A finding in a header shows once per source that includes it: each is listed once.
  grep -vhE '^[0-9]+ (warning|error)s? generated\.$' "$saidas"/*.txt | grep -E ': (warning|error): ' |
    sed "s|^$PWD/||" | sort -u >&2 || true
  for marca in "$saidas"/*.falhou; do
    txt="${marca%.falhou}.txt"
    # A file that failed without a finding (no compile command, clang-tidy missing...) shows why.
    if ! grep -qE ': (warning|error): ' "$txt"; then cat "$txt" >&2; fi
  done
  echo "clang-tidy: $falhas de ${#fontes[@]} arquivos com achados ou falhas (acima), em ${duracao}s." >&2
  exit 1
fi
echo "clang-tidy: ${#fontes[@]} arquivos sem achados, em ${duracao}s."
