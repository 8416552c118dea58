#!/usr/bin/env bash
# Builds Dovi, prepares a demonstration SQLite database with its settings in demo/ and
# starts the program. An existing demonstration database is kept, with its passwords;
# --fresh creates it again. --no-start prepares everything without starting it.
set -euo pipefail

uso="usage: $0 [--no-start] [--fresh]"
avvia=1
da_capo=0
for arg in "$@"; do
  case "$arg" in
  --no-start) avvia=0 ;;
  --fresh) da_capo=1 ;;
  -h | --help) echo "$uso"; exit 0 ;;
  *) echo "unknown option: $arg ($uso)" >&2; exit 2 ;;
  esac
done

radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$radice"

bash scripts/installa-dipendenze.sh

build="$radice/build"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$radice" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Only the program and its administration tool; a full build also compiles the tests.
obiettivi=$(cmake --build "$build" --target help 2>/dev/null || true)
if grep -Eq '^dovi: ' <<<"$obiettivi" && grep -Eq '^dovi-db: ' <<<"$obiettivi"; then
  cmake --build "$build" -j "${DOVI_JOBS:-$(nproc)}" --target dovi dovi-db
else
  cmake --build "$build" -j "${DOVI_JOBS:-$(nproc)}"
fi

bin="$build/bin"
for eseguibile in "$bin/dovi" "$bin/dovi-db"; do
  [[ -x "$eseguibile" ]] || { echo "$eseguibile was not built" >&2; exit 1; }
done

demo="$radice/demo"
archivio="$demo/archivio"
fileserver="$demo/fileserver"
mkdir -p "$demo" "$archivio" "$fileserver"

if [[ $da_capo -eq 0 && -f "$demo/dovi-demo.db" ]]; then
  echo "Keeping the existing demonstration database $demo/dovi-demo.db and its passwords"
  echo "(start afresh with: $0 --fresh; set a password again with:"
  echo " $bin/dovi-db password --provider SQLite --server $demo --database dovi-demo.db --utente amministratore)"
else
  echo "Creating the demonstration database in $demo"
  "$bin/dovi-db" crea --provider SQLite --server "$demo" --database dovi-demo.db \
    --sostituisci --demo --utente-demo "$(id -un)"
fi
if [[ $da_capo -eq 1 || ! -f "$demo/dovi-storico.db" ]]; then
  "$bin/dovi-db" crea --provider SQLite --server "$demo" --database dovi-storico.db \
    --sostituisci --vuoto
fi

visore=/usr/bin/xdg-open
for v in eog eom gwenview ristretto gpicview feh display; do
  if percorso=$(command -v "$v" 2>/dev/null); then
    visore=$percorso
    break
  fi
done

# Both files use "Key = value" lines ending in CR LF. A comma ends an item unless the item stands
# between double quotes, and a line cannot hold a line break: the program reads back only such lines.
scrivi_cfg() {
  local file=$1 riga
  shift
  : >"$file.tmp"
  for riga in "$@"; do
    if [[ $riga == *[[:cntrl:]]* || ($riga == *,* && $riga == *\"*) ]]; then
      echo "cannot write this setting so that Dovi reads it back: $riga" >&2
      rm -f "$file.tmp"
      exit 1
    fi
    if [[ $riga == *,* ]]; then
      riga="\"$riga\""
    fi
    printf '%s\r\n' "$riga" >>"$file.tmp"
  done
  mv -f "$file.tmp" "$file"
}

scrivi_cfg "$bin/config.cfg" \
  "ProviderDovi = SQLite" \
  "NomeDbDovi = dovi-demo.db" \
  "TabBinaryDoc = TbBinary" \
  "NS_DD_Dovi = $demo" \
  "ProviderStorico = SQLite" \
  "NomeDbStorico = dovi-storico.db" \
  "NS_DD_Storico = $demo" \
  "Documents_Path_Dovi = $archivio" \
  "ImageViewer_Path = $visore"

# People are identifiers of the demonstration users; the company is the one of its register.
scrivi_cfg "$bin/installazione.cfg" \
  "ImpiegatoSegreteria = paolo esposito" \
  "RadiceFileServer = $fileserver" \
  "ContattoCommerciale = marco colombo" \
  "DestinatarioFisso1 = elena ricci" \
  "DestinatarioFisso2 = luca marino" \
  "DestinatarioFisso3 = mario rossi" \
  "CittaMittente = Milano" \
  "RagioneSociale = Dovi Ingegneria S.p.A." \
  "IndirizzoPostale = Via dell'Industria, 12 - 20121 Milano (MI)"

echo "Settings written to $bin/config.cfg and $bin/installazione.cfg"

if [[ $avvia -eq 0 ]]; then
  echo "Ready. Start the program with: $bin/dovi"
  exit 0
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No DISPLAY is set, so the window cannot be shown here."
  echo "Run it on a desktop session, or on a virtual display with: xvfb-run -a $0"
  exit 0
fi
source "$radice/scripts/ambiente-desktop.sh"
exec "$bin/dovi"
