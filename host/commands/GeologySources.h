#pragma once

#include <QCommandLineParser>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/commands/Room.h"
#include "host/drawing/GeologyColumn.h"
#include "host/drawing/LogSheet.h"
#include "host/projectfile/Project.h"

// Where render, print and section take the geology from, paired as the window pairs it
// (PairBedFiles), the first that pairs a borehole winning: --pair NAME=FILE on the
// command line; the project's pairing file (the window's pairs, also of files without a
// ボーリング名); and the BED files (*.XML, *.xml) in the folder or zip file of --geology
// DIR. A file that cannot be read (a folder, FIFO or link loop named *.XML too), that has
// no name and is not paired, that matches no borehole or one already given geology is
// named on messages once and left out: its borehole keeps its logs alone. What the reader
// left out of a file that is used is listed after it, once (ProblemsText). File and
// folder names are the bytes the system gives.
struct GeologySources {
  std::optional<std::string> folder;
  std::vector<std::pair<std::string, std::string>> pairs;  // borehole name (UTF-8), BED file
  std::optional<GeologyColumns> columns;                   // --columns; the command's own without
};

// --geology DIR, --pair NAME=FILE (repeatable), --columns LIST and --elevation.
void AddGeologyOptions(QCommandLineParser& parser);
// Their lines of --help, a string literal to join to the command's own (render, print).
#define GEOLOGY_OPTIONS_HELP \
  "  --geology DIR     このフォルダ (下のフォルダも) か zip ファイルのボーリング交換用データ (BED*.XML) をボーリング名で合わせ、\n" \
  "                    地質柱状図と N 値を描き添える\n" \
  "                    (プロジェクトのボーリング交換用データの対応ファイルがあれば、その組み合わせが先)\n" \
  "  --pair NAME=FILE  ボーリング NAME にボーリング交換用データ FILE を描き添える (繰り返し指定できる。何よりも先)\n" \
  "  --elevation       深度軸に標高 (孔口標高 - 深度) の目盛りを添える (ボーリング交換用データと)\n" \
  "  --columns LIST    柱状図の列をこの順の名前 (コンマ区切り) だけにする。「-」を付けた名前を並べるとその列を除く。\n" \
  "                    scale (標尺), elevation (標高), thickness (層厚), depth (深度), column (柱状図), soil (土質名),\n" \
  "                    colour (色調), density (相対密度・相対稠度), description (記事), water (孔内水位),\n" \
  "                    blows (打撃回数), n (N値), vp (P波速度), vs (S波速度)。既定: すべて\n"

// Raises UsageError for a --pair that is not NAME=FILE and a --columns that names what
// is no column.
GeologySources ReadGeologySources(const QCommandLineParser& parser);

// The geology of the boreholes, drawn in the columns of --columns, else in all. Raises
// UsageError for a --pair naming a borehole the project does not have, FileError when
// the folder is not there, cannot be listed or holds no BED file.
BoreholeGeology ReadGeology(const GeologySources& sources, const std::string& projectPath,
                            std::vector<Project::Borehole>& boreholes, std::ostream& messages);

// How the logs hang: on elevation with --elevation, whose collar elevations come from
// the geology. Raises UsageError for --elevation with nothing to take the geology from
// (neither --geology, --pair nor a pairing file beside the project).
Hang ReadHang(const QCommandLineParser& parser, const std::string& projectPath);
