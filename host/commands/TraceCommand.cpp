/*
 * Implements the trace command, which prints every drawing call for one borehole's columns. Read
 * requires exactly one boring and a scale from 1/10 to 1/10000. Run opens the project, lays the
 * log out at that scale and passes it to TraceLog. TraceLog records each column on its own
 * RecordingSurface and writes a header line followed by the recorded calls.
 */
#include "host/commands/TraceCommand.h"

#include <iostream>

#include "host/drawing/RecordingSurface.h"
#include "host/drawing/Units.h"

namespace {

class TraceCommand : public Command {
 public:
  const char* Help() const override {
    return "使い方: borehole-host trace PROJECT --boring NAME [--scale N] [OPTIONS]\n"
           "\n"
           "  そのボーリングの 2 列を描く描画命令を 1 行ずつ表示する\n"
           "\n"
           "  --boring NAME     描くボーリング (1 つ)\n"
           "  --scale N         縮尺 1/N (10 から 10000、既定: 100)\n";
  }
  void AddOptions(QCommandLineParser& parser) override {
    parser.addOption({QStringLiteral("boring"), QString(), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("scale"), QString(), QStringLiteral("N")});
  }
  void Read(const QCommandLineParser& parser, const QStringList& arguments) override {
    project_ = ProjectArgument(arguments);
    LimitArguments(arguments, 1);
    borings_ = ReadBorings(parser);
    scale_ = ReadNumber(parser, QStringLiteral("scale"), 100, 10, 10000);
    if (borings_.size() != 1) throw UsageError("trace には --boring NAME を 1 つ指定してください");
  }
  int Run() override {
    const std::unique_ptr<Session> session = OpenSession(true, project_);
    Project::Borehole* borehole = SelectBoreholes(session->CurrentProject(), borings_).front();
    // Units per metre are the full-size units divided by the scale denominator, so at 1/100 a
    // metre gets a hundredth of its full-size units.
    const LogLayout layout = LayoutLog(session->Viewer(), borehole->log.get(), kDrawingUnitsPerMetreAtFullSize / scale_);
    TraceLog(layout, session->Viewer(), borehole->log.get(), std::cout);
    return 0;
  }

 private:
  std::string project_;
  std::vector<String> borings_;
  int scale_ = 100;
};

}  // namespace

std::unique_ptr<Command> MakeTraceCommand() { return std::make_unique<TraceCommand>(); }

void TraceLog(const LogLayout& layout, ViewerAddon& viewer, TBoringLogData* borehole, std::ostream& out) {
  // The viewer is pointed at this borehole before any column is drawn from it.
  viewer.set_current_data(borehole);
  for (const LogLayout::Column& column : layout.columns) {
    // A fresh surface for each column keeps each column's text to that column's own calls.
    RecordingSurface surface;
    const LogColumnContext context(layout, column, surface);
    const TLxDrawIf& drawIf = context.DrawIf;
    // std::dec is restored after the hex code so that later numbers print in decimal. In the
    // printed mapping, with unitsPerMetre 1000 and topDepth 0, a depth of 2.5 m (250000) gives y =
    // headerHeight + 2500.
    out << "# column " << (column.code & 0xFF) << " code 0x" << std::hex << std::uppercase << column.code
        << std::dec << " W " << column.width << " HeaderHeight " << context.HeaderHeight << " BodyLength "
        << context.BodyLength << " Origin " << drawIf.OriginX << " " << drawIf.OriginY << " Clip "
        << drawIf.ClipLeft << " " << drawIf.ClipTop << " " << drawIf.ClipRight << " " << drawIf.ClipBottom
        << " DepthToY y = " << layout.headerHeight << " + trunc((depth - " << layout.topDepth << ") * "
        << layout.unitsPerMetre << " / 100000), depth in 0.00001 m\n";
    DrawLogColumn(layout, column, viewer, surface);
    out << surface.Text();
  }
}
