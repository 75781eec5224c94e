#include "host/commands/ImportCommand.h"

#include <filesystem>
#include <iostream>

#include "host/addons/ExceptionText.h"
#include "host/commands/ProgressLine.h"
#include "host/commands/UnattendedImport.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"

namespace {

class ImportCommand : public Command {
 public:
  const char* Help() const override {
    return "使い方: borehole-host import PROJECT [NAME=FILE ...] [-o OUT] [--wait SECONDS] [OPTIONS]\n"
           "\n"
           "  ボーリング NAME に電気検層データ FILE (CSV または LAS) を取り込み、プロジェクト (または OUT) に保存する。\n"
           "  表示されたメッセージは標準エラーに出す (終了コード: 0 メッセージなし, 1 メッセージあり)\n"
           "\n"
           "  -o, --out OUT     保存先 (既定: PROJECT に上書き)\n"
           "  --wait SECONDS    ほかのウィンドウや import がプロジェクトを編集中または保存中のとき、空くまで待つ秒数 (既定: 0)\n";
  }
  void AddOptions(QCommandLineParser& parser) override {
    parser.addOption({{QStringLiteral("o"), QStringLiteral("out")}, QString(), QStringLiteral("OUT")});
    parser.addOption({QStringLiteral("wait"), QString(), QStringLiteral("SECONDS")});
  }
  void Read(const QCommandLineParser& parser, const QStringList& arguments) override {
    project_ = ProjectArgument(arguments);
    assignments_ = arguments.mid(1);
    output_ = NativePath(parser.value(QStringLiteral("out")));
    wait_ = std::chrono::seconds(ReadNumber(parser, QStringLiteral("wait"), 0, 0, 86400));
    if (output_.empty() && assignments_.empty()) throw UsageError("import には -o OUT か NAME=FILE が必要です");
  }
  int Run() override;

 private:
  std::string project_;
  std::string output_;
  QStringList assignments_;
  std::chrono::milliseconds wait_{0};
};

// NAME=FILE: the borehole's name, then its CSV or LAS file (the first "=" separates them).
// The file is handed to the viewer as its path's bytes, in the platform's text.
std::vector<std::pair<String, String>> Assignments(Project& project, const QStringList& texts) {
  std::vector<std::pair<String, String>> assignments;
  for (const QString& text : texts) {
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0 || equals + 1 == text.size()) throw UsageError("NAME=FILE の形ではありません: " + text.toStdString());
    const String name = text.left(equals).toStdU16String();
    if (project.FindBorehole(name) == nullptr) {
      throw UsageError("ボーリング " + ToUtf8(name) + " がプロジェクトにありません");
    }
    const std::string file = std::filesystem::absolute(NativePath(text.mid(equals + 1))).lexically_normal().string();
    assignments.emplace_back(name, FromNativePath(file));
  }
  return assignments;
}

int ImportCommand::Run() {
  // Loading and saving alone need no viewer. A result saved elsewhere leaves the project
  // as it is: it is only read, so a project in a folder where no lock can be made (or
  // that someone edits) can still be copied from.
  const bool elsewhere = !output_.empty() && RealPath(output_) != RealPath(project_);
  const std::unique_ptr<Session> session = OpenSession(!assignments_.empty(), project_,
                                                       elsewhere ? Session::Access::kRead : Session::Access::kChange, wait_);
  Project& project = session->CurrentProject();
  int status = 0;
  if (!assignments_.empty()) {
    UnattendedImport import(Assignments(project, assignments_));
    project.ExpectChanges();
    try {
      import.Run(session->Viewer());
    } catch (...) {
      std::cerr << "borehole-host: 取り込みの途中でアドオンがエラーを出しました: " << Shown(ExceptionText(std::current_exception()))
                << "\n";
      status = 1;
    }
    for (const String& message : import.Messages()) std::cerr << ToUtf8(message) << "\n";
    if (!import.Messages().empty()) status = 1;
    for (const String& note : import.Notes()) std::cerr << ToUtf8(note) << "\n";
  }
  ProgressLine line("保存中", ProgressLine::Unit::kBoreholes);
  session->SaveProject(output_.empty() ? project_ : output_,
                       [&line](size_t done, size_t total) { line.Update(done, total); });
  return status;
}

}  // namespace

std::unique_ptr<Command> MakeImportCommand() { return std::make_unique<ImportCommand>(); }
