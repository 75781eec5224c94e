/*
 * Turns the section command line into checked settings and then draws the section. Read checks
 * everything the user can mend and throws UsageError with a Japanese message: the output kind from
 * the file suffix, at least two distinct boreholes, the scales, paper, logs, spacing and title,
 * with the column list taken from the geology sources. Run needs Read to have filled the members
 * first. It opens the project, gathers the named boreholes' logs, reads their geology and the
 * units kept unjoined, lays the section out and hands it to ExportSection inside WriteOutput, so
 * only the output path reaches standard output and everything else goes to standard error.
 */
#include "host/commands/SectionCommand.h"

#include <QFileInfo>
#include <algorithm>
#include <iostream>
#include <optional>

#include "host/commands/GeologySources.h"
#include "host/commands/WriteOutput.h"
#include "host/drawing/SectionExport.h"
#include "host/drawing/SectionPages.h"
#include "host/drawing/TitleBlock.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"
#include "host/geology/UnjoinedUnits.h"

namespace {

// Holds the settings that Read fills and Run consumes; options_ gathers what the layout needs,
// while paper_, landscape_, format_ and title_ only reach the export.
class SectionCommand : public Command {
 public:
  const char* Help() const override {
    return "使い方: borehole-host section PROJECT --boring A --boring B ... -o FILE.pdf|FILE.svg|FILE.dxf [--hscale N] [--vscale N] "
           "[--paper A4|A3|A2|A1] [--landscape] [--logs none|resistivity|both] [--geology DIR] [--pair NAME=FILE ...] "
           "[--spacing M] [--no-correlation] [--title TEXT] [--columns LIST] [OPTIONS]\n"
           "\n"
           "  ボーリングを指定の順に測線に並べた地質断面図を描く。各ボーリングはボーリング交換用データの緯度・経度 (JGD2011 に換算) から\n"
           "  測線 (最初と最後のボーリングを結ぶ線) 上の距離に置き、孔口標高に合わせて吊るし、同じ地層 (地層岩体区分、\n"
           "  なければ同じ土質) の境界を隣どうし対比線で結ぶ。PDF は用紙に分け、収まらない分は次の用紙に続ける\n"
           "\n"
           "  -o, --out FILE    書き込む PDF, SVG, DXF のファイル (拡張子で決まる。DXF は画層 ボーリング, 地層境界, 対比線,\n"
           "                    検層, 文字, 図枠 に分けた AutoCAD 2000 形式の図面)\n"
           "  --boring NAME     断面に並べるボーリング (2 本以上、この順に。同じボーリングは 1 度だけ)\n"
           "  --hscale N        横 (距離) の縮尺 1/N (既定: 500)\n"
           "  --vscale N        縦 (標高) の縮尺 1/N (既定: 100。100000 を割り切る数)\n"
           "  --paper PAPER     用紙 A4, A3, A2, A1 (既定: A3。PDF のみ)\n"
           "  --landscape       用紙を横向きにする (PDF のみ)\n"
           "  --logs WHICH      柱状図の横に描く検層: none, resistivity (比抵抗のみ, 既定), both (自然電位も)\n"
           "  --geology DIR     このフォルダ (下のフォルダも) か zip ファイルのボーリング交換用データ (BED*.XML) をボーリング名で合わせる\n"
           "                    (プロジェクトのボーリング交換用データの対応ファイルがあれば、その組み合わせが先)\n"
           "  --pair NAME=FILE  ボーリング NAME にボーリング交換用データ FILE を使う (繰り返し指定できる。何よりも先)\n"
           "  --spacing M       位置のないボーリングを前のボーリングからこの間隔 (m) で置く\n"
           "  --no-correlation  対比線を描かない\n"
           "  --title TEXT      表題欄の現場名 (200 文字まで)\n"
           "  --columns LIST    柱状図の列をこの順の名前 (コンマ区切り) だけにする。「-」を付けた名前を並べるとその列を除く。\n"
           "                    scale (標尺), elevation (標高), thickness (層厚), depth (深度), column (柱状図), soil (土質名),\n"
           "                    colour (色調), density (相対密度・相対稠度), description (記事), water (孔内水位),\n"
           "                    blows (打撃回数), n (N値), vp (P波速度), vs (S波速度)。既定: column,soil,colour,water,n (column はいつも描く)\n";
  }
  // --geology, --pair and --columns are not added here; the column list reaches options_ through
  // geology_ in Read.
  void AddOptions(QCommandLineParser& parser) override {
    parser.addOption({{QStringLiteral("o"), QStringLiteral("out")}, QString(), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("boring"), QString(), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("hscale"), QString(), QStringLiteral("N")});
    parser.addOption({QStringLiteral("vscale"), QString(), QStringLiteral("N")});
    parser.addOption({QStringLiteral("paper"), QString(), QStringLiteral("A4|A3|A2|A1")});
    parser.addOption({QStringLiteral("landscape"), QString()});
    parser.addOption({QStringLiteral("logs"), QString(), QStringLiteral("none|resistivity|both")});
    parser.addOption({QStringLiteral("spacing"), QString(), QStringLiteral("M")});
    parser.addOption({QStringLiteral("no-correlation"), QString()});
    parser.addOption({QStringLiteral("title"), QString(), QStringLiteral("TEXT")});
    AddGeologyOptions(parser);
  }
  void Read(const QCommandLineParser& parser, const QStringList& arguments) override;
  int Run() override;

 private:
  std::string project_;
  QString output_;
  SectionFormat format_ = SectionFormat::Pdf;
  std::vector<String> borings_;
  QString paper_;
  bool landscape_ = false;
  SectionOptions options_;
  SectionTitle title_;
  GeologySources geology_;
};

void SectionCommand::Read(const QCommandLineParser& parser, const QStringList& arguments) {
  project_ = ProjectArgument(arguments);
  LimitArguments(arguments, 1);
  output_ = parser.value(QStringLiteral("out"));
  if (output_.isEmpty()) throw UsageError("section には -o FILE.pdf, FILE.svg か FILE.dxf が必要です");
  // The suffix is lower-cased, so OUT.PDF counts as PDF; a name with no suffix gives an empty
  // string and falls through to the error.
  const QString suffix = QFileInfo(output_).suffix().toLower();
  if (suffix == QStringLiteral("pdf")) {
    format_ = SectionFormat::Pdf;
  } else if (suffix == QStringLiteral("svg")) {
    format_ = SectionFormat::Svg;
  } else if (suffix == QStringLiteral("dxf")) {
    format_ = SectionFormat::Dxf;
  } else {
    throw UsageError("section の出力は .pdf, .svg, .dxf のどれかのファイルにしてください");
  }
  borings_ = ReadBorings(parser);
  if (borings_.size() < 2) throw UsageError("断面図には --boring でボーリングを 2 本以上指定してください");
  // Each name is looked for only among the names before it: for A, B, A the search at i = 2 finds
  // A at position 0, short of position 2, and the third name is refused.
  for (size_t i = 0; i < borings_.size(); ++i) {
    if (std::find(borings_.begin(), borings_.begin() + static_cast<std::ptrdiff_t>(i), borings_[i]) !=
        borings_.begin() + static_cast<std::ptrdiff_t>(i)) {
      throw UsageError("ボーリング " + ToUtf8(borings_[i]) + " が 2 度指定されています");
    }
  }
  // hscale takes 1 to 100000 with 500 by default; vscale takes 1 to 10000 with 100 by default.
  options_.horizontalScale = ReadNumber(parser, QStringLiteral("hscale"), 500, 1, 100000);
  options_.verticalScale = ReadNumber(parser, QStringLiteral("vscale"), 100, 1, 10000);
  // Only an explicit --paper or --landscape is refused for SVG and DXF; paper_ still defaults to
  // A3, because Run builds a page layout whatever the format.
  const bool paged = parser.isSet(QStringLiteral("paper")) || parser.isSet(QStringLiteral("landscape"));
  if (paged && format_ != SectionFormat::Pdf) throw UsageError("--paper と --landscape は PDF のときだけ指定できます");
  paper_ = parser.isSet(QStringLiteral("paper")) ? parser.value(QStringLiteral("paper")) : QStringLiteral("A3");
  landscape_ = parser.isSet(QStringLiteral("landscape"));
  const QString logs = parser.isSet(QStringLiteral("logs")) ? parser.value(QStringLiteral("logs")) : QStringLiteral("resistivity");
  if (logs == QStringLiteral("none")) {
    options_.logs = SectionLogs::None;
  } else if (logs == QStringLiteral("resistivity")) {
    options_.logs = SectionLogs::Resistivity;
  } else if (logs == QStringLiteral("both")) {
    options_.logs = SectionLogs::Both;
  } else {
    throw UsageError("--logs には none, resistivity, both のどれかを指定してください");
  }
  // The test is written negated so that a NaN, which fails both comparisons, is refused too; an
  // absent --spacing leaves the optional empty and skips the check.
  options_.spacing = ReadMetres(parser, QStringLiteral("spacing"));
  if (options_.spacing && !(*options_.spacing > 0 && *options_.spacing <= kFarthestStation)) {
    throw UsageError("--spacing には 0 より大きく 50000 以下の距離 (m) を指定してください");
  }
  options_.correlation = !parser.isSet(QStringLiteral("no-correlation"));
  title_.site = parser.value(QStringLiteral("title"));
  // The limit counts QString units, which are UTF-16 code units.
  if (title_.site.size() > kTitleTextLimit) {
    throw UsageError("--title は " + std::to_string(kTitleTextLimit) + " 文字までにしてください");
  }
  // The title block names the project by the file name of its path, without the folders.
  title_.projectName = QFileInfo(PathText(project_)).fileName();
  geology_ = ReadGeologySources(parser);
  // Without a column list, the defaults already in options_ stay.
  if (geology_.columns) options_.columns = *geology_.columns;
}

int SectionCommand::Run() {
  // What the user can mend is refused before the project is read.
  const QPageLayout paper = SectionPaper(paper_, landscape_);
  const std::unique_ptr<Session> session = OpenSession(true, project_);
  std::vector<TBoringLogData*> logs;
  // The log pointers are borrowed from the session's boreholes, so session must stay alive until
  // the export below is done.
  for (Project::Borehole* borehole : SelectBoreholes(session->CurrentProject(), borings_)) {
    logs.push_back(borehole->log.get());
  }
  // Whatever ReadGeology has to report goes to standard error, which keeps standard output for the
  // file's path.
  const BoreholeGeology geology = ReadGeology(geology_, project_, session->CurrentProject().Boreholes(), std::cerr);
  // The units the window was told not to join, kept beside the project.
  for (const std::string& unit : ReadUnjoinedUnits(project_)) options_.unjoined.insert(QString::fromStdString(unit));
  const Section section = LayoutSection(session->Viewer(), logs, geology, options_);
  // Layout notes are printed one per line before the export starts.
  for (const std::string& note : section.notes) std::cerr << note << "\n";
  // The lambda captures by reference; WriteOutput calls it at once and passes its progress
  // callback through to ExportSection.
  WriteOutput("断面図を描画中", output_, [&](const DrawProgress& progress) {
    ExportSection(section, session->Viewer(), output_, format_, paper, title_, progress);
  });
  return 0;
}

}  // namespace

// Each call gives a fresh command with default settings.
std::unique_ptr<Command> MakeSectionCommand() { return std::make_unique<SectionCommand>(); }
