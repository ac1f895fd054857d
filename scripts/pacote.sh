#!/usr/bin/env bash
# Builds the Debian package of both programs (build/pacote/ruziredazo_VERSION_ARCH.deb) and
# checks it: the menu entry (desktop-file-validate), the AppStream metadata (appstreamcli), the
# man pages (man --warnings) and the package itself (lintian: no errors; its warnings are shown).
#   scripts/pacote.sh             build and check
#   scripts/pacote.sh --instalar  also install it on this machine (apt-get, as root or through
#                                 sudo) and try the installed programs: the command line's
#                                 version, a reconciliation of a generated demo store, the
#                                 window's controls on the offscreen platform
set -euo pipefail
cd "$(dirname "$0")/.."
instalar=false
case "${1:-}" in
  --instalar) instalar=true ;;
  "") ;;
  *)
    echo "uso: $0 [--instalar]" >&2
    exit 2
    ;;
esac

scripts/setup.sh
scripts/build.sh

falhar() {
  echo "pacote: $*" >&2
  exit 1
}

echo "Conferindo a entrada de menu, os metadados e as páginas de manual..."
desktop-file-validate packaging/*.desktop
appstreamcli validate --no-net --pedantic packaging/*.metainfo.xml
for pagina in packaging/*.1; do
  avisos=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$pagina" 2>&1 >/dev/null)
  [ -z "$avisos" ] || falhar "avisos em $pagina: $avisos"
done

rm -rf build/pacote
(cd build && cpack -G DEB -B pacote >/dev/null)
pacote=$(ls build/pacote/ruziredazo_*.deb)
echo "Pacote: $pacote"
dpkg-deb --info "$pacote" | sed -n '/Depends:/p;/Recommends:/p'
lintian --fail-on error --info "$pacote"

if ! $instalar; then
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Instalando $pacote..."
$sudo apt-get install -y -qq "./$pacote" >/dev/null
versao=$(dpkg-query -W -f='${Version}' ruziredazo)
[ -x /usr/bin/ruziredazo ] && [ -x /usr/bin/ruziredazo-cli ] || falhar "programas não instalados"
[ -f /usr/share/applications/br.ruziredazo.ruziredazo.desktop ] || falhar "sem entrada de menu"
[ -f /usr/share/icons/hicolor/scalable/apps/br.ruziredazo.ruziredazo.svg ] || falhar "sem ícone"
man -w ruziredazo >/dev/null && man -w ruziredazo-cli >/dev/null || falhar "sem páginas de manual"

[ "$(/usr/bin/ruziredazo-cli --version)" = "ruziredazo-cli $versao" ] ||
  falhar "ruziredazo-cli --version não mostra $versao"

demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
build/tools/ruziredazo-demo "$demo/loja" --inicio 2024-03-01 --dias 31 >/dev/null
/usr/bin/ruziredazo-cli --banco "$demo/loja/loja.fdb" --xml "$demo/loja/nfce" --tipo nfce \
  --inicio 2024-03-01 --fim 2024-03-31 --csv "$demo/resultado.csv" --locale pt_BR
linhas=$(grep -c '^\*' "$demo/resultado.csv" || true)
[ "$linhas" -gt 0 ] || falhar "a conferência da loja de demonstração não gerou linhas"
echo "Conferência pelo programa instalado: $linhas linhas em resultado.csv"

controles=$(QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$demo/config" \
  XDG_RUNTIME_DIR="$demo" /usr/bin/ruziredazo --listar-controles)
for controle in btnProcessar edtBanco edtPathXML chkLeituraCompleta gridComparacao \
  btnBackupCons btnCarrBackup; do
  grep -q "^ *$controle " <<<"$controles" || falhar "a janela instalada não tem $controle"
done
echo "Janela instalada: $(wc -l <<<"$controles") controles"
