#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR), checks that every part of the standard
# layout is there, then starts the installed executables from there, and from a copy of the
# tree moved elsewhere, as a relocated install.
#   check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >/dev/null
usr="$stage/root/usr"

missing=0
for f in bin/quillon bin/quillon-mdb \
    share/quillon/base10.mdb share/quillon/base20.mdb share/quillon/base40.mdb share/quillon/base50.mdb \
    share/quillon/doc_word.doc share/quillon/doc_excel.xls share/quillon/doc_OO_texte.sxw \
    share/quillon/doc_OO_calc.sxc share/quillon/doc.txt \
    share/quillon/INSEE_COMMUNES.txt share/quillon/INSEE_PAYS.txt share/quillon/nomenclatures.pdf \
    share/doc/quillon/manuel/index.html share/doc/quillon/manuel/manuel.css \
    share/doc/quillon/copyright share/doc/quillon/changelog.gz \
    share/applications/org.quillon.Quillon.desktop share/metainfo/org.quillon.Quillon.metainfo.xml \
    share/icons/hicolor/scalable/apps/quillon.svg share/icons/hicolor/48x48/apps/quillon.png \
    share/icons/hicolor/256x256/apps/quillon.png \
    share/man/man1/quillon.1.gz share/man/man1/quillon-mdb.1.gz; do
  [ -f "$usr/$f" ] || { echo "manque : /usr/$f"; missing=1; }
done
# Only what belongs to the program: no test, benchmark or build tool is installed.
extra="$(find "$usr/bin" -type f ! -name quillon ! -name quillon-mdb)"
[ -z "$extra" ] || { echo "en trop : $extra"; missing=1; }
# Every page of the manual shows its images from the installed folder.
for img in $(grep -ho 'src="images/[^"]*"' "$usr"/share/doc/quillon/manuel/*.html | sed 's/src="//; s/"$//' | sort -u); do
  [ -f "$usr/share/doc/quillon/manuel/$img" ] || { echo "image manquante : $img"; missing=1; }
done
[ $missing -eq 0 ]

# The installed command line works from the staging folder: its help, and a template base it
# reads from the program's folder.
"$usr/bin/quillon-mdb" --help | grep -q "quillon-mdb tables"
"$usr/bin/quillon-mdb" tables "$usr/share/quillon/base10.mdb" | grep -qx "table1"

# The same tree moved under another prefix still works.
mkdir -p "$stage/ailleurs/opt"
mv "$usr" "$stage/ailleurs/opt/quillon"
moved="$stage/ailleurs/opt/quillon"
"$moved/bin/quillon-mdb" tables "$moved/share/quillon/base50.mdb" | grep -qx "table1"

# The installed program starts (its libraries and plugins found) and stays up until stopped.
if [ -x "$moved/bin/quillon" ]; then
  status=0
  QT_QPA_PLATFORM=offscreen WINEPREFIX="$stage/no-prefix" timeout 5 "$moved/bin/quillon" 2>"$stage/quillon.err" ||
    status=$?
  if [ $status -ne 124 ]; then
    cat "$stage/quillon.err"
    echo "quillon installé s'est arrêté avec le statut $status au lieu de tourner"
    exit 1
  fi
fi
echo "installation dans DESTDIR : complète ; quillon-mdb et quillon démarrent, aussi déplacés"
