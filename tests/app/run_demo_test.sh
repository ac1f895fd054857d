#!/usr/bin/env bash
# scripts/run-demo.sh run from the user's own folder, on a copy of the script whose setup and
# build steps do nothing and whose build folder holds the real programs: the relative paths the
# user gives (and RUZ_DEMO_DIR) count from that folder, never from the project's.
#   run_demo_test.sh RUN_DEMO_SH RUZIREDAZO_CLI RUZIREDAZO_DEMO
set -euo pipefail
script=$1 cli=$2 gerador=$3

pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
projeto="$pasta/projeto"
usuario="$pasta/usuario"
mkdir -p "$projeto/scripts" "$projeto/build/src/cli" "$projeto/build/tools" "$usuario"
cp "$script" "$projeto/scripts/run-demo.sh"
printf '#!/bin/sh\nexit 0\n' >"$projeto/scripts/setup.sh"
printf '#!/bin/sh\nexit 0\n' >"$projeto/scripts/build.sh"
chmod +x "$projeto/scripts/"*.sh
ln -s "$cli" "$projeto/build/src/cli/ruziredazo-cli"
ln -s "$gerador" "$projeto/build/tools/ruziredazo-demo"

falhar() {
  echo "FALHOU: $*" >&2
  exit 1
}

# A real store in the user's folder, named by relative paths.
cd "$usuario"
"$gerador" loja --inicio 2024-03-01 --dias 31 >/dev/null
../projeto/scripts/run-demo.sh --banco loja/loja.fdb --xml loja/nfce --tipo nfce \
  --inicio 2024-03-01 --fim 2024-03-31 --csv resultado.csv --locale pt_BR
[ -f "$usuario/resultado.csv" ] || falhar "resultado.csv não foi gravado na pasta do usuário"
[ ! -e "$projeto/resultado.csv" ] || falhar "resultado.csv foi gravado na pasta do projeto"
head -c 6 "$usuario/resultado.csv" | grep -q '^Chave;' || falhar "resultado.csv não é a exportação"
linhas=$(grep -c '^\*' "$usuario/resultado.csv")
[ "$linhas" -gt 10 ] || falhar "resultado.csv tem só $linhas linhas"

# The demonstration without a screen, its folder given relative.
saida=$(env -u DISPLAY -u WAYLAND_DISPLAY RUZ_DEMO_DIR=demo ../projeto/scripts/run-demo.sh 2>&1)
for tipo in nfce sat; do
  [ -f "$usuario/demo/resultado-$tipo.csv" ] || falhar "a demonstração não gravou demo/resultado-$tipo.csv"
  grep -q "Resultado ($tipo): demo/resultado-$tipo.csv" <<<"$saida" || falhar "resumo de $tipo: $saida"
done
[ ! -e "$projeto/demo" ] || falhar "a demonstração foi gravada na pasta do projeto"
echo "ok"
