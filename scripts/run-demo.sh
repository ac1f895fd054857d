#!/usr/bin/env bash
# Sets up, builds and runs the reconciliation.
#   scripts/run-demo.sh                 on a generated demo store: the window when there is a
#                                       screen, otherwise the command line on both document kinds
#   scripts/run-demo.sh OPTIONS...      ruziredazo-cli on a real store, e.g.
#     scripts/run-demo.sh --banco /dados/loja.fdb --xml /dados/xml --tipo nfce \
#       --inicio 2024-03-01 --fim 2024-03-31 --csv resultado.csv
# Relative paths in the options (and in RUZ_DEMO_DIR) count from the folder the script is run
# in, as with any command; the project's own files are found from the script's folder.
set -euo pipefail
projeto="$(cd "$(dirname "$0")/.." && pwd)"
"$projeto/scripts/setup.sh"
"$projeto/scripts/build.sh"

if (($#)); then
  exec "$projeto/build/src/cli/ruziredazo-cli" "$@"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$projeto/build/src/app/ruziredazo" --demo
fi
echo "Sem tela gráfica (DISPLAY não definido): a janela não pode ser aberta;" \
  "rodando a demonstração pela linha de comando." >&2

demo="${RUZ_DEMO_DIR:-$projeto/build/demo}"
echo "Gerando a loja de demonstração em $demo ..."
# A real month's folders: a sub-folder per day, a ZIP, cancellation events, a denied note, one
# in contingency, a file in two places and a broken one, read completely.
"$projeto/build/tools/ruziredazo-demo" "$demo" --inicio 2024-03-01 --dias 31 --mes-real >/dev/null

# Rows of the CSV export: "*" and the key share the first cell; field 13 is NumeroNotaXML,
# 15 ExistemAmbos and 16 ValoresIguais.
resumo() {
  awk -F';' '
    /^\*/ {
      linhas++
      if ($15 == "X") { ambos++; if ($16 != "X") diferentes++ }
      else if ($13 != "") soXml++
      else soBanco++
    }
    END {
      printf "  linhas: %d | nos dois lados: %d | valores diferentes: %d | só no XML: %d | só no banco: %d\n",
             linhas, ambos, diferentes, soXml, soBanco
    }' "$1"
}

for tipo in nfce sat; do
  csv="$demo/resultado-$tipo.csv"
  ocorrencias="$demo/ocorrencias-$tipo.csv"
  "$projeto/build/src/cli/ruziredazo-cli" --banco "$demo/loja.fdb" --xml "$demo/$tipo" \
    --tipo "$tipo" --inicio 2024-03-01 --fim 2024-03-31 --csv "$csv" \
    --ocorrencias "$ocorrencias" --locale pt_BR
  echo "Resultado ($tipo): $csv"
  resumo "$csv"
  echo "Ocorrências da leitura ($tipo): $ocorrencias"
done
