/*
 * Implements render. Each selected borehole is drawn into its own PNG, SVG or PDF file in the
 * output folder, and each path written goes to standard output. ReadRenderOptions parses all the
 * options into RenderOptions in one place. Run opens the project and reads the geology once for
 * all boreholes. It then makes the file names and exports borehole by borehole behind a progress
 * line. A borehole whose file name collides with an earlier one, or that fails to draw or write,
 * is reported on standard error and sets the exit status to 1, and the rest go on.
 */
#include "host/commands/RenderCommand.h"

#include <QFileInfo>
#include <cmath>
#include <filesystem>
#include <optional>
#include <iostream>

#include "host/addons/ExceptionText.h"
#include "host/commands/GeologySources.h"
#include "host/commands/ProgressLine.h"
#include "host/drawing/LogExport.h"
#include "host/drawing/LogPages.h"
#include "host/drawing/Units.h"
#include "host/files/NativePath.h"
#include "host/files/OutputFiles.h"
#include "host/files/SafeFileName.h"
#include "host/files/UserFile.h"

namespace {

// What render draws and how; each option is added and read in one place below.
struct RenderOptions {
  std::string output;
  std::vector<String> borings;
  ExportFormat format = ExportFormat::Png;
  // Default 1:100; the command line may set 10 to 10000.
  int scale = 100;
  // Resolution of PNG output, from 30 to 1200.
  int dpi = 150;
  std::optional<double> from;  // metres
  std::optional<double> to;
  std::optional<QString> paper;  // A4 or A3: a PDF of one page per sheet
  GeologySources geology;
  Hang hang = Hang::Tops;
};

void AddRenderOptions(QCommandLineParser& parser) {
  parser.addOption({{QStringLiteral("o"), QStringLiteral("out")}, QString(), QStringLiteral("DIR")});
  parser.addOption({QStringLiteral("boring"), QString(), QStringLiteral("NAME")});
  parser.addOption({QStringLiteral("format"), QString(), QStringLiteral("png|svg|pdf")});
  parser.addOption({QStringLiteral("scale"), QString(), QStringLiteral("N")});
  parser.addOption({QStringLiteral("dpi"), QString(), QStringLiteral("N")});
  parser.addOption({QStringLiteral("from"), QString(), QStringLiteral("M")});
  parser.addOption({QStringLiteral("to"), QString(), QStringLiteral("M")});
  parser.addOption({QStringLiteral("paged"), QString(), QStringLiteral("A4|A3")});
  AddGeologyOptions(parser);
}

RenderOptions ReadRenderOptions(const QCommandLineParser& parser, const std::string& project) {
  RenderOptions options;
  options.output = NativePath(parser.value(QStringLiteral("out")));
  options.borings = ReadBorings(parser);
  if (parser.isSet(QStringLiteral("format"))) {
    const QString format = parser.value(QStringLiteral("format"));
    // Format names are matched exactly and in lower case, so 'PNG' is refused as unknown.
    if (format == u"png") options.format = ExportFormat::Png;
    else if (format == u"svg") options.format = ExportFormat::Svg;
    else if (format == u"pdf") options.format = ExportFormat::Pdf;
    else throw UsageError("不明な形式: " + format.toStdString());
  }
  options.scale = ReadNumber(parser, QStringLiteral("scale"), options.scale, 10, 10000);
  options.dpi = ReadNumber(parser, QStringLiteral("dpi"), options.dpi, 30, 1200);
  options.from = ReadMetres(parser, QStringLiteral("from"));
  options.to = ReadMetres(parser, QStringLiteral("to"));
  // The paper name is kept as given; PaperByName checks it in Run.
  if (parser.isSet(QStringLiteral("paged"))) options.paper = parser.value(QStringLiteral("paged"));
  options.geology = ReadGeologySources(parser);
  options.hang = ReadHang(parser, project);
  // Checked last, so mistakes in the other options are reported first.
  if (options.output.empty()) throw UsageError("render には --out DIR が必要です");
  return options;
}

class RenderCommand : public Command {
 public:
  const char* Help() const override {
    return "使い方: borehole-host render PROJECT --out DIR [--boring NAME ...] [--format png|svg|pdf] [--scale N] "
           "[--dpi N] [--from M] [--to M] [--paged A4|A3] [--geology DIR] [--pair NAME=FILE ...] [--elevation] [--columns LIST] [OPTIONS]\n"
           "\n"
           "  ボーリングごとに柱状図を 1 枚ずつ描き、書いたファイルのパスを表示する\n"
           "\n"
           "  -o, --out DIR     絵を書き込むフォルダ (なければ作る)\n"
           "  --boring NAME     このボーリングだけを描く (繰り返し指定できる。既定: すべて)\n"
           "  --format FORMAT   png, svg, pdf のどれか (既定: png)\n"
           "  --scale N         縮尺 1/N (10 から 10000、既定: 100)\n"
           "  --dpi N           PNG の解像度 (30 から 1200、既定: 150)\n"
           "  --from M          この深度 (m) から描く (既定: 柱状図の上端)\n"
           "  --to M            この深度 (m) まで描く (既定: 柱状図の下端)\n"
           "  --paged PAPER     A4 か A3 の用紙に分けた PDF にする (ページごとに見出しとページ番号。--format pdf と)\n"
           GEOLOGY_OPTIONS_HELP;
  }
  void AddOptions(QCommandLineParser& parser) override { AddRenderOptions(parser); }
  void Read(const QCommandLineParser& parser, const QStringList& arguments) override {
    project_ = ProjectArgument(arguments);
    LimitArguments(arguments, 1);
    options_ = ReadRenderOptions(parser, project_);
  }
  int Run() override;

 private:
  std::string project_;
  RenderOptions options_;
};

int RenderCommand::Run() {
  const std::unique_ptr<Session> session = OpenSession(true, project_);
  const std::vector<Project::Borehole*> boreholes = SelectBoreholes(session->CurrentProject(), options_.borings);
  const BoreholeGeology geology = ReadGeology(options_.geology, project_, session->CurrentProject().Boreholes(), std::cerr);
  // Makes the folder and any missing parents; a folder that already exists is left as it is.
  // create_directories throws filesystem_error when it cannot make one, and that happens before
  // any drawing.
  std::filesystem::create_directories(options_.output);
  const char* extension = options_.format == ExportFormat::Png   ? ".png"
                          : options_.format == ExportFormat::Svg ? ".svg"
                                                                 : ".pdf";
  // At 1:100 a metre is 10 mm on paper, which is 1000 of these units. The division is an integer
  // one.
  const int unitsPerMetre = kDrawingUnitsPerMetreAtFullSize / options_.scale;  // 1:scale in units of 0.01 mm
  int status = 0;
  std::vector<String> names;
  for (const Project::Borehole* borehole : boreholes) names.push_back(borehole->name);
  // Gives one file name per borehole, in the same order. Two names may still end in one path,
  // which the check in the loop catches.
  const std::vector<QString> fileNames = SafeFileNames(names);
  ProgressLine line("描画中", ProgressLine::Unit::kBoreholes);
  OutputFiles written;
  for (size_t i = 0; i < boreholes.size(); ++i) {
    // Called before each borehole with the count already done, so the line starts at 0 of n.
    line.Update(i, boreholes.size());
    Project::Borehole& borehole = *boreholes[i];
    const std::string path =
        (std::filesystem::path(options_.output) / NativePath(fileNames[i] + extension)).string();
    // OutputFiles holds the paths written in this run. A later borehole whose file lands on one of
    // them is skipped, not written over.
    if (written.Holds(path)) {
      // Each message clears the progress line first, so the text does not mix with it.
      line.Clear();
      std::cerr << CollisionMessage(Shown(path)) << "\n";
      status = 1;
      continue;
    }
    // One borehole that cannot be drawn or written does not stop the others; nothing
    // reaches the file before the whole picture is made.
    try {
      ExportOptions exported;
      exported.format = options_.format;
      exported.dpi = options_.dpi;
      exported.unitsPerMetre = unitsPerMetre;
      exported.fromMetres = options_.from;
      exported.toMetres = options_.to;
      if (options_.paper) exported.paper = PaperByName(*options_.paper);
      exported.title.projectName = QFileInfo(PathText(project_)).fileName();
      exported.geology = geology;
      exported.hang = options_.hang;
      // Each borehole is exported alone, as a list of one log, with the geology shared by all of
      // them.
      ExportLog(session->Viewer(), {borehole.log.get()}, PathText(path), exported);
      // Only a path that was actually written is remembered, so a failed borehole does not block a
      // later one with the same file name.
      written.Add(path);
      line.Clear();
      // Flushed at once, so a script reading the paths sees each one as soon as its file is
      // complete.
      std::cout << path << "\n" << std::flush;  // the bytes, for scripts
    } catch (const PageError& error) {
      line.Clear();
      std::cerr << Shown(path) << " を書き出せません: " << error.what() << "\n";
      status = 1;
    } catch (const FileError& error) {
      line.Clear();
      std::cerr << Shown(path) << " を書き込めません: " << error.what() << "\n";
      status = 1;
    } catch (...) {
      line.Clear();
      std::cerr << "ボーリング " << ToUtf8(borehole.name) << " の柱状図を描けません: "
                << ExceptionText(std::current_exception()) << "\n";
      status = 1;
    }
  }
  // 1 if any borehole was skipped or failed; 0 only when every file was written.
  return status;
}

}  // namespace

std::unique_ptr<Command> MakeRenderCommand() { return std::make_unique<RenderCommand>(); }
