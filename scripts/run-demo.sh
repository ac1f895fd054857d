#!/usr/bin/env bash
# Sets up, builds, generates a small demo store (a point-of-sale database and its folders of
# NFC-e and CF-e SAT documents) and reconciles both kinds with ruziredazo-cli, then shows where
# each result went and a short summary of it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

demo="${RUZ_DEMO_DIR:-$PWD/build/demo}"
echo "Gerando a loja de demonstração em $demo ..."
build/tools/ruziredazo-demo "$demo" --inicio 2024-03-01 --dias 31 >/dev/null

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
  build/src/cli/ruziredazo-cli --banco "$demo/loja.fdb" --xml "$demo/$tipo" --tipo "$tipo" \
    --inicio 2024-03-01 --fim 2024-03-31 --csv "$csv" --locale pt_BR
  echo "Resultado ($tipo): $csv"
  resumo "$csv"
done
