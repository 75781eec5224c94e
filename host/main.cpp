// borehole-host: a borehole-log program that loads the resistivity add-ons.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/DataAddon.h"
#include "host/DumpCommand.h"
#include "host/Project.h"

namespace {

constexpr const char* kUsage =
    "使い方: borehole-host COMMAND [OPTIONS]\n"
    "\n"
    "  dump PROJECT [--boring NAME ...]   add-on が読んだデータを JSON で表示する\n"
    "  import PROJECT -o OUT              プロジェクトを読み込み、OUT に保存する\n"
    "\n"
    "共通オプション:\n"
    "  --addons DIR   アドオン (ResistraData.so) のフォルダ (既定: 実行ファイルのフォルダ)\n"
    "  --help         この説明を表示する\n";

struct Options {
  std::string command;
  std::string project;
  std::string output;
  std::string addons;
  std::vector<String> borings;
  std::vector<std::string> assignments;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
    } else if (arg == "--boring") {
      options.borings.push_back(FromUtf8(value()));
    } else if (arg == "-o") {
      options.output = value();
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
  if (options.command.empty()) throw UsageError("コマンドがありません");
  if (options.command != "dump" && options.command != "import") throw UsageError("不明なコマンド: " + options.command);
  if (options.project.empty()) throw UsageError("プロジェクトファイルがありません");
  if (options.command == "dump" && !options.assignments.empty()) throw UsageError("余分な引数: " + options.assignments[0]);
  if (options.command == "import" && options.output.empty() && options.assignments.empty()) {
    throw UsageError("import には -o OUT か NAME=FILE.csv が必要です");
  }
  return options;
}

std::string ExecutableFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

int Run(const Options& options) {
  const std::string folder = options.addons.empty() ? ExecutableFolder() : options.addons;
  DataAddon addon(folder + "/ResistraData.so");
  Project project(options.project, addon);
  for (const String& name : options.borings) {
    if (project.FindBorehole(name) == nullptr) {
      std::cerr << "ボーリング " << ToUtf8(name) << " がプロジェクトにありません\n";
      return 1;
    }
  }
  for (const Project::Borehole& borehole : project.Boreholes()) {
    for (const Project::Data& data : borehole.data) {
      if (data.readFailed) {
        std::cerr << "ボーリング " << ToUtf8(borehole.name) << " の " << ToUtf8(data.kind->name)
                  << " を最後まで読めませんでした (元の要素は保存時にそのまま残ります)\n";
      }
    }
  }
  if (options.command == "dump") {
    DumpProject(project, options.borings, std::cout);
    return 0;
  }
  if (!options.assignments.empty()) {
    std::cerr << "CSV ファイルの取り込みは、まだこのビルドにありません\n";
    return 2;
  }
  project.Save(options.output);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
  try {
    return Run(options);
  } catch (const std::exception& error) {
    std::cerr << "borehole-host: " << error.what() << "\n";
    return 1;
  }
}
