// borehole-host: a borehole-log program that loads the resistivity add-ons.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "host/Heap.h"
#include "host/commands/Command.h"
#include "host/commands/DumpCommand.h"
#include "host/commands/ExportCommand.h"
#include "host/commands/ImportCommand.h"
#include "host/commands/PrintCommand.h"
#include "host/commands/RenderCommand.h"
#include "host/commands/SectionCommand.h"
#include "host/commands/TraceCommand.h"
#include "host/files/Descriptor.h"
#include "host/files/NativePath.h"
#include "host/gui/GuiCommand.h"

namespace {

constexpr const char* kUsage =
    "使い方: borehole-host [gui] [PROJECT] [OPTIONS]\n"
    "        borehole-host COMMAND [OPTIONS]\n"
    "\n"
    "  gui [PROJECT]\n"
    "      柱状図のウィンドウを開く (コマンドを省略したときも同じ)\n"
    "  dump PROJECT [--boring NAME ...]\n"
    "      アドオンが読み込んだデータを JSON で表示する\n"
    "  import PROJECT [NAME=FILE ...] [-o OUT] [--wait SECONDS]\n"
    "      ボーリング NAME に電気検層データ FILE (CSV または LAS) を取り込み、プロジェクト (または OUT) に保存する。\n"
    "      表示されたメッセージは標準エラーに出す (終了コード: 0 メッセージなし, 1 メッセージあり)\n"
    "  render PROJECT --out DIR [--boring NAME ...] [--format png|svg|pdf] [--scale N] [--dpi N]\n"
    "      ボーリングごとに柱状図を 1 枚ずつ描く (既定: png, 縮尺 1/100, 150 dpi)\n"
    "  print PROJECT -o FILE.pdf [--boring NAME ...] [--paper A4|A3] [--from M] [--to M] [--title TEXT]\n"
    "      ボーリングごとに表題欄付きのページに分けて 1 つの PDF に印刷する\n"
    "  section PROJECT --boring A --boring B ... -o FILE.pdf|FILE.svg|FILE.dxf [--hscale N] [--vscale N] [--paper A3] [--landscape]\n"
    "          [--logs none|resistivity|both] [--geology DIR]\n"
    "      ボーリングを測線に並べ、孔口標高に吊るして地層を結んだ地質断面図を描く\n"
    "  export PROJECT --format las|csv -o FILE_OR_FOLDER [--boring NAME ...] [--encoding shift_jis|utf-8] [--ascii]\n"
    "      ボーリングごとに検層データを LAS 2.0 か CSV のファイルに書き出す\n"
    "  trace PROJECT --boring NAME [--scale N]\n"
    "      そのボーリングの 2 列を描く描画命令を 1 行ずつ表示する\n"
    "\n"
    "共通オプション:\n";

std::string Usage() {
  return std::string(kUsage) + kSharedOptionsHelp + "  --help            この説明を表示する (COMMAND --help: そのコマンドの説明)\n" +
         "  --version         版を表示する\n";
}

const struct {
  const char* name;
  std::unique_ptr<Command> (*make)();
} kCommands[] = {
    {"gui", MakeGuiCommand},       {"dump", MakeDumpCommand},   {"import", MakeImportCommand},
    {"render", MakeRenderCommand}, {"trace", MakeTraceCommand},
    {"print", MakePrintCommand},   {"section", MakeSectionCommand},
    {"export", MakeExportCommand},
};

// The command a command line names, read with that command's own parser (so that an
// option's value is never taken for the word), its parser filled in, and the arguments
// after the word. Without a word it is the window; null when the help of the whole
// program is asked for. Raises UsageError.
std::unique_ptr<Command> FindCommand(const QStringList& arguments, QCommandLineParser& parser, QStringList& rest) {
  for (const auto& entry : kCommands) {
    std::unique_ptr<Command> command = entry.make();
    QCommandLineParser own;
    AddSharedOptions(own);
    command->AddOptions(own);
    own.parse(arguments);
    const QStringList positional = own.positionalArguments();
    if (positional.isEmpty() || positional.front() != QLatin1String(entry.name)) continue;
    AddSharedOptions(parser);
    command->AddOptions(parser);
    ParseArguments(parser, arguments);
    rest = parser.positionalArguments().mid(1);
    return command;
  }
  std::unique_ptr<Command> window = MakeGuiCommand();
  AddSharedOptions(parser);
  window->AddOptions(parser);
  ParseArguments(parser, arguments);
  rest = parser.positionalArguments();
  if (rest.isEmpty()) return parser.isSet(QStringLiteral("help")) ? nullptr : std::move(window);
  // A file manager hands over a project's path; a mistyped command is not one.
  const QString& first = rest.front();
  if (!QFileInfo::exists(first) && !first.contains(u'/') && !first.contains(u'.')) {
    throw UsageError("不明なコマンド: " + first.toStdString());
  }
  return window;
}

// While the window's application starts: Qt's platform messages are held back, and a
// platform that cannot start (no display) ends the program with one Japanese line
// instead of Qt's English ones and an abort.
QtMessageHandler startupFallback = nullptr;
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
QList<HeldMessage>* heldMessages = nullptr;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs("borehole-host: 画面 (ディスプレイ) に接続できないため、ウィンドウを開けません\n", stderr);
    std::fflush(stderr);
    _exit(1);
  }
  if (heldMessages != nullptr) heldMessages->append({type, QByteArray(context.category), message});
}

int Run(int argc, char** argv) {
  QStringList arguments;
  // Paths stay the bytes they are, whatever the locale and whether or not they are UTF-8.
  for (int i = 0; i < argc; ++i) arguments << PathText(argv[i]);
  if (arguments.size() == 2 && arguments[1] == QLatin1String("--version")) {
    std::cout << "borehole-host " << BOREHOLE_HOST_VERSION << "\n";
    return 0;
  }
  QCommandLineParser parser;
  QStringList rest;
  std::unique_ptr<Command> command;
  try {
    command = FindCommand(arguments, parser, rest);
    if (command == nullptr) {
      std::cout << Usage();
      return 0;
    }
    if (parser.isSet(QStringLiteral("help"))) {
      std::cout << command->FullHelp();
      return 0;
    }
    command->ReadShared(parser);
    command->Read(parser, rest);
  } catch (const UsageError& error) {
    std::cerr << "borehole-host: " << Shown(error.what()) << "\n\n" << (command ? command->FullHelp() : Usage());
    return 2;
  }

  // The commands draw without a display, and need no session of a desktop.
  if (!command->ShowsWindow() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const std::string runtime =
        (std::filesystem::temp_directory_path() / ("runtime-" + std::to_string(getuid()))).string();
    std::error_code ignored;  // without it Qt only warns
    std::filesystem::create_directories(runtime, ignored);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ignored);
    qputenv("XDG_RUNTIME_DIR", runtime.c_str());
  }
  QList<HeldMessage> held;
  if (command->ShowsWindow()) {
    heldMessages = &held;
    startupFallback = qInstallMessageHandler(StartupMessageHandler);
  }
  QApplication application(argc, argv);
  if (command->ShowsWindow()) {
    qInstallMessageHandler(startupFallback);
    heldMessages = nullptr;
    for (const HeldMessage& message : held) {
      const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
      qt_message_output(message.type, context, message.text);
    }
  }
  try {
    return command->Run();
  } catch (const UsageError& error) {  // a borehole the project does not have
    std::cerr << "borehole-host: " << Shown(error.what()) << "\n\n" << command->FullHelp();
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "borehole-host: " << Shown(error.what()) << "\n";
    return 1;
  }
}


// What a command printed must have reached its place: a full disk or a device that
// refuses it behind standard output is a failure, not a success.
int CheckStandardOutput(int status) {
  bool written = std::cout.flush().good();
  written = std::fflush(stdout) == 0 && written;
  written = std::ferror(stdout) == 0 && written;
  int error = errno;
  // A standard output that was never open had nothing written to it.
  if (std::fclose(stdout) != 0 && written && errno != EBADF) {
    written = false;
    error = errno;
  }
  if (written) return status;
  std::cerr << "borehole-host: 標準出力に書き込めません (" << Shown(SystemReason(error)) << ")\n";
  return status == 0 ? 1 : status;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareHeap();
  // Beyond a file-size limit, write then fails with EFBIG instead of the signal killing us.
  std::signal(SIGXFSZ, SIG_IGN);
  return CheckStandardOutput(Run(argc, argv));
}
