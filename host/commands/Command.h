#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/commands/Room.h"
#include "host/session/Session.h"
#include "host/projectfile/Project.h"
#include "platform/rtl/String.h"

// A command line the program cannot take: the message says what is wrong. Exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One command of borehole-host (gui, dump, import, render, trace). The program finds the
// command's word, lets the command add its options to a parser that already knows the
// shared ones (--addons, --settings, --help), parses, hands the command what was parsed,
// and then runs it once the application object exists.
class Command {
 public:
  virtual ~Command();

  // The command's own part of its --help, in Japanese; FullHelp adds the shared options.
  virtual const char* Help() const = 0;
  std::string FullHelp() const;
  // Whether the command shows a window (the others draw offscreen).
  virtual bool ShowsWindow() const { return false; }
  virtual void AddOptions(QCommandLineParser& parser) = 0;
  // Takes the parsed options and the arguments after the command's word. Raises
  // UsageError.
  virtual void Read(const QCommandLineParser& parser, const QStringList& arguments) = 0;
  // Returns the exit status. Raises UsageError for a wrong name in the arguments, and
  // any other exception for a file or add-on that cannot be used (status 1).
  virtual int Run() = 0;

  // --addons and --settings, as every command takes them.
  void ReadShared(const QCommandLineParser& parser);

 protected:
  // Loads the add-ons (the viewer only when asked for) with the settings, reports the
  // settings' warnings on standard error and opens the project (see Session::OpenProject).
  std::unique_ptr<Session> OpenSession(bool withViewer, const std::string& project,
                                       Session::Access access = Session::Access::kRead,
                                       std::chrono::milliseconds wait = std::chrono::milliseconds(0)) const;
  std::string AddonFolder() const;
  std::string SettingsPath() const;

 private:
  std::string addons_;
  std::string settings_;
};

// The parser of one command: the shared options, then the command's own.
void AddSharedOptions(QCommandLineParser& parser);
// The --help lines of the shared options but --help itself, whose line differs.
extern const char* const kSharedOptionsHelp;
// Parses arguments (the program's name first, the command's word taken out). Raises
// UsageError with a Japanese message for an unknown option or a missing value.
void ParseArguments(QCommandLineParser& parser, const QStringList& arguments);

// An option's whole number, low to high. Raises UsageError naming the option.
int ReadNumber(const QCommandLineParser& parser, const QString& option, int fallback, int low, int high);
// A depth in metres, if the option is given. Raises UsageError naming the option when it
// is no finite number.
std::optional<double> ReadMetres(const QCommandLineParser& parser, const QString& option);
// The values of --boring, in order.
std::vector<String> ReadBorings(const QCommandLineParser& parser);
// REQUIRES (else UsageError "余分な引数"): no more than count arguments.
void LimitArguments(const QStringList& arguments, qsizetype count);
// The project argument. Raises UsageError when there is none.
std::string ProjectArgument(const QStringList& arguments);

// The boreholes a command works on: the named ones, or all. An unknown name raises
// UsageError.
std::vector<Project::Borehole*> SelectBoreholes(Project& project, const std::vector<String>& names);
// Tells on standard error which elements the data add-on could not read to the end.
void ReportUnreadElements(Project& project);
