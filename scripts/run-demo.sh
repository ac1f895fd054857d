#!/usr/bin/env bash
# Sets up, builds and runs a reconciliation on a generated demo store.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
echo "A reconciliação de demonstração ainda não está disponível nesta versão." >&2
