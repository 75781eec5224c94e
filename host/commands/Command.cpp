/*
 * Shared command-line handling for every command. It covers the --addons and --settings paths with
 * their defaults, opening a session and project with progress and notices on standard error, and
 * helpers that turn options and arguments into values or raise UsageError with a Japanese message.
 * AddSharedOptions comes before a command's own options and ParseArguments parses them. ReadShared
 * must have run before OpenSession, since the two paths it fills pick the add-on folder and the
 * settings file.
 */
#include "host/commands/Command.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include "host/addons/AddonFolder.h"
#include "host/addons/SettingsFile.h"
#include "host/commands/ProgressLine.h"
#include "host/files/NativePath.h"

Command::~Command() = default;

void Command::ReadShared(const QCommandLineParser& parser) {
  // These options have no default in AddSharedOptions, so an absent one reads as empty text; an
  // empty addons_ or settings_ makes AddonFolder and SettingsPath fall back to their defaults.
  addons_ = NativePath(parser.value(QStringLiteral("addons")));
  settings_ = NativePath(parser.value(QStringLiteral("settings")));
}

std::string Command::AddonFolder() const {
  return addons_.empty() ? DefaultAddonFolder() : addons_;
}

std::string Command::SettingsPath() const { return settings_.empty() ? DefaultSettingsPath() : settings_; }

std::unique_ptr<Session> Command::OpenSession(bool withViewer, const std::string& project, Session::Access access,
                                              std::chrono::milliseconds wait) const {
  // The session's warnings are printed before the project is opened, so they reach the user even
  // when opening the project raises.
  auto session = std::make_unique<Session>(AddonFolder(), withViewer, SettingsPath());
  for (const std::string& warning : session->Warnings()) std::cerr << Shown(warning) << "\n";
  // Called with whoever holds the project while OpenProject waits for it to be free.
  session->SetWaiting([&project](const std::string& holder) {
    std::cerr << Shown("プロジェクトファイル " + project + " は " + holder + " が編集中です。空くまで待ちます") << "\n";
  });
  ProgressLine line("読み込み中", ProgressLine::Unit::kBytes);
  // The progress callback gets bytes done and the total as the project is read.
  session->OpenProject(project, access, wait, [&line](size_t done, size_t total) { line.Update(done, total); });
  const std::string& recovered = session->CurrentProject().Recovered();
  if (!recovered.empty()) std::cerr << Shown(recovered) << "\n";
  ReportUnreadElements(session->CurrentProject());
  return session;
}

const char* const kSharedOptionsHelp =
    "  --addons DIR      アドオン (ResistraData.so, Resistra.so) のフォルダ\n"
    "                    (既定: 実行ファイルのフォルダ、そこになければ実行ファイルから見た ../lib/borehole-host/addons)\n"
    "  --settings FILE   アドオンの設定ファイル (既定: ~/.config/borehole-host/addons.json)\n";

std::string Command::FullHelp() const {
  // The --help line is added last, after the shared options, which is why kSharedOptionsHelp
  // leaves it out.
  return std::string(Help()) + kSharedOptionsHelp + "  --help            この説明を表示する\n";
}

void AddSharedOptions(QCommandLineParser& parser) {
  // A single dash followed by a word is read as a long option, so -addons is taken as --addons
  // rather than as the letters a, d, d and so on.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption({QStringLiteral("addons"), QString(), QStringLiteral("DIR")});
  parser.addOption({QStringLiteral("settings"), QString(), QStringLiteral("FILE")});
  parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
}

void ParseArguments(QCommandLineParser& parser, const QStringList& arguments) {
  if (parser.parse(arguments)) return;
  // The parser's own messages are English; its only other failure is a missing value.
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) {
    const QString& name = unknown.front();
    throw UsageError(std::string("不明なオプション: ") + (name.size() == 1 ? "-" : "--") + name.toStdString());
  }
  const QString error = parser.errorText();
  // When the message quotes the option between single quotes, only the text inside the first and
  // last quote is named; without such a pair, the whole message is used.
  const qsizetype open = error.indexOf(u'\'');
  const qsizetype close = error.lastIndexOf(u'\'');
  const QString option = open >= 0 && close > open ? error.mid(open + 1, close - open - 1) : error;
  throw UsageError(option.toStdString() + " には値が必要です");
}

int ReadNumber(const QCommandLineParser& parser, const QString& option, int fallback, int low, int high) {
  // When the option is absent, fallback is returned unchecked. A value toInt cannot read (such as
  // "1.5") or one outside low to high raises; with 0 to 86400, "90000" fails.
  if (!parser.isSet(option)) return fallback;
  bool ok = false;
  const int value = parser.value(option).toInt(&ok);
  if (ok && value >= low && value <= high) return value;
  throw UsageError("--" + option.toStdString() + " には " + std::to_string(low) + " から " + std::to_string(high) +
                   " の整数を指定してください");
}

std::optional<double> ReadMetres(const QCommandLineParser& parser, const QString& name) {
  if (!parser.isSet(name)) return std::nullopt;
  bool ok = false;
  const double metres = parser.value(name).toDouble(&ok);
  // The isfinite check rejects infinite and NaN results, so only a finite depth passes; negative
  // depths are accepted.
  if (!ok || !std::isfinite(metres)) throw UsageError("--" + name.toStdString() + " には深度 (m) を数で指定してください");
  return metres;
}

std::vector<String> ReadBorings(const QCommandLineParser& parser) {
  std::vector<String> names;
  // Each repeat of --boring adds one name, in the given order; duplicates are kept.
  for (const QString& name : parser.values(QStringLiteral("boring"))) names.push_back(name.toStdU16String());
  return names;
}

void LimitArguments(const QStringList& arguments, qsizetype count) {
  // count is the most allowed. The first extra argument, at index count, is the one named; with
  // count 1 and arguments {P, X}, X is reported.
  if (arguments.size() > count) throw UsageError("余分な引数: " + arguments[count].toStdString());
}

std::string ProjectArgument(const QStringList& arguments) {
  if (arguments.isEmpty()) throw UsageError("プロジェクトファイルがありません");
  return NativePath(arguments.front());
}

std::vector<Project::Borehole*> SelectBoreholes(Project& project, const std::vector<String>& names) {
  std::vector<Project::Borehole*> selected;
  // No names selects every borehole in the project's order. The pointers point into project, which
  // must outlive them.
  if (names.empty()) {
    for (Project::Borehole& borehole : project.Boreholes()) selected.push_back(&borehole);
    return selected;
  }
  for (const String& name : names) {
    Project::Borehole* borehole = project.FindBorehole(name);
    // Names are looked up in the given order and the first unknown one raises; a name given twice
    // is selected twice.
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
