/*
 * Provides the gui command. Read takes at most one argument as the project path. Run creates the
 * Session, shows the main form, reports the session's warnings, schedules the project to open,
 * runs the Qt event loop and saves the viewer settings once the loop ends. MakeGuiCommand is the
 * only thing this file exports.
 */
#include "host/gui/GuiCommand.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <iostream>

#include "host/gui/MainForm.h"
#include "host/gui/QtTranslations.h"

namespace {

class GuiCommand : public Command {
 public:
  const char* Help() const override {
    return "使い方: borehole-host [gui] [PROJECT] [OPTIONS]\n"
           "\n"
           "  柱状図のウィンドウを開き、PROJECT があれば開く (画面が必要)\n"
           "\n";
  }
  bool ShowsWindow() const override { return true; }
  void AddOptions(QCommandLineParser&) override {}
  void Read(const QCommandLineParser&, const QStringList& arguments) override {
    LimitArguments(arguments, 1);
    if (!arguments.isEmpty()) project_ = arguments.front();
  }
  int Run() override;

 private:
  QString project_;
};

int GuiCommand::Run() {
  InstallQtTranslations(QtTextLocale(QLocale::system()));
  std::unique_ptr<Session> session;
  try {
    // A session that cannot be made ends the command with status 1 before any window exists.
    session = std::make_unique<Session>(AddonFolder(), true, SettingsPath());
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, QStringLiteral("ボーリング柱状図"), QString::fromUtf8(error.what()));
    return 1;
  }
  MainForm form(*session);
  form.Show();
  for (const std::string& warning : session->Warnings()) {
    QMessageBox::warning(form.GetWidget(), QStringLiteral("設定"), QString::fromStdString(warning));
  }
  // The window paints first; the project follows, with its progress.
  if (!project_.isEmpty()) QTimer::singleShot(0, form.GetWidget(), [&form, this] { form.OpenProject(project_); });
  const int status = QApplication::exec();
  try {
    // Settings are saved whatever the loop's status. A failure is only printed to standard error,
    // and the exit status is left unchanged.
    session->SaveViewerSettings();
  } catch (const std::exception& error) {
    std::cerr << "borehole-host: 設定を保存できません: " << error.what() << "\n";
  }
  return status;
}

}  // namespace

std::unique_ptr<Command> MakeGuiCommand() { return std::make_unique<GuiCommand>(); }
