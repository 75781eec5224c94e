#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's system would take it: the desktop
# entry, the AppStream metadata and the MIME type are validated, lintian finds no error
# (its warnings are printed), and the package unpacked into a scratch root runs: the
# installed program's --help and a render of the installed example. Fails at the first
# problem.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/package.sh
deb=$(ls build/package/borehole-host_*.deb)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"

echo "== desktop entry"
desktop-file-validate "$root/usr/share/applications/borehole-host.desktop"

echo "== AppStream metadata"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

echo "== MIME type"
# The type's database built from the package's file beside the system's. File managers
# type a *.xml file by its name and sniff the content of files whose name says nothing:
# such a project file is the program's, and other XML files stay XML (an Ant build file
# too, whose root is also "project").
mkdir -p "$work/share/mime/packages" "$work/files"
cp /usr/share/mime/packages/*.xml "$root/usr/share/mime/packages/borehole-host.xml" "$work/share/mime/packages/"
update-mime-database "$work/share/mime" 2>/dev/null
cp "$root/usr/share/doc/borehole-host/examples/project.xml" "$work/files/site"
printf '<?xml version="1.0"?>\n<project name="tools">\n  <target name="all"/>\n</project>\n' >"$work/files/build"
printf '<?xml version="1.0"?>\n<settings/>\n' >"$work/files/other.xml"
for expected in site:application/x-borehole-project+xml build:application/xml other.xml:application/xml; do
  file=${expected%%:*}
  got=$(XDG_DATA_DIRS="$work/share" XDG_DATA_HOME="$work/none" gio info -a standard::content-type "$work/files/$file" |
    sed -n 's/^ *standard::content-type: //p')
  echo "$file: $got"
  [ "$got" = "${expected#*:}" ] || { echo "check-package: $file is $got, not ${expected#*:}" >&2; exit 1; }
done

echo "== lintian"
lintian --fail-on error --display-level '>=warning' --info "$deb" | tee "$work/lintian.txt" || {
  echo "check-package: lintian found errors" >&2
  exit 1
}

echo "== the installed program"
export QT_QPA_PLATFORM=offscreen
host="$root/usr/bin/borehole-host"
"$host" --help >"$work/help.txt"
grep -q '^使い方: borehole-host' "$work/help.txt"
"$host" render "$root/usr/share/doc/borehole-host/examples/project.xml" --out "$work/pictures" \
  --settings "$work/none.json" --scale 500
pictures=$(ls "$work/pictures"/*.png | wc -l)
[ "$pictures" -eq 5 ] || { echo "check-package: $pictures pictures instead of 5" >&2; exit 1; }
echo "check-package: $(basename "$deb") is sound"
