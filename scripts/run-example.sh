#!/usr/bin/env bash
# Sets everything up, builds, and runs the main job on the bundled example: the host
# imports the example CSV and LAS files into the example project through the viewer's own import
# dialog (run unattended), then draws every borehole's log as a PNG picture, with the
# geology of its boring exchange data file beside it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default

host=build/default/bin/borehole-host
out=build/example
rm -rf "$out"
mkdir -p "$out"
cp examples/project.xml "$out/project.xml"
cp -r examples/geology "$out/geology"
# A settings file of the example's own: the resistivities reach several hundred Ω-m.
cat >"$out/addons.json" <<'JSON'
[ { "dll_name": "RS_VIEWER_DLL", "show_log": true, "max_resistivity": 1000 } ]
JSON

"$host" import "$out/project.xml" --settings "$out/addons.json" \
  No.1=examples/No.1.csv No.2=examples/No.2.csv No.3=examples/No.3.csv No.4=examples/No.4.csv \
  No.5=examples/No.5.las
echo "Imported the CSV and LAS files into $out/project.xml"
"$host" render "$out/project.xml" --settings "$out/addons.json" --scale 200 --geology "$out/geology" \
  --out "$out/pictures"
echo "The pictures of the logs are in $out/pictures"
