/*
 * Implements the export command, which writes each selected borehole's log data to LAS or CSV
 * files and prints each written path. Read checks the format, encoding, --ascii and output path
 * against the chosen LogFileType. Run opens the project for reading and chooses between one named
 * file and a folder of files. It reports each outcome as it arrives and returns 1 when any outcome
 * failed.
 */
#include "host/commands/ExportCommand.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "host/commands/ProgressLine.h"
#include "host/files/NativePath.h"
#include "host/logexport/LogFileExport.h"

namespace {

class ExportCommand : public Command {
 public:
  const char* Help() const override {
    return "使い方: borehole-host export PROJECT --format las|csv -o FILE_OR_FOLDER [--boring NAME ...] "
           "[--encoding shift_jis|utf-8] [--ascii] [OPTIONS]\n"
           "\n"
           "  ボーリングごとに検層データ (自然電位と比抵抗) を LAS 2.0 か CSV のファイルに書き出し、\n"
           "  書いたファイルのパスを表示する\n"
           "\n"
           "  --format FORMAT   las か csv\n"
           "  -o, --out PATH    書き込むフォルダ (なければ作る。ファイル名はボーリング名 + .las/.csv)。\n"
           "                    ボーリングが 1 本で PATH が .las/.csv で終わるときは、そのファイル\n"
           "  --boring NAME     このボーリングだけを書き出す (繰り返し指定できる。既定: すべて)\n"
           "  --encoding ENC    CSV の文字コード: shift_jis (コードページ 932、既定) か utf-8 (BOM 付き)\n"
           "  --ascii           LAS の比抵抗の曲線名を RES1, RES2, ... にする (名前は曲線の説明に入る)\n";
  }
  void AddOptions(QCommandLineParser& parser) override {
    parser.addOption({QStringLiteral("format"), QString(), QStringLiteral("las|csv")});
    parser.addOption({{QStringLiteral("o"), QStringLiteral("out")}, QString(), QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("boring"), QString(), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("encoding"), QString(), QStringLiteral("ENC")});
    parser.addOption({QStringLiteral("ascii"), QString()});
  }
  void Read(const QCommandLineParser& parser, const QStringList& arguments) override;
  int Run() override;

 private:
  std::string project_;
  std::string output_;
  std::vector<String> borings_;
  LogFileOptions options_;
};

void ExportCommand::Read(const QCommandLineParser& parser, const QStringList& arguments) {
  project_ = ProjectArgument(arguments);
  LimitArguments(arguments, 1);
  borings_ = ReadBorings(parser);
  // The value is lower-cased before it is matched against each LogFileType's name, so the case of
  // the user's input does not matter. It is read before the isSet check; an absent option simply
  // raises just below.
  const QString format = parser.value(QStringLiteral("format")).toLower();
  if (!parser.isSet(QStringLiteral("format"))) throw UsageError("export には --format las か --format csv が必要です");
  const auto types = LogFileTypes();
  const auto type = std::find_if(types.begin(), types.end(), [&format](const LogFileType& candidate) {
    return format == QLatin1String(candidate.name);
  });
  if (type == types.end()) throw UsageError("不明な形式: " + parser.value(QStringLiteral("format")).toStdString());
  options_.format = type->format;
  if (parser.isSet(QStringLiteral("encoding"))) {
    if (!type->encodings) throw UsageError("--encoding は CSV にだけ使えます");
    // Case is ignored and hyphens become underscores, so UTF-8, utf8 and utf_8 give Utf8, while
    // Shift-JIS, SJIS and CP932 give Cp932. Without --encoding, options_ keeps its own default.
    const QString encoding = parser.value(QStringLiteral("encoding")).toLower().replace(u'-', u'_');
    if (encoding == u"utf_8" || encoding == u"utf8") options_.encoding = CsvEncoding::Utf8;
    else if (encoding == u"shift_jis" || encoding == u"sjis" || encoding == u"cp932") options_.encoding = CsvEncoding::Cp932;
    else throw UsageError("不明な文字コード: " + parser.value(QStringLiteral("encoding")).toStdString());
  }
  options_.asciiMnemonics = parser.isSet(QStringLiteral("ascii"));
  // --ascii is recorded first and then rejected for a format whose type does not allow it.
  if (options_.asciiMnemonics && !type->asciiMnemonics) throw UsageError("--ascii は LAS にだけ使えます");
  // -o and --out are one option, so its value is read under "out".
  output_ = NativePath(parser.value(QStringLiteral("out")));
  if (output_.empty()) throw UsageError("export には -o FILE_OR_FOLDER が必要です");
}

int ExportCommand::Run() {
  const std::unique_ptr<Session> session = OpenSession(false, project_);
  std::vector<TBoringLogData*> boreholes;
  for (Project::Borehole* borehole : SelectBoreholes(session->CurrentProject(), borings_)) {
    // Only each borehole's log data is passed on to the export functions.
    boreholes.push_back(borehole->log.get());
  }
  int status = 0;
  ProgressLine line("書き出し中", ProgressLine::Unit::kBoreholes);
  // Clears the progress line so a message does not mix with it. A success prints the path on
  // standard output; a failure goes to standard error and sets status to 1.
  const auto report = [&](const LogFileOutcome& outcome) {
    line.Clear();
    if (outcome.error.empty()) {
      std::cout << outcome.path << "\n" << std::flush;  // the bytes, for scripts
      return;
    }
    std::cerr << Shown(outcome.error) << (outcome.unencodable ? " (--encoding utf-8 なら書き出せます)" : "") << "\n";
    status = 1;
  };
  const QString extension = LogFileExtension(options_.format);
  const std::filesystem::path output(output_);
  std::error_code error;
  // A single file is written only when there is exactly one borehole, the path is not an existing
  // folder, and its extension matches the format's, ignoring case. One borehole with -o out/B1.LAS
  // and las writes that file; two boreholes with the same path make it a folder.
  const bool oneFile = boreholes.size() == 1 && !std::filesystem::is_directory(output, error) &&
                       PathText(output.extension().string()).compare(extension, Qt::CaseInsensitive) == 0;
  if (oneFile) {
    report(TryExportLogFile(boreholes.front(), output_, options_));
    return status;
  }
  // error is reused from is_directory; create_directories resets it, so only this call's failure
  // raises. An existing folder is no error.
  std::filesystem::create_directories(output, error);
  if (error) throw std::runtime_error("フォルダ " + Shown(output_) + " を作れません: " + error.message());
  // One path per borehole is made before any file is written, and each is passed on with its
  // borehole.
  const std::vector<std::string> paths = LogFilePaths(boreholes, output_, options_.format);
  ExportLogFiles(boreholes, paths, options_, [&line](size_t done, size_t total) { line.Update(done, total); }, report);
  return status;
}

}  // namespace

std::unique_ptr<Command> MakeExportCommand() { return std::make_unique<ExportCommand>(); }
