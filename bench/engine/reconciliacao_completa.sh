#!/usr/bin/env bash
# Times the whole reconciliation on a demo store of 20,000 NFC-e documents with item lines and
# 25,000 sales: each phase (import, matching pass, database-only sweep) and the whole run, with
# and without item lines, and the statements each run executed, through
#   - the embedded engine,
#   - a private Firebird server on 127.0.0.1 (scripts/firebird-test-server.sh),
#   - that server behind a TCP proxy that delays every chunk by 0.5 ms and by 5 ms each way
#     (/work/shared/bench/latency-proxy.py, or RUZ_BENCH_PROXY);
# then the peak memory of ruziredazo-cli on the store (/usr/bin/time -v), how long after
# CANCELAR a run ends in each phase, the import alone (importa_pasta) and the whole run's import
# phase (which also opens the database and prepares the statements) against the peer yardstick
# lxml_peer.py (python3-lxml, 2 processes), run in turns with the import alone, and the complete
# reading of the same documents with half of them inside one ZIP against the classic import of
# the plain folder.
# Each figure is the median of RUZ_BENCH_REPETICOES runs (default 3).
# The store is generated on the first run (RUZ_BENCH_LOJA, default /tmp/ruz-bench-loja) and
# reused afterwards. Never run by ctest.
#
# python3-lxml (the peer) and GNU time (peak memory) come with scripts/setup.sh.
#
# Usage: bench/engine/reconciliacao_completa.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build="${1:-build}"
repeticoes="${RUZ_BENCH_REPETICOES:-3}"
proxy="${RUZ_BENCH_PROXY:-$root/../shared/bench/latency-proxy.py}"
[ -f "$proxy" ] || proxy=/work/shared/bench/latency-proxy.py
peer="${RUZ_BENCH_PEER:-$(dirname "$proxy")/lxml_peer.py}"

missing=()
[ -x /usr/bin/python3 ] || missing+=(python3)
/usr/bin/python3 -c 'import lxml' 2>/dev/null || missing+=(python3-lxml)
[ -x /usr/bin/time ] || missing+=(time)
if ((${#missing[@]})); then
  echo "reconciliacao_completa: faltam pacotes só do benchmark: ${missing[*]}" >&2
  echo "  instale com: apt-get install ${missing[*]}" >&2
  exit 1
fi
[ -f "$proxy" ] || { echo "reconciliacao_completa: latency-proxy.py não encontrado ($proxy)" >&2; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target reconciliacao_bench importa_pasta ruziredazo-cli >/dev/null
bench="$build/bench/engine/reconciliacao_bench"
cli="$build/src/cli/ruziredazo-cli"
importa="$build/bench/engine/importa_pasta"
export LC_ALL=C.UTF-8

mapfile -t loja < <("$bench" --gerar-loja)
banco=${loja[0]}
pasta=${loja[1]}
work=$(mktemp -d /tmp/ruz-bench-XXXXXX)
server_dir="$work/server"
proxy_pids=()
cleanup() {
  for pid in "${proxy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -d "$server_dir" ] && scripts/firebird-test-server.sh stop "$server_dir" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

run_bench() {  # name, then the environment of the run
  local name=$1
  shift
  echo "== $name" >&2
  env "$@" "$bench" --benchmark_filter=BM_ReconciliacaoCompleta \
    --benchmark_repetitions="$repeticoes" --benchmark_out="$work/$name.json" \
    --benchmark_out_format=json >/dev/null
}

run_bench embutido RUZ_BENCH_BANCO="$banco"

scripts/firebird-test-server.sh start "$server_dir" 2>/dev/null
address=$(cat "$server_dir/address")
port=${address#*/}
run_server() {  # name, port
  scripts/firebird-test-server.sh run "$server_dir" env RUZ_BENCH_BANCO="127.0.0.1/$2:$banco" \
    "$bench" --benchmark_filter=BM_ReconciliacaoCompleta \
    --benchmark_repetitions="$repeticoes" --benchmark_out="$work/$1.json" \
    --benchmark_out_format=json >/dev/null
}
echo "== servidor 127.0.0.1" >&2
run_server servidor "$port"
for atraso in 0.5 5; do
  proxy_port=$((port + 1))
  while (exec 3<>"/dev/tcp/127.0.0.1/$proxy_port") 2>/dev/null; do proxy_port=$((proxy_port + 1)); done
  /usr/bin/python3 "$proxy" "$proxy_port" "$port" "$atraso" 3600 2>/dev/null &
  proxy_pids+=($!)
  for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$proxy_port") 2>/dev/null && break; sleep 0.1; done
  echo "== servidor com ${atraso} ms por sentido" >&2
  run_server "atraso-$atraso" "$proxy_port"
  kill "${proxy_pids[-1]}" 2>/dev/null || true
done
scripts/firebird-test-server.sh stop "$server_dir" >/dev/null 2>&1

echo "== memória do ruziredazo-cli (embutido, com itens, CSV)" >&2
/usr/bin/time -v "$cli" --banco "$banco" --xml "$pasta" --tipo nfce --inicio 2024-03-01 \
  --fim 2024-03-31 --itens --csv "$work/r.csv" 2>"$work/time.txt" >/dev/null || true
memoria=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
status=$(awk -F': ' '/Exit status/ {print $2}' "$work/time.txt")

echo "== tempo de cancelamento (embutido, CANCELAR 30 ms depois do início de cada fase)" >&2
RUZ_BENCH_BANCO="$banco" "$bench" --benchmark_filter=BM_Cancelamento \
  --benchmark_out="$work/cancelamento.json" --benchmark_out_format=json >/dev/null

echo "== pasta com metade dos documentos num ZIP" >&2
mista="$work/mista"
mkdir -p "$mista"
/usr/bin/python3 - "$pasta" "$mista" <<'PY'
import os, shutil, sys, zipfile
origem, destino = sys.argv[1], sys.argv[2]
nomes = sorted(os.listdir(origem))
metade = len(nomes) // 2
with zipfile.ZipFile(os.path.join(destino, "mes.zip"), "w", zipfile.ZIP_DEFLATED) as arquivo:
    for nome in nomes[:metade]:
        arquivo.write(os.path.join(origem, nome), "Autorizados/" + nome)
for nome in nomes[metade:]:
    shutil.copy(os.path.join(origem, nome), destino)
PY
segundos() { local inicio fim; inicio=$(date +%s.%N); "$@" >/dev/null; fim=$(date +%s.%N); /usr/bin/python3 -c "print($fim - $inicio)"; }
# The peer, the import alone and the complete reading take turns, so that each peer run and the
# import runs beside it meet the same state of the machine.
echo "== lxml_peer.py (2 processos), a importação sozinha e a leitura completa, alternados" >&2
peer_s=()
classica_s=()
completa_s=()
for _ in $(seq "$repeticoes"); do
  peer_s+=("$(segundos /usr/bin/python3 "$peer" "$pasta" 2)")
  classica_s+=("$(segundos "$importa" "$pasta" 2)")
  completa_s+=("$(segundos "$importa" "$mista" 2 --completa)")
done

/usr/bin/python3 - "$work" "$memoria" "$status" "${#peer_s[@]}" "${peer_s[@]}" \
  "${classica_s[@]}" "${completa_s[@]}" <<'PY'
import json, statistics, sys
work, memoria, status, n = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
tempos = [float(x) for x in sys.argv[5:]]
peer, classica, completa = tempos[:n], tempos[n:2 * n], tempos[2 * n:]
rows = [("embutido", "embutido"), ("servidor", "127.0.0.1"), ("atraso-0.5", "0,5 ms/sentido"),
        ("atraso-5", "5 ms/sentido")]
print(f"{'banco':<16}{'itens':>6}{'importação':>12}{'comparação':>12}{'varredura':>11}"
      f"{'total':>9}{'comandos':>10}{'linhas':>9}")
importacao_itens = None
for arquivo, nome in rows:
    dados = json.load(open(f"{work}/{arquivo}.json"))["benchmarks"]
    for itens in (1, 0):
        runs = [b for b in dados if b.get("run_type") == "iteration"
                and f"itens:{itens}" in b["name"] and not b.get("error_occurred")]
        if not runs:
            print(f"{nome:<16}{itens:>6}  (falhou)")
            continue
        med = lambda k: statistics.median(r[k] for r in runs)
        total = statistics.median(r["real_time"] for r in runs)
        if arquivo == "embutido" and itens == 1:
            importacao_itens = med("1_importacao_s")
        print(f"{nome:<16}{'sim' if itens else 'não':>6}{med('1_importacao_s'):>11.2f}s"
              f"{med('2_comparacao_s'):>11.2f}s{med('3_varredura_s'):>10.2f}s{total:>8.2f}s"
              f"{int(med('comandos')):>10}{int(med('linhas')):>9}")
print(f"\nmemória máxima do ruziredazo-cli (embutido, com itens, CSV): {memoria / 1024:.0f} MB "
      f"(status {status})")
p = statistics.median(peer)
c, k = statistics.median(classica), statistics.median(completa)
print(f"lxml_peer.py, 2 processos: {p:.2f}s; importação sozinha (importa_pasta, com itens): "
      f"{c:.2f}s, / lxml: {c / p:.2f}; fase de importação da execução (abre o banco e prepara os "
      f"comandos ao mesmo tempo; embutido, com itens) / lxml: {importacao_itens / p:.2f}")
fases = {0: "importação", 1: "comparação", 2: "varredura"}
for b in json.load(open(f"{work}/cancelamento.json"))["benchmarks"]:
    if b.get("run_type") == "iteration" and not b.get("error_occurred"):
        fase = int(b["name"].split("fase:")[1].split("/")[0])
        print(f"cancelamento na {fases[fase]}: fim {b['espera_ms']:.0f} ms depois de CANCELAR")
print(f"importação clássica (pasta simples): {c:.2f}s; completa (metade num ZIP): {k:.2f}s; "
      f"completa / clássica: {k / c:.2f}")
PY
