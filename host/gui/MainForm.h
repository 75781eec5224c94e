#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/session/Session.h"
#include "host/drawing/GeologyColumns.h"
#include "host/gui/PrintChoices.h"
#include "host/gui/WindowTask.h"
#include "host/gui/Room.h"
#include "host/projectfile/DataHistory.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

class GeologyLoading;
class LogExporting;
class LogPrinting;
class TaskProgress;
class QDockWidget;
class QMainWindow;
class QListWidget;
class LogView;
class ReadingsTable;
class ReadoutLabel;
class ZoomBox;

// The main window: the project's boreholes on the left, the log of the chosen one on the
// right, and the main menu in which the viewer places its entry ("mSetting" holds
// "msAddon", hidden until an add-on puts an item under it). It is a form of the UI
// stand-in, so the viewer's dialogs are owned by it and centred on it.
class MainForm : public TForm {
 public:
  explicit MainForm(Session& session);
  ~MainForm() override;

  TMainMenu* MainMenu() const { return menu_; }
  LogView* View() const { return view_; }
  // The readings of the borehole shown first (表示 → データ表), and its dock.
  ReadingsTable* Table() const { return table_; }
  QDockWidget* TableDock() const { return tableDock_; }
  ZoomBox* ZoomControl() const { return zoomBox_; }
  // ヘルプ → バージョン情報: the version, the licence and Qt's version.
  static QString AboutText();
  // The status bar's text: the read-out under the hair line, else what is shown.
  QString StatusText() const;

  // Opens a project for change; when someone else edits it, offers to open it read-only.
  // On failure tells the user and keeps the current one.
  bool OpenProject(const QString& path);
  // Reads BED files, pairs each with the project's borehole of its name, asking for those
  // it cannot match, keeps the pairing beside the project and draws the geology.
  void ReadGeology(const QStringList& files);
  // Saves to path (the project's own file when empty); on failure tells the user, and
  // for a write-protected file or one that someone else edits offers to save under
  // another name. A file changed on disk since it was read is never overwritten: the
  // user chooses another name, reading it again, or nothing.
  bool SaveProject(const QString& path = QString());
  // Asks for a file name and saves there.
  bool SaveProjectAs();
  // Shows the borehole of that row of the list alone.
  void SelectBorehole(int row);
  // Shows the boreholes selected in the list side by side.
  void ShowSelected();
  // ファイル → 印刷 and すべて印刷.
  LogPrinting& Printing() const { return *printing_; }
  // Asks about unsaved changes before what the user did (the question's title, such as
  // "開く"); true when the project may be closed.
  bool MayClose(const QString& action);
  // Gives the boreholes their data from before the last change to them (an add-on
  // dialog), one step of DataHistory at a time.
  void Undo();
  // Gives them back what the change last undone made of them.
  void Redo();
  // The projects last opened or saved, newest first, as remembered across sessions.
  QStringList RecentFiles() const;
  // Stores the window's size and place, and its docks', for the next start.
  void SaveWindowState();
  // Whether a long task (opening, saving) runs, and stopping it: nothing of it stays,
  // and with thenClose the window closes after it.
  bool Busy() const { return task_ != nullptr; }
  void CancelTask(bool thenClose = false);

 private:
  // Closes the windows of their own that show the open project (the sections).
  void CloseProjectWindows();
  TMenuItem* AddItem(TMenuItem* parent, const char* name, const QString& caption, TNotifyEvent onClick = {});
  void BuildMenu();
  void OnAddonMenu(TMenuItem* item);
  void RefreshAfterDialog();
  // The 編集 menu's undo and redo after the steps kept: enabled, and naming the step.
  void UpdateUndoItems();
  void ShowAbout();
  void UpdateTitle();
  // The readings of the borehole in the table, whose name its title gives.
  void ShowInTable(TBoringLogData* borehole);
  // How far below the sheet's depths lie those of the table's borehole, the one shown
  // first (hung on elevation, its collar may lie below the sheet's top).
  int32_t TableDrop() const;
  void ShowError(const QString& text);
  // Runs task with a progress dialog that the user can cancel (WindowTask).
  bool RunTask(const QString& label, TaskPlace where, const std::function<void(const Project::Progress&)>& task);
  // Asks what to do about a save refused because the file changed on disk (why).
  bool AfterChangeOnDisk(const QString& why);
  // The project's file, for the title, the print and export choices and the choosers.
  void SetPath(const QString& path);
  // The folder a file chooser starts in: the project's, else the last project's.
  QString StartFolder() const;
  void AddRecentFile(const QString& path);
  void BuildRecentMenu();
  void SetScale(int scale);
  // Boreholes side by side hang on elevation, or on their tops; remembered.
  void SetOnElevation(bool onElevation);
  // 表示 → 柱状図の列: a check item for each column of the geology; the choice is
  // drawn everywhere the window draws (view, export, print) and remembered.
  void BuildGeologyColumns(TMenuItem* view);
  void SetGeologyColumns(const GeologyColumns& columns);
  void RestoreViewState();
  // The view's zoom and the status bar's zoom box.
  void BuildZoom(TMenuItem* view);
  void FitWidth();
  // The readings table's dock and its menu item, following the log view both ways.
  void BuildReadingsTable(TMenuItem* view);
  // Enables the commands that can act now; the others say why in their status tip.
  void UpdateCommands();
  // What a command needs before it can act.
  enum class Needs { kProject, kBorehole };
  TMenuItem* NeedsToAct(TMenuItem* item, Needs needs);

  friend bool CreateAddonMenuItem(TMenuItem* parent, TMenuItem** out);

  Session& session_;
  TMainMenu* menu_ = nullptr;
  QMainWindow* frame_ = nullptr;  // holds the panes, the docks and the status bar
  QListWidget* list_ = nullptr;
  LogView* view_ = nullptr;
  ReadoutLabel* status_ = nullptr;
  ZoomBox* zoomBox_ = nullptr;
  ReadingsTable* table_ = nullptr;
  QDockWidget* tableDock_ = nullptr;
  bool tableLeads_ = false;  // the log view follows a row the user chose, not the other way
  bool fitting_ = false;     // a fitted zoom is not remembered for the next start
  std::vector<std::pair<TMenuItem*, Needs>> needs_;
  TMenuItem* tableItem_ = nullptr;
  TMenuItem* undoItem_ = nullptr;
  TMenuItem* redoItem_ = nullptr;
  TMenuItem* recentItem_ = nullptr;
  std::vector<std::pair<int, TMenuItem*>> scaleItems_;
  TMenuItem* elevationItem_ = nullptr;
  std::vector<std::pair<GeologyField, TMenuItem*>> columnItems_;
  DataHistory undo_;
  QString path_;
  // Whether the data differ from the file; known after open, save and each dialog,
  // the only moments they can change, so that redrawing never rebuilds the project.
  bool modified_ = false;
  TaskProgress* task_ = nullptr;  // the long task that runs, if any
  bool closeAfterTask_ = false;
  PrintChoices printChoices_;  // what the print and export dialogs remember
  std::unique_ptr<GeologyLoading> geology_;
  std::unique_ptr<LogPrinting> printing_;
  std::unique_ptr<LogExporting> exporting_;
};
