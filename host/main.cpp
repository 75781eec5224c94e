// borehole-host: a borehole-log program that loads the resistivity add-ons.
#include <QDir>
#include <QMessageBox>
#include <QApplication>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <iostream>
#include <string>
#include <vector>

#include "host/DumpCommand.h"
#include "host/gui/MainForm.h"
#include "host/LogExport.h"
#include "host/Session.h"
#include "host/SettingsFile.h"
#include "host/TraceCommand.h"
#include "host/UnattendedImport.h"
#include "host/UserFile.h"
#include "host/ExceptionText.h"

namespace {

constexpr const char* kUsage =
    "使い方: borehole-host [gui [PROJECT]] [OPTIONS]\n"
    "        borehole-host COMMAND [OPTIONS]\n"
    "\n"
    "  gui [PROJECT]\n"
    "      柱状図のウィンドウを開く (コマンドを省略したときも同じ)\n"
    "  dump PROJECT [--boring NAME ...]\n"
    "      アドオンが読み込んだデータを JSON で表示する\n"
    "  import PROJECT [NAME=FILE.csv ...] [-o OUT]\n"
    "      ボーリング NAME に電気検層データ FILE.csv を取り込み、プロジェクト (または OUT) に保存する。\n"
    "      表示されたメッセージは標準エラーに出す (終了コード: 0 メッセージなし, 1 メッセージあり)\n"
    "  render PROJECT --out DIR [--boring NAME ...] [--format png|svg|pdf] [--scale N] [--dpi N]\n"
    "      ボーリングごとに柱状図を 1 枚ずつ描く (既定: png, 縮尺 1/100, 150 dpi)\n"
    "  trace PROJECT --boring NAME [--scale N]\n"
    "      そのボーリングの 2 列を描く描画命令を 1 行ずつ表示する\n"
    "\n"
    "共通オプション:\n"
    "  --addons DIR      アドオン (ResistraData.so, Resistra.so) のフォルダ (既定: 実行ファイルのフォルダ)\n"
    "  --settings FILE   アドオンの設定ファイル (既定: ~/.config/borehole-host/addons.json)\n"
    "  --help            この説明を表示する\n";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string command;
  std::string project;
  std::string output;  // -o for import, --out for render
  std::string addons;
  std::string settings;
  std::vector<String> borings;
  std::vector<std::string> assignments;
  ExportFormat format = ExportFormat::Png;
  int scale = 100;
  int dpi = 150;
};

int ParseNumber(const std::string& option, const std::string& text, int low, int high) {
  try {
    size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used == text.size() && value >= low && value <= high) return value;
  } catch (const std::exception&) {
  }
  throw UsageError(option + " には " + std::to_string(low) + " から " + std::to_string(high) + " の整数を指定してください");
}

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(arg + " には値が必要です");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      options.command = "help";
      return options;
    } else if (arg == "--addons") {
      options.addons = value();
    } else if (arg == "--settings") {
      options.settings = value();
    } else if (arg == "--boring") {
      options.borings.push_back(FromUtf8(value()));
    } else if (arg == "-o" || arg == "--out") {
      options.output = value();
    } else if (arg == "--format") {
      const std::string format = value();
      if (format == "png") options.format = ExportFormat::Png;
      else if (format == "svg") options.format = ExportFormat::Svg;
      else if (format == "pdf") options.format = ExportFormat::Pdf;
      else throw UsageError("不明な形式: " + format);
    } else if (arg == "--scale") {
      options.scale = ParseNumber(arg, value(), 10, 10000);
    } else if (arg == "--dpi") {
      options.dpi = ParseNumber(arg, value(), 30, 1200);
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("不明なオプション: " + arg);
    } else if (options.command.empty()) {
      options.command = arg;
    } else if (options.project.empty()) {
      options.project = arg;
    } else {
      options.assignments.push_back(arg);
    }
  }
  if (options.command.empty() || options.command == "gui") {
    options.command = "gui";
    if (!options.assignments.empty()) throw UsageError("余分な引数: " + options.assignments[0]);
    return options;
  }
  if (options.command != "dump" && options.command != "import" && options.command != "render" &&
      options.command != "trace") {
    throw UsageError("不明なコマンド: " + options.command);
  }
  if (options.project.empty()) throw UsageError("プロジェクトファイルがありません");
  if (options.command != "import" && !options.assignments.empty()) {
    throw UsageError("余分な引数: " + options.assignments[0]);
  }
  if (options.command == "import" && options.output.empty() && options.assignments.empty()) {
    throw UsageError("import には -o OUT か NAME=FILE.csv が必要です");
  }
  if (options.command == "render" && options.output.empty()) throw UsageError("render には --out DIR が必要です");
  if (options.command == "trace" && options.borings.size() != 1) throw UsageError("trace には --boring NAME を 1 つ指定してください");
  return options;
}

std::string ExecutableFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

// The boreholes a command works on: the named ones, or all. Unknown names are an error.
std::vector<Project::Borehole*> Select(Project& project, const std::vector<String>& names) {
  std::vector<Project::Borehole*> selected;
  if (names.empty()) {
    for (Project::Borehole& borehole : project.Boreholes()) selected.push_back(&borehole);
    return selected;
  }
  for (const String& name : names) {
    Project::Borehole* borehole = project.FindBorehole(name);
    if (borehole == nullptr) throw UsageError("ボーリング " + ToUtf8(name) + " がプロジェクトにありません");
    selected.push_back(borehole);
  }
  return selected;
}

void ReportUnreadElements(Project& project) {
  for (const Project::Borehole& borehole : project.Boreholes()) {
    for (const Project::Data& data : borehole.data) {
      if (data.readFailed) {
        std::cerr << "ボーリング " << ToUtf8(borehole.name) << " の " << ToUtf8(data.kind->name)
                  << " を最後まで読めませんでした (元の要素は保存時にそのまま残ります)\n";
      }
    }
  }
}

int Render(Session& session, const Options& options) {
  const std::vector<Project::Borehole*> boreholes = Select(session.CurrentProject(), options.borings);
  std::filesystem::create_directories(options.output);
  const char* extension = options.format == ExportFormat::Png ? ".png" : options.format == ExportFormat::Svg ? ".svg" : ".pdf";
  const int unitsPerMetre = 100000 / options.scale;  // 1:scale in units of 0.01 mm
  int status = 0;
  for (size_t i = 0; i < boreholes.size(); ++i) {
    Project::Borehole& borehole = *boreholes[i];
    QString name = SafeFileName(borehole.name);
    // Two boreholes whose names map to one file name keep apart.
    for (size_t j = 0; j < i; ++j) {
      if (SafeFileName(boreholes[j]->name) == name) name += QStringLiteral("_%1").arg(i + 1);
    }
    const QString path = QDir(QString::fromStdString(options.output)).filePath(name + extension);
    // One borehole that cannot be drawn or written does not stop the others; nothing
    // reaches the file before the whole picture is made.
    try {
      const LogLayout layout = LayoutLog(session.Viewer(), borehole.log.get(), unitsPerMetre);
      ExportLog(layout, session.Viewer(), borehole.log.get(), path, options.format, options.dpi);
      std::cout << path.toStdString() << "\n";
    } catch (const FileError& error) {
      std::cerr << path.toStdString() << " を書き込めません: " << error.what() << "\n";
      status = 1;
    } catch (...) {
      std::cerr << "ボーリング " << ToUtf8(borehole.name) << " の柱状図を描けません: "
                << ExceptionText(std::current_exception()) << "\n";
      status = 1;
    }
  }
  return status;
}

// NAME=FILE.csv: the borehole's name, then the file (the first "=" separates them).
std::vector<std::pair<String, String>> Assignments(Project& project, const std::vector<std::string>& texts) {
  std::vector<std::pair<String, String>> assignments;
  for (const std::string& text : texts) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
      throw UsageError("NAME=FILE.csv の形ではありません: " + text);
    }
    const String name = FromUtf8(text.substr(0, equals));
    if (project.FindBorehole(name) == nullptr) {
      throw UsageError("ボーリング " + ToUtf8(name) + " がプロジェクトにありません");
    }
    const std::string file = std::filesystem::absolute(text.substr(equals + 1)).lexically_normal().string();
    assignments.emplace_back(name, FromUtf8(file));
  }
  return assignments;
}

int Import(Session& session, const Options& options) {
  Project& project = session.CurrentProject();
  int status = 0;
  if (!options.assignments.empty()) {
    UnattendedImport import(Assignments(project, options.assignments));
    project.ExpectChanges();
    try {
      import.Run(session.Viewer());
    } catch (...) {
      std::cerr << "borehole-host: 取り込みの途中でアドオンがエラーを出しました: " << ExceptionText(std::current_exception()) << "\n";
      status = 1;
    }
    for (const String& message : import.Messages()) std::cerr << ToUtf8(message) << "\n";
    if (!import.Messages().empty()) status = 1;
  }
  project.Save(options.output.empty() ? options.project : options.output);
  return status;
}

int RunWindow(const Options& options, QApplication& application) {
  const std::string folder = options.addons.empty() ? ExecutableFolder() : options.addons;
  std::unique_ptr<Session> session;
  try {
    session = std::make_unique<Session>(folder, true, options.settings.empty() ? DefaultSettingsPath() : options.settings);
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, QStringLiteral("ボーリング柱状図"), QString::fromUtf8(error.what()));
    return 1;
  }
  MainForm form(*session);
  form.Show();
  for (const std::string& warning : session->Warnings()) {
    QMessageBox::warning(form.GetWidget(), QStringLiteral("設定"), QString::fromStdString(warning));
  }
  if (!options.project.empty()) form.OpenProject(QString::fromStdString(options.project));
  const int status = application.exec();
  try {
    session->SaveViewerSettings();
  } catch (const std::exception& error) {
    std::cerr << "borehole-host: 設定を保存できません: " << error.what() << "\n";
  }
  return status;
}

int Run(const Options& options) {
  const std::string folder = options.addons.empty() ? ExecutableFolder() : options.addons;
  const bool draws = options.command != "dump" && !(options.command == "import" && options.assignments.empty());
  Session session(folder, draws, options.settings.empty() ? DefaultSettingsPath() : options.settings);
  for (const std::string& warning : session.Warnings()) std::cerr << warning << "\n";
  session.OpenProject(options.project);
  ReportUnreadElements(session.CurrentProject());
  if (options.command == "dump") {
    DumpBoreholes(Select(session.CurrentProject(), options.borings), std::cout);
    return 0;
  }
  if (options.command == "render") return Render(session, options);
  if (options.command == "trace") {
    Project::Borehole* borehole = Select(session.CurrentProject(), options.borings).front();
    const LogLayout layout = LayoutLog(session.Viewer(), borehole->log.get(), 100000 / options.scale);
    TraceLog(layout, session.Viewer(), borehole->log.get(), std::cout);
    return 0;
  }
  return Import(session, options);
}

}  // namespace

int main(int argc, char** argv) {
  // Beyond a file-size limit, write then fails with EFBIG instead of the signal killing us.
  std::signal(SIGXFSZ, SIG_IGN);
  Options options;
  try {
    options = Parse(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << "borehole-host: " << error.what() << "\n\n" << kUsage;
    return 2;
  }
  if (options.command == "help") {
    std::cout << kUsage;
    return 0;
  }
  // The commands draw without a display, and need no session of a desktop.
  const bool window = options.command == "gui";
  if (!window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const std::string runtime = (std::filesystem::temp_directory_path() / ("runtime-" + std::to_string(getuid()))).string();
    std::error_code ignored;  // without it Qt only warns
    std::filesystem::create_directories(runtime, ignored);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ignored);
    qputenv("XDG_RUNTIME_DIR", runtime.c_str());
  }
  QApplication application(argc, argv);
  if (window) return RunWindow(options, application);
  try {
    return Run(options);
  } catch (const UsageError& error) {
    std::cerr << "borehole-host: " << error.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "borehole-host: " << error.what() << "\n";
    return 1;
  }
}
