/*
 * Implements the print command. Read parses and checks every option into members without opening
 * the project. Run then opens the project, selects the boreholes, reads their geology, lays the
 * selected logs out as sheets and writes all the pages into one PDF. Geology messages and
 * boreholes outside the depth range go to standard error. Run returns 0 once the PDF is written,
 * and any failure leaves it as an exception from the helpers it calls.
 */
#include "host/commands/PrintCommand.h"

#include <QFileInfo>
#include <cmath>
#include <iostream>
#include <optional>

#include "host/commands/GeologySources.h"
#include "host/commands/WriteOutput.h"
#include "host/drawing/LogExport.h"
#include "host/drawing/LogPages.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"

namespace {

class PrintCommand : public Command {
 public:
  const char* Help() const override {
    return "使い方: borehole-host print PROJECT -o FILE.pdf [--boring NAME ...] [--paper A4|A3] [--from M] [--to M] "
           "[--title TEXT] [--geology DIR] [--pair NAME=FILE ...] [--elevation] [--columns LIST] [OPTIONS]\n"
           "\n"
           "  ボーリングごとに柱状図を用紙に分けて印刷し、1 つの PDF にまとめる。ボーリングごとに新しいページから始め、\n"
           "  どのページにも表題欄 (ファイル名、現場名、ボーリング名、縮尺、深度、日付、ページ) を付ける\n"
           "\n"
           "  -o, --out FILE    書き込む PDF ファイル\n"
           "  --boring NAME     このボーリングだけを印刷する (繰り返し指定できる。既定: すべて)\n"
           "  --paper PAPER     用紙 A4 か A3 (既定: A4)\n"
           "  --from M          この深度 (m) から印刷する (既定: 柱状図の上端)\n"
           "  --to M            この深度 (m) まで印刷する (既定: 柱状図の下端)。範囲にかからないボーリングは除く\n"
           "  --title TEXT      表題欄の現場名 (200 文字まで)\n"
           GEOLOGY_OPTIONS_HELP;
  }
  void AddOptions(QCommandLineParser& parser) override {
    parser.addOption({{QStringLiteral("o"), QStringLiteral("out")}, QString(), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("boring"), QString(), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("paper"), QString(), QStringLiteral("A4|A3")});
    parser.addOption({QStringLiteral("from"), QString(), QStringLiteral("M")});
    parser.addOption({QStringLiteral("to"), QString(), QStringLiteral("M")});
    parser.addOption({QStringLiteral("title"), QString(), QStringLiteral("TEXT")});
    AddGeologyOptions(parser);
  }
  void Read(const QCommandLineParser& parser, const QStringList& arguments) override {
    project_ = ProjectArgument(arguments);
    LimitArguments(arguments, 1);
    output_ = parser.value(QStringLiteral("out"));
    // An unset -o reads as empty, and so does -o given an empty value; both are refused.
    if (output_.isEmpty()) throw UsageError("print には -o FILE.pdf が必要です");
    borings_ = ReadBorings(parser);
    // Defaults to A4. The name is checked only in Run, by PaperByName.
    paper_ = parser.isSet(QStringLiteral("paper")) ? parser.value(QStringLiteral("paper")) : QStringLiteral("A4");
    from_ = ReadMetres(parser, QStringLiteral("from"));
    to_ = ReadMetres(parser, QStringLiteral("to"));
    title_.site = parser.value(QStringLiteral("title"));
    // The title block names the project by its file name alone, without its folders.
    title_.projectName = QFileInfo(PathText(project_)).fileName();
    geology_ = ReadGeologySources(parser);
    // Takes the project path as well as the options, because ReadHang also looks for a pairing
    // file beside the project.
    hang_ = ReadHang(parser, project_);
  }
  int Run() override;

 private:
  std::string project_;
  QString output_;
  std::vector<String> borings_;
  QString paper_;
  std::optional<double> from_, to_;
  TitleBlock title_;
  GeologySources geology_;
  Hang hang_ = Hang::Tops;
};

int PrintCommand::Run() {
  // What the user can mend is refused before the project is read.
  const QPageSize paper = PaperByName(paper_);
  CheckTitleBlock(title_);
  const std::unique_ptr<Session> session = OpenSession(true, project_);
  std::vector<TBoringLogData*> logs;
  // SelectBoreholes gives the named boreholes, or all of them without --boring; only their log
  // pointers are needed for the sheets.
  for (Project::Borehole* borehole : SelectBoreholes(session->CurrentProject(), borings_)) {
    logs.push_back(borehole->log.get());
  }
  // Given every borehole of the project, not only the selected ones, so pairing by name sees all
  // the names.
  const BoreholeGeology geology = ReadGeology(geology_, project_, session->CurrentProject().Boreholes(), std::cerr);
  std::vector<String> missed;
  // Boreholes lying wholly outside --from and --to are left out of the sheets. Their names are put
  // in missed and reported next, and the print goes on.
  const std::vector<LogSheet> sheets = SheetsToPrint(session->Viewer(), logs, 1000, from_, to_, &missed, geology, hang_);
  for (const String& name : missed) {
    std::cerr << "ボーリング " << ToUtf8(name) << " は深度の範囲にかからないため印刷しません\n";
  }
  // The sheets, viewer and output are captured by reference; they are locals or members that
  // outlive the call.
  WriteOutput("印刷中", output_, [&](const DrawProgress& progress) {
    ExportPages(sheets, session->Viewer(), output_, paper, title_, progress);
  });
  return 0;
}

}  // namespace

std::unique_ptr<Command> MakePrintCommand() { return std::make_unique<PrintCommand>(); }
