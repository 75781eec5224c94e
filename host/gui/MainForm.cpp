/*
 * The main window of the borehole viewer. It builds the menu, a borehole list beside a LogView, a
 * status bar with the read-out and a zoom box, and a hidden dockable readings table, then wires
 * their signals so that selection, zoom, scrolling and the hair line stay in step. Opening and
 * saving go through RunTask, which disables the menu bar and the list while the session reads or
 * writes, and lets a close request cancel the task and close afterwards. Most state changes end in
 * UpdateTitle, which also refreshes which commands are enabled. Window and view settings live in
 * QSettings through WindowSettings. Add-on entries arrive through menuOwner and
 * CreateAddonMenuItem, and each add-on dialog's data changes become one undo step.
 */
#include "host/gui/MainForm.h"

#include <QAction>
#include <algorithm>
#include <iterator>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "host/drawing/Units.h"
#include "host/addons/ExceptionText.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"
#include "host/gui/FileToWrite.h"
#include "host/gui/GeologyLoading.h"
#include "host/gui/LogExporting.h"
#include "host/gui/LogPrinting.h"
#include "host/gui/SectionWindow.h"
#include "host/gui/LogView.h"
#include "host/gui/ReadingsTable.h"
#include "host/gui/ReadoutLabel.h"
#include "host/gui/TaskProgress.h"
#include "host/gui/ZoomBox.h"
#include "host/gui/ZoomSteps.h"
#include "platform/vcl/Dialogs.h"

namespace {

// Set by the constructor just before the viewer's get_menu call. It stays set for the form's life,
// and the destructor clears it only while it still names that form. CreateAddonMenuItem refuses to
// place anything while it is null.
MainForm* menuOwner = nullptr;  // the form whose menu the viewer is filling

// AddRecentFile keeps at most this many paths and drops the oldest beyond it.
constexpr int kRecentFiles = 8;
// The scale denominators offered in the View menu. RestoreViewState replaces a remembered scale
// that is not in this list with 100. SetScale divides kDrawingUnitsPerMetreAtFullSize by the
// scale, so 1/200 gets half the units per metre of 1/100.
constexpr int kScales[] = {100, 200, 500};

// The window's own state (size, zoom, scale, recent files), beside the add-ons' settings:
// ~/.config/borehole-host/window.conf.
struct WindowSettings : QSettings {
  // Each use builds a fresh, short-lived QSettings on the same two names. A value written by one
  // instance is read by the next, and no instance is kept between calls.
  WindowSettings() : QSettings(QStringLiteral("borehole-host"), QStringLiteral("window")) {}
};

// Asks about closing a window with unsaved changes.
class CloseGuard : public QObject {
 public:
  // Installed as a filter on the window widget and parented to it, so Qt deletes it with that
  // widget.
  CloseGuard(MainForm& form, QObject* parent) : QObject(parent), form_(form) {}

 protected:
  // While a task runs, the close is refused and the task is cancelled with thenClose set.
  // RunTask's restore step then posts a new close once the task ends, and that close passes
  // through here again with no task running. The window state is saved only after MayClose agrees,
  // so a refused close leaves the stored geometry unchanged.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      if (form_.Busy()) {  // a long task is stopped first; the window closes after it
        form_.CancelTask(true);
        event->ignore();
        return true;
      }
      if (!form_.MayClose(QStringLiteral("終了"))) {
        event->ignore();
        return true;
      }
      form_.SaveWindowState();
    }
    // Events other than Close, and a Close that passed both checks, go on unfiltered.
    return QObject::eventFilter(watched, event);
  }

 private:
  MainForm& form_;
};

// Shows the status tip of the menu item under the mouse in the status bar (the menu
// bar is the window's, outside the frame whose status bar it is).
class StatusTips : public QObject {
 public:
  // Filters the outer window. Status-tip events from the menu bar, which sits above the inner
  // QMainWindow frame rather than inside it, are shown in that frame's status bar.
  StatusTips(QStatusBar& bar, QObject* parent) : QObject(parent), bar_(bar) {}

 protected:
  // Returning true consumes the tip, so no other handler shows it a second time.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::StatusTip) {
      bar_.showMessage(static_cast<QStatusTipEvent*>(event)->tip());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QStatusBar& bar_;
};

}  // namespace

// The factory the viewer calls to place its entry: a new item of the main form under
// parent, whose click reaches the viewer's on_menu.
bool CreateAddonMenuItem(TMenuItem* parent, TMenuItem** out) {
  // Returning false tells the viewer that no item was placed: there is no owning form, or it
  // passed a null parent or out pointer.
  if (menuOwner == nullptr || parent == nullptr || out == nullptr) return false;
  // Owned by the current menu owner but appended under the parent the viewer chose.
  auto* item = new TMenuItem(menuOwner);
  parent->Add(item);
  // The form pointer is captured by value, so the click reaches the form that made the item
  // whatever menuOwner holds later.
  MainForm* form = menuOwner;
  item->OnClick = [form](TObject* sender) { form->OnAddonMenu(static_cast<TMenuItem*>(sender)); };
  *out = item;
  return true;
}

// Build order matters here. The view exists before GeologyLoading, LogPrinting and LogExporting,
// which take references to it. table_ and tableDock_ exist before BuildMenu, whose
// BuildReadingsTable connects to them. RestoreViewState runs after BuildMenu because it checks the
// scale, elevation, column and table items.
MainForm::MainForm(Session& session) : TForm(nullptr), session_(session) {
  // The program's name on every box and dialog, the add-ons' plain boxes included (Qt
  // adds it to the titles of the others on desktops that show it).
  QGuiApplication::setApplicationDisplayName(QStringLiteral("ボーリング柱状図"));
  SetName(u"MainForm");
  SetClientWidth(1100);
  SetClientHeight(760);
  SetPosition(poScreenCenter);

  menu_ = new TMainMenu(this);
  menu_->SetName(u"MainMenu");

  QWidget* window = GetWidget();
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The menu bar goes into the window's own layout, above the frame, so the frame's status bar
  // never sees its status tips without StatusTips.
  layout->setMenuBar(menu_->GetMenuBar());

  // A frame inside the window holds the panes, the docks and the status bar.
  auto* frame = frame_ = new QMainWindow(window);
  frame->setWindowFlags(Qt::Widget);  // a QMainWindow is made a window of its own
  frame->setObjectName(QStringLiteral("Frame"));
  auto* splitter = new QSplitter(Qt::Horizontal, frame);
  frame->setCentralWidget(splitter);
  list_ = new QListWidget(splitter);
  list_->setObjectName(QStringLiteral("BoringList"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);  // several boreholes side by side
  view_ = new LogView(session_, splitter);
  // Only the log view takes the extra width on resize; the list keeps its width. The starting
  // split is 200 to 900 pixels.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 900});
  // Stretch 1 gives the frame all the height below the menu bar.
  layout->addWidget(frame, 1);

  // Digits and kana in one face: the default face has no kana, and its digits beside a
  // fallback face's kana look like two fonts on one line.
  QFont face = frame->statusBar()->font();
  face.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                    face.family()});
  frame->statusBar()->setFont(face);
  // The read-out label stretches across the bar. The zoom box is a permanent widget, so it stays
  // at the right and temporary messages do not cover it.
  status_ = new ReadoutLabel(frame->statusBar());
  status_->setContentsMargins(6, 2, 6, 2);
  frame->statusBar()->addWidget(status_, 1);
  zoomBox_ = new ZoomBox(frame->statusBar());
  frame->statusBar()->addPermanentWidget(zoomBox_);
  table_ = new ReadingsTable(frame);
  tableDock_ = new QDockWidget(QStringLiteral("データ表"), frame);
  tableDock_->setObjectName(QStringLiteral("ReadingsDock"));
  tableDock_->setWidget(table_);
  frame->addDockWidget(Qt::RightDockWidgetArea, tableDock_);
  // Hidden at first; RestoreViewState may show it again from the saved dock state.
  tableDock_->hide();
  // Lets the helpers run their long work through RunTask, so they share its disabling of the menu
  // and list and its cancel-then-close handling.
  const WindowTask run = [this](const QString& label, TaskPlace place,
                                const std::function<void(const Project::Progress&)>& task) {
    return RunTask(label, place, task);
  };
  geology_ = std::make_unique<GeologyLoading>(session_, *view_, window, run);
  printing_ = std::make_unique<LogPrinting>(session_, *view_, printChoices_, window);
  exporting_ = std::make_unique<LogExporting>(session_, *view_, printChoices_, window, run);
  BuildMenu();

  // With ExtendedSelection, several selected rows become several logs side by side.
  QObject::connect(list_, &QListWidget::itemSelectionChanged, window, [this] { ShowSelected(); });
  // An empty read-out means the mouse left the logs. UpdateTitle then shows the read-out at the
  // kept hair depth or, if there is none, the summary line.
  QObject::connect(view_, &LogView::ReadoutChanged, window, [this](const QString& text) {
    if (text.isEmpty()) UpdateTitle();
    else status_->SetFullText(text);
  });
  QObject::connect(view_, &LogView::ZoomChanged, window, [this](double zoom) {
    // fitting_ keeps a zoom made by FitWidth out of the settings, so only zooms chosen directly
    // are restored at the next start. The zoom box and the title are updated either way.
    if (!fitting_) WindowSettings().setValue(QStringLiteral("view/zoom"), zoom);
    zoomBox_->ShowZoom(zoom);
    UpdateTitle();
  });
  QObject::connect(zoomBox_, &ZoomBox::ZoomChosen, window, [this](double zoom) { view_->SetZoom(zoom); });
  QObject::connect(zoomBox_, &ZoomBox::FitWidthChosen, window, [this] { FitWidth(); });
  // Both filters are parented to the window and are deleted with it.
  window->installEventFilter(new CloseGuard(*this, window));
  window->installEventFilter(new StatusTips(*frame->statusBar(), window));

  // menuOwner is set before get_menu, so CreateAddonMenuItem can place items under this form
  // during the call. Any exception from the viewer is shown and the form still opens.
  if (session_.HasViewer()) {
    menuOwner = this;
    try {
      session_.Viewer().get_menu(menu_, &CreateAddonMenuItem, session_.Viewer().Version());
    } catch (...) {
      ShowError(QStringLiteral("アドオンのメニューを作れませんでした: ") + QString::fromStdString(ExceptionText(std::current_exception())));
    }
  }
  RestoreViewState();
  UpdateTitle();
}

// Clears menuOwner only while it still names this form, so the registration of a later form is not
// undone.
MainForm::~MainForm() {
  if (menuOwner == this) menuOwner = nullptr;
}

// Makes a named item owned by the form, with its caption converted to UTF-16. onClick may be
// empty, as it is for submenus and for "-" separators. The item is returned so callers can chain
// shortcut settings or NeedsToAct.
TMenuItem* MainForm::AddItem(TMenuItem* parent, const char* name, const QString& caption, TNotifyEvent onClick) {
  auto* item = new TMenuItem(this);
  item->SetName(QString::fromUtf8(name).toStdU16String());
  item->SetCaption(caption.toStdU16String());
  item->OnClick = std::move(onClick);
  parent->Add(item);
  return item;
}

// Items that need a project or a shown borehole pass through NeedsToAct, which records them for
// UpdateCommands. All other items stay enabled whatever is open.
void MainForm::BuildMenu() {
  TMenuItem* root = menu_->GetItems();
  TMenuItem* file = AddItem(root, "mFile", QStringLiteral("ファイル(&F)"));
  AddItem(file, "mfOpen", QStringLiteral("開く(&O)..."), [this](TObject*) {
    // Unsaved changes are settled before the file dialog opens. Cancelling either the question or
    // the dialog leaves the current project open.
    if (!MayClose(QStringLiteral("開く"))) return;
    const QString path = QFileDialog::getOpenFileName(GetWidget(), QStringLiteral("プロジェクトを開く"), StartFolder(),
                                                      QStringLiteral("プロジェクト (*.xml);;すべてのファイル (*)"));
    if (!path.isEmpty()) OpenProject(path);
  })->GetAction()->setShortcut(QKeySequence::Open);
  NeedsToAct(AddItem(file, "mfSave", QStringLiteral("上書き保存(&S)"), [this](TObject*) { SaveProject(); }), Needs::kProject)
      ->GetAction()->setShortcut(QKeySequence::Save);
  NeedsToAct(AddItem(file, "mfSaveAs", QStringLiteral("名前を付けて保存(&A)..."), [this](TObject*) { SaveProjectAs(); }),
             Needs::kProject);
  AddItem(file, "mfLine1", QStringLiteral("-"));
  NeedsToAct(AddItem(file, "mfGeology", QStringLiteral("ボーリング交換用データ (BED) を読み込む(&G)..."), [this](TObject*) {
               if (geology_->Choose(path_, StartFolder())) UpdateTitle();
             }),
             Needs::kProject);
  NeedsToAct(AddItem(file, "mfGeologyFolder", QStringLiteral("ボーリング交換用データ (BED) のフォルダを読み込む(&B)..."),
                     [this](TObject*) {
                       if (geology_->ChooseFolder(path_, StartFolder())) UpdateTitle();
                     }),
             Needs::kProject);
  NeedsToAct(AddItem(file, "mfExport", QStringLiteral("柱状図を書き出す(&E)..."), [this](TObject*) { exporting_->ExportPicture(); }),
             Needs::kBorehole);
  NeedsToAct(AddItem(file, "mfExportLogs", QStringLiteral("検層データを書き出す(&D)..."), [this](TObject*) { exporting_->ExportLogFiles(); }),
             Needs::kProject);
  NeedsToAct(AddItem(file, "mfPrint", QStringLiteral("印刷(&P)..."), [this](TObject*) { printing_->Print(); }), Needs::kBorehole)
      ->GetAction()->setShortcut(QKeySequence::Print);
  NeedsToAct(AddItem(file, "mfPrintAll", QStringLiteral("すべて印刷(&L)..."), [this](TObject*) { printing_->PrintAll(); }),
             Needs::kProject);
  AddItem(file, "mfLine2", QStringLiteral("-"));
  // A submenu that BuildRecentMenu empties and refills whenever the list of recent files changes.
  recentItem_ = AddItem(file, "mfRecent", QStringLiteral("最近使ったファイル(&R)"));
  BuildRecentMenu();
  AddItem(file, "mfLine3", QStringLiteral("-"));
  // Quitting goes through the window's close, so CloseGuard asks about unsaved changes and cancels
  // a running task just as the title bar's close button does.
  AddItem(file, "mfQuit", QStringLiteral("終了(&X)"), [this](TObject*) { GetWidget()->close(); })
      ->GetAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));  // whatever the platform theme says

  TMenuItem* edit = AddItem(root, "mEdit", QStringLiteral("編集(&E)"));
  undoItem_ = AddItem(edit, "meUndo", QStringLiteral("元に戻す(&U)"), [this](TObject*) { Undo(); });
  undoItem_->GetAction()->setShortcut(QKeySequence::Undo);
  // Both items stay disabled until UpdateUndoItems sees steps to undo or redo.
  undoItem_->SetEnabled(false);
  redoItem_ = AddItem(edit, "meRedo", QStringLiteral("やり直し(&R)"), [this](TObject*) { Redo(); });
  redoItem_->GetAction()->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  redoItem_->SetEnabled(false);

  TMenuItem* view = AddItem(root, "mView", QStringLiteral("表示(&V)"));
  BuildZoom(view);
  AddItem(view, "mvLine1", QStringLiteral("-"));
  // One radio item per scale in group 1. Its access key is scale/100: 100 gives 1, 200 gives 2,
  // 500 gives 5.
  for (const int scale : kScales) {
    const std::string name = "mvScale" + std::to_string(scale);
    TMenuItem* item = AddItem(view, name.c_str(), QStringLiteral("縮尺 1/%1(&%2)").arg(scale).arg(scale / 100),
                              [this, scale](TObject*) { SetScale(scale); });
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    // Pairs each scale with its item so that SetScale can check the matching one.
    scaleItems_.emplace_back(scale, item);
  }
  AddItem(view, "mvLine3", QStringLiteral("-"));
  // Flips the item's current check. SetOnElevation sets the check again, so the item and the view
  // agree.
  elevationItem_ = AddItem(view, "mvElevation", QStringLiteral("標高で表示(&E)"),
                           [this](TObject*) { SetOnElevation(!elevationItem_->GetChecked()); });
  BuildGeologyColumns(view);
  // The section window receives the boreholes and geology shown now. CloseProjectWindows deletes
  // such windows before another project replaces these boreholes.
  AddItem(view, "mvSection", QStringLiteral("断面図(&S)..."), [this](TObject*) {
    ShowSection(GetWidget(), session_.Viewer(), view_->Boreholes(), view_->Geology(), view_->UnitsPerMetre(), path_);
  });
  BuildReadingsTable(view);

  TMenuItem* setting = AddItem(root, "mSetting", QStringLiteral("設定(&S)"));
  TMenuItem* addons = AddItem(setting, "msAddon", QStringLiteral("アドオン(&A)"));
  addons->SetVisible(false);
  // The entries the add-ons place show access keys; their captions stay the add-ons'.
  addons->SetAutoAccessKeys(true);

  TMenuItem* help = AddItem(root, "mHelp", QStringLiteral("ヘルプ(&H)"));
  AddItem(help, "mhAbout", QStringLiteral("バージョン情報(&A)..."), [this](TObject*) { ShowAbout(); });
}

// OpenProject calls this after the new project has been read but before FinishOpening swaps it in.
// A failed or cancelled open therefore leaves section windows open on the old project.
void MainForm::CloseProjectWindows() {
  // A section's window holds the boreholes of the project it shows: it goes before they do.
  for (SectionWindow* window : GetWidget()->findChildren<SectionWindow*>()) delete window;
}

// Opening runs in three steps: PrepareOpening, ReadProject inside RunTask, then FinishOpening.
// Only after the last step do the path, the undo history and the list change, so a refusal, a
// cancel or an error at any step returns false and leaves the old project shown.
bool MainForm::OpenProject(const QString& path) {
  const std::string file = NativePath(path);
  try {
    Session::Opening opening;
    try {
      opening = session_.PrepareOpening(file, Session::Access::kChange, std::chrono::milliseconds(0));
    } catch (const FileError& error) {
      // Someone else edits it (or no lock can be made there): looking is still allowed.
      const auto answer = QMessageBox::question(
          GetWidget(), QStringLiteral("開く"), QString::fromUtf8(error.what()) + QStringLiteral("\n読み取り専用で開きますか?"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
      if (answer != QMessageBox::Yes) return false;
      // A FileError from this read-only attempt is not caught by the inner handler; it reaches the
      // outer one, which shows it and returns false.
      opening = session_.PrepareOpening(file, Session::Access::kRead, std::chrono::milliseconds(0));
    }
    // Only the data add-on reads the file; the viewer goes on painting the project open now.
    if (!RunTask(QStringLiteral("%1 を読み込んでいます...").arg(QFileInfo(path).fileName()), TaskPlace::kAside,
                 [&](const Project::Progress& progress) { session_.ReadProject(opening, progress); })) {
      return false;
    }
    CloseProjectWindows();
    // From here on, the session's CurrentProject is the new project.
    session_.FinishOpening(std::move(opening));
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
    return false;
  }
  SetPath(path);
  modified_ = false;
  // The old project's undo steps no longer apply, so the history is dropped.
  undo_.clear();
  UpdateUndoItems();
  AddRecentFile(path);
  // The view and the table are emptied before the list is cleared, so neither keeps boreholes of
  // the replaced project on show.
  view_->ShowBorehole(nullptr);
  ShowInTable(nullptr);
  list_->clear();
  QStringList unread;
  // Rows follow the project's borehole order. ShowSelected relies on this when it maps row i to
  // Boreholes()[i].
  for (const Project::Borehole& borehole : session_.CurrentProject().Boreholes()) {
    list_->addItem(QString::fromStdU16String(borehole.name));
    for (const Project::Data& data : borehole.data) {
      // Each failed read is collected into one warning after the loop rather than one box per
      // failure.
      if (data.readFailed) {
        unread << QStringLiteral("%1 の %2").arg(QString::fromStdU16String(borehole.name),
                                                QString::fromStdU16String(data.kind->name));
      }
    }
  }
  const std::string& recovered = session_.CurrentProject().Recovered();
  if (!recovered.empty()) QMessageBox::warning(GetWidget(), QStringLiteral("読み込み"), QString::fromStdString(recovered));
  if (!unread.isEmpty()) {
    QMessageBox::warning(GetWidget(), QStringLiteral("読み込み"),
                         QStringLiteral("次のデータを最後まで読めませんでした。保存しても元の内容はそのまま残ります。\n") +
                             unread.join(u'\n'));
  }
  // Geology is loaded once the list is filled. Selecting row 0 then shows the first borehole
  // through ShowSelected.
  geology_->Load(path_);
  if (list_->count() > 0) list_->setCurrentRow(0);
  UpdateTitle();
  return true;
}

// An empty path saves over path_. The lock is taken before writing and handed to KeepLock only
// after a finished write. A ProjectChangedError goes to AfterChangeOnDisk. A locked or
// write-protected target offers Save As, and any other error is shown and returns false.
bool MainForm::SaveProject(const QString& path) {
  if (!session_.HasProject()) return false;
  const QString target = path.isEmpty() ? path_ : path;
  try {
    const std::string file = NativePath(target);
    std::unique_ptr<FileLock> lock = session_.LockForSaving(file);
    // Only the data add-on writes; the viewer goes on painting.
    if (!RunTask(QStringLiteral("%1 を保存しています...").arg(QFileInfo(target).fileName()), TaskPlace::kAside,
                 [&](const Project::Progress& progress) { session_.CurrentProject().Save(file, progress); })) {
      return false;  // nothing was written
    }
    // A cancelled or failed save never reaches this line, so its lock is released when the local
    // pointer goes out of scope.
    session_.KeepLock(std::move(lock));
  } catch (const ProjectChangedError& error) {
    return AfterChangeOnDisk(QString::fromUtf8(error.what()));
  } catch (const std::exception& error) {
    // Write protection is checked only when the error is not a lock error, so the lock's own
    // message takes precedence.
    const bool locked = dynamic_cast<const FileLockedError*>(&error) != nullptr;
    if (!locked && !IsWriteProtected(NativePath(target))) {
      ShowError(QString::fromUtf8(error.what()));
      return false;
    }
    const QString why = locked ? QString::fromUtf8(error.what())
                               : QStringLiteral("%1 は書き込み禁止のため保存できません。").arg(target);
    const auto answer =
        QMessageBox::question(GetWidget(), QStringLiteral("保存"), why + QStringLiteral("\n名前を付けて保存しますか?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Save As calls back into SaveProject with the new path, so its failures go through this same
    // handling.
    return answer == QMessageBox::Yes && SaveProjectAs();
  }
  // path_ changes only on success, so a failed Save As leaves the title and the recent files on
  // the old file.
  SetPath(target);
  modified_ = false;
  AddRecentFile(target);
  UpdateTitle();
  return true;
}

// Offers three choices. Save As returns its own result. Reload opens path_ again, dropping the
// changes here. Cancel does nothing.
bool MainForm::AfterChangeOnDisk(const QString& why) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("保存"),
                  why + QStringLiteral("\n\nこの変更は別の名前で保存できます。読み込み直すと、ディスク上の内容を開き、"
                                       "ここでの変更は失われます。"),
                  QMessageBox::NoButton, GetWidget());
  QPushButton* saveAs = box.addButton(QStringLiteral("別の名前で保存(&A)..."), QMessageBox::AcceptRole);
  QPushButton* reload = box.addButton(QStringLiteral("読み込み直す(&R)"), QMessageBox::DestructiveRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(saveAs);
  box.exec();
  if (box.clickedButton() == saveAs) return SaveProjectAs();
  // A reload reports false whatever OpenProject returns, because nothing was saved.
  if (box.clickedButton() == reload) OpenProject(path_);
  return false;
}

bool MainForm::SaveProjectAs() {
  if (!session_.HasProject()) return false;
  const std::optional<ChosenFile> file = ChooseFileToWrite(GetWidget(), QStringLiteral("名前を付けて保存"), path_,
                                                           {{QStringLiteral("プロジェクト (*.xml)"), QStringLiteral(".xml")}}, 0);
  // A cancelled file chooser gives an empty optional, so the result is false without any save.
  return file && SaveProject(file->path);
}

void MainForm::SelectBorehole(int row) { list_->setCurrentRow(row); }

// ---------------------------------------------------------------- zoom

void MainForm::BuildZoom(TMenuItem* view) {
  // Ctrl+= as well: the plus sign needs Shift on most keyboards.
  AddItem(view, "mvZoomIn", QStringLiteral("拡大(&I)"), [this](TObject*) { view_->SetZoom(ZoomSteps::In(view_->Zoom())); })
      ->GetAction()->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  // ZoomSteps::In and Out each take the current zoom and return the next step in their direction.
  AddItem(view, "mvZoomOut", QStringLiteral("縮小(&O)"), [this](TObject*) { view_->SetZoom(ZoomSteps::Out(view_->Zoom())); })
      ->GetAction()->setShortcut(QKeySequence::ZoomOut);
  AddItem(view, "mvActualSize", QStringLiteral("実寸 (100 %)(&A)"), [this](TObject*) { view_->SetZoom(1.0); })
      ->GetAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  AddItem(view, "mvFitWidth", QStringLiteral("幅に合わせる(&W)"), [this](TObject*) { FitWidth(); });
}

// The usable width subtracts the vertical scroll bar's hinted width. With a viewport 900 pixels
// wide and a 16-pixel bar, for example, the log is fitted into 884 pixels.
void MainForm::FitWidth() {
  // Leaves room for the vertical scroll bar a long log shows.
  const int width = view_->viewport()->width() - view_->verticalScrollBar()->sizeHint().width();
  // fitting_ is raised only around SetZoom, so the ZoomChanged handler skips storing this zoom.
  fitting_ = true;
  view_->SetZoom(view_->FitWidthZoom(width));
  fitting_ = false;
}

// ---------------------------------------------------------------- readings table

void MainForm::BuildReadingsTable(TMenuItem* view) {
  AddItem(view, "mvLine2", QStringLiteral("-"));
  // The menu item toggles the dock. The dock's toggleViewAction keeps the item's check in step
  // however the dock closes, its own close button included.
  TMenuItem* item = tableItem_ = AddItem(view, "mvTable", QStringLiteral("データ表(&T)"),
                                         [this](TObject*) { tableDock_->setVisible(!tableDock_->isVisible()); });
  QObject::connect(tableDock_->toggleViewAction(), &QAction::toggled, item->GetAction(), [this, item](bool shown) {
    item->SetChecked(shown);
    if (!shown) return;
    // Once the table has read the borehole it knows its columns: the dock opens as wide.
    QTimer::singleShot(0, table_, [this] {
      if (auto* frame = qobject_cast<QMainWindow*>(tableDock_->parentWidget())) {
        frame->resizeDocks({tableDock_}, {table_->sizeHint().width()}, Qt::Horizontal);
      }
      // Table depths are sheet depths minus TableDrop, clamped at 0. With a drop of 300, a view
      // top of 1000 scrolls the table to 700, and a top of 200 scrolls it to 0.
      table_->ScrollToDepth(std::max(0, view_->ViewTopDepth() - TableDrop()));
    });
  });
  // A row chosen puts the hair line at its depth; the log scrolled scrolls the table.
  QObject::connect(table_, &ReadingsTable::DepthChosen, GetWidget(), [this](int64_t depth) {
    // tableLeads_ silences the DepthsScrolled handler while ShowDepth scrolls the log, so the
    // table is not scrolled again in reply to its own choice.
    tableLeads_ = true;
    // Adding the drop turns a table depth back into a sheet depth, the inverse of the subtraction
    // used at 580 and 590.
    view_->ShowDepth(depth + TableDrop());
    tableLeads_ = false;
  });
  QObject::connect(view_, &LogView::DepthsScrolled, GetWidget(), [this](int32_t top) {
    if (!tableLeads_ && tableDock_->isVisible()) table_->ScrollToDepth(std::max(0, top - TableDrop()));
  });
  // The water levels come with the geology.
  QObject::connect(view_, &LogView::GeologyChanged, GetWidget(), [this] { ShowInTable(view_->Borehole()); });
}

// The table gets the borehole's geology entry, or null if it has none. A null borehole gives an
// empty table and the bare dock title.
void MainForm::ShowInTable(TBoringLogData* borehole) {
  const GeologyByBorehole& geology = view_->Geology().boreholes;
  const auto found = geology.find(borehole);
  table_->ShowBorehole(borehole, found != geology.end() ? found->second : nullptr);
  tableDock_->setWindowTitle(borehole != nullptr ? QStringLiteral("データ表 — %1").arg(QString::fromStdU16String(borehole->BoringName))
                                                 : QStringLiteral("データ表"));
}

// The first panel's drop, used as the offset between the log's sheet depths and the table's
// depths. It is 0 when the sheet has no panels, so nothing is shifted.
int32_t MainForm::TableDrop() const {
  return view_->Sheet().Empty() ? 0 : view_->Sheet().panels.front().drop;
}

// ---------------------------------------------------------------- commands' states

TMenuItem* MainForm::NeedsToAct(TMenuItem* item, Needs needs) {
  needs_.emplace_back(item, needs);
  return item;
}

// kProject commands need only a project. kBorehole commands need a non-empty sheet and a viewer. A
// disabled item's status tip names the first unmet need, checking for a missing project before a
// missing borehole, and enabled items get an empty tip.
void MainForm::UpdateCommands() {
  const bool project = session_.HasProject();
  const bool borehole = !view_->Sheet().Empty() && session_.HasViewer();
  for (const auto& [item, needs] : needs_) {
    const bool can = needs == Needs::kProject ? project : borehole;
    item->SetEnabled(can);
    item->GetAction()->setStatusTip(can              ? QString()
                                    : !project        ? QStringLiteral("プロジェクトが開かれていません")
                                                      : QStringLiteral("柱状図を表示しているボーリングがありません"));
  }
}

// ----------------------------------------------------------------

void MainForm::ShowSelected() {
  // Selected rows map to the project's boreholes by index. The loop is bounded by both counts, so
  // neither the list nor the project is read past its end. The order follows the rows, not the
  // order of clicks.
  std::vector<TBoringLogData*> boreholes;
  if (session_.HasProject()) {
    const auto& all = session_.CurrentProject().Boreholes();
    for (int row = 0; row < list_->count() && row < static_cast<int>(all.size()); ++row) {
      if (list_->item(row)->isSelected()) boreholes.push_back(all[static_cast<size_t>(row)].log.get());
    }
  }
  // The viewer is told the first selected borehole, or null, before the view lays the logs out.
  if (session_.HasViewer()) session_.Viewer().set_current_data(boreholes.empty() ? nullptr : boreholes.front());
  view_->ShowBoreholes(boreholes);
  ShowInTable(boreholes.empty() ? nullptr : boreholes.front());
  UpdateTitle();
}

// Returns true at once when there is no project or it is unmodified. Save returns SaveProject's
// result, so a failed save keeps things open. Discard returns true, and Cancel or dismissing the
// box returns false.
bool MainForm::MayClose(const QString& action) {
  if (!session_.HasProject() || !session_.CurrentProject().IsModified()) return true;
  const auto answer = QMessageBox::question(
      GetWidget(), action, QStringLiteral("%1 は変更されています。保存しますか?").arg(QFileInfo(path_).fileName()),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return SaveProject();
  return answer == QMessageBox::Discard;
}

// With a project open, the project is told to expect changes, and a DataChange watches which
// boreholes' objects the dialog looks up. Afterwards Finish turns those changes into one undo step
// when it reports any. Without a project, the dialog runs and nothing is recorded for undo.
void MainForm::OnAddonMenu(TMenuItem* item) {
  std::unique_ptr<DataChange> change;
  try {
    if (session_.HasProject()) {
      session_.CurrentProject().ExpectChanges();
      // The dialog changes the data of the boreholes whose objects it looks up.
      change = std::make_unique<DataChange>(session_.Data());
      change->WatchLookups(session_.CurrentProject());
    }
    session_.Viewer().on_menu(item);
  } catch (...) {
    ShowError(QStringLiteral("アドオンでエラーが起きました: ") + QString::fromStdString(ExceptionText(std::current_exception())));
  }
  try {
    // What a failing dialog changed before it failed can be undone as well. The viewer's
    // dialogs change data only by importing.
    if (change != nullptr && change->Finish(QStringLiteral("読み込み"))) undo_.Add(std::move(change));
  } catch (...) {
    undo_.clear();  // what changed is not known, so no step can be trusted
  }
  // The refresh runs even after an error, because the dialog may have changed data before it
  // threw.
  RefreshAfterDialog();
}

void MainForm::Undo() {
  // A non-empty string names what could not be done. The refresh runs in both cases, so the title,
  // the undo captions and the view match the data as it now stands.
  const std::string failure = undo_.UndoStep();
  if (!failure.empty()) ShowError(QStringLiteral("元に戻せませんでした: ") + QString::fromStdString(failure));
  RefreshAfterDialog();
}

void MainForm::Redo() {
  const std::string failure = undo_.RedoStep();
  if (!failure.empty()) ShowError(QStringLiteral("やり直せませんでした: ") + QString::fromStdString(failure));
  RefreshAfterDialog();
}

void MainForm::UpdateUndoItems() {
  // The access key last, as Japanese menus place it; a borehole's & is no access key.
  const auto caption = [](const QString& action, const QString& step, const QString& bare, QChar key) {
    if (step.isEmpty()) return bare;
    return QStringLiteral("%1: %2(&%3)").arg(action, QString(step).replace(u'&', QStringLiteral("&&")), key);
  };
  undoItem_->SetCaption(caption(QStringLiteral("元に戻す"), undo_.undoText(), QStringLiteral("元に戻す(&U)"), u'U').toStdU16String());
  redoItem_->SetCaption(caption(QStringLiteral("やり直す"), undo_.redoText(), QStringLiteral("やり直し(&R)"), u'R').toStdU16String());
  undoItem_->SetEnabled(undo_.canUndo());
  redoItem_->SetEnabled(undo_.canRedo());
}

QStringList MainForm::RecentFiles() const {
  return WindowSettings().value(QStringLiteral("recentFiles")).toStringList();
}

// Stores the absolute path. An entry already in the list moves to the front rather than appearing
// twice, and the list is then trimmed to kRecentFiles, so opening a ninth distinct file drops the
// oldest.
void MainForm::AddRecentFile(const QString& path) {
  const QString file = QFileInfo(path).absoluteFilePath();
  QStringList files = RecentFiles();
  files.removeAll(file);
  files.prepend(file);
  while (files.size() > kRecentFiles) files.removeLast();
  WindowSettings().setValue(QStringLiteral("recentFiles"), files);
  BuildRecentMenu();
}

void MainForm::BuildRecentMenu() {
  while (recentItem_->GetCount() > 0) delete recentItem_->GetItem(recentItem_->GetCount() - 1);
  const QStringList files = RecentFiles();
  for (qsizetype i = 0; i < files.size(); ++i) {
    const QString file = files[i];
    // Entries are numbered 1 to 8 as access keys, and every & in a path is doubled so it shows as
    // written.
    QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(QString(file).replace(u'&', QStringLiteral("&&")));
    const std::string name = "mfRecent" + std::to_string(i + 1);
    // Each entry captures its own path by value, so it still opens that file after the list
    // changes.
    AddItem(recentItem_, name.c_str(), caption, [this, file](TObject*) {
      if (MayClose(QStringLiteral("開く"))) OpenProject(file);
    });
  }
  // An empty list leaves the submenu disabled.
  recentItem_->SetEnabled(!files.isEmpty());
}

void MainForm::SetPath(const QString& path) {
  path_ = path;
  printChoices_.SetProject(path_);
  // The choosers of the add-ons' dialogs start there too, not where a chooser last was.
  TOpenDialog::SetDefaultDir(QFileInfo(path_).absolutePath().toStdU16String());
}

// Uses the current project's folder, else the most recent file's folder, else an empty string.
QString MainForm::StartFolder() const {
  if (!path_.isEmpty()) return QFileInfo(path_).absolutePath();
  const QStringList files = RecentFiles();
  return files.isEmpty() ? QString() : QFileInfo(files.front()).absolutePath();
}

void MainForm::SetScale(int scale) {
  view_->SetUnitsPerMetre(kDrawingUnitsPerMetreAtFullSize / scale);
  for (const auto& [itemScale, item] : scaleItems_) {
    if (itemScale == scale) item->SetChecked(true);  // the group unchecks the others
  }
  WindowSettings().setValue(QStringLiteral("view/scale"), scale);
  UpdateTitle();
}

// Besides the view, this updates the item's check and the stored setting, so a call from
// RestoreViewState writes back the value it just read.
void MainForm::SetOnElevation(bool onElevation) {
  view_->SetHanging(onElevation ? Hang::Elevation : Hang::Tops);
  elevationItem_->SetChecked(onElevation);
  WindowSettings().setValue(QStringLiteral("view/elevation"), onElevation);
  UpdateTitle();
}

// One checkable item per field in GeologyColumns::All, all checked at first and named after the
// field's key. A click flips that field in a copy of the view's current choice and applies it
// through SetGeologyColumns, which re-syncs every check.
void MainForm::BuildGeologyColumns(TMenuItem* view) {
  TMenuItem* columns = AddItem(view, "mvColumns", QStringLiteral("柱状図の列(&C)"));
  for (const GeologyField field : GeologyColumns::All()) {
    const std::string name = "mvColumn_" + GeologyColumns::Key(field).toStdString();
    TMenuItem* item = AddItem(columns, name.c_str(), GeologyColumns::Caption(field), [this, field](TObject*) {
      GeologyColumns chosen = view_->Geology().columns;
      chosen.Show(field, !chosen.Shows(field));
      SetGeologyColumns(chosen);
    });
    item->SetChecked(true);
    columnItems_.emplace_back(field, item);
  }
}

// Only the hidden fields' keys are stored; RestoreViewState rebuilds the choice from them with
// WithHidden.
void MainForm::SetGeologyColumns(const GeologyColumns& columns) {
  view_->SetGeologyColumns(columns);
  for (const auto& [field, item] : columnItems_) item->SetChecked(columns.Shows(field));
  WindowSettings().setValue(QStringLiteral("view/hiddenGeologyColumns"), columns.HiddenKeys());
}

// The window is moved only when restoreGeometry succeeds. The position then switches to
// poDesigned, so the centred start does not override the remembered place. Each view setting goes
// through its setter, which also checks the menu items. The zoom comes last and only when the
// stored value converts to a number.
void MainForm::RestoreViewState() {
  WindowSettings settings;
  // A remembered place is kept as it is; the first start is centred.
  QWidget* window = GetWidget();
  if (window->restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray())) {
    SetPosition(poDesigned);
    SetBounds(window->x(), window->y(), window->width(), window->height());
  }
  frame_->restoreState(settings.value(QStringLiteral("window/docks")).toByteArray());
  tableItem_->SetChecked(!tableDock_->isHidden());  // the dock tells only once the window is shown
  const int scale = settings.value(QStringLiteral("view/scale"), 100).toInt();
  SetScale(std::find(std::begin(kScales), std::end(kScales), scale) != std::end(kScales) ? scale : 100);
  SetOnElevation(settings.value(QStringLiteral("view/elevation"), false).toBool());
  SetGeologyColumns(GeologyColumns::WithHidden(settings.value(QStringLiteral("view/hiddenGeologyColumns")).toStringList()));
  bool ok = false;
  const double zoom = settings.value(QStringLiteral("view/zoom")).toDouble(&ok);
  if (ok) view_->SetZoom(zoom);
}

// Saves only the geometry and the dock layout here; the view settings are written whenever they
// change.
void MainForm::SaveWindowState() {
  WindowSettings settings;
  settings.setValue(QStringLiteral("window/geometry"), GetWidget()->saveGeometry());
  settings.setValue(QStringLiteral("window/docks"), frame_->saveState());  // the data table, shown or not, and where
}

void MainForm::RefreshAfterDialog() {
  // The dialogs may have changed the settings and the boreholes' data in place.
  modified_ = session_.HasProject() && session_.CurrentProject().IsModified();
  UpdateUndoItems();
  view_->Relayout();
  ShowInTable(view_->Borehole());
  UpdateTitle();
}

// The title is the file name, then " *" when modified, then the read-only mark, then the program's
// name. The status line lists the shown boreholes before the scale and the zoom percent; a zoom of
// 1.25, for example, shows 125. The scale is read back by dividing by units per metre, the inverse
// of SetScale.
void MainForm::UpdateTitle() {
  QString title = QGuiApplication::applicationDisplayName();
  if (session_.HasProject()) {
    title = QFileInfo(path_).fileName() + (modified_ ? QStringLiteral(" *") : QString()) +
            (session_.ReadOnly() ? QStringLiteral(" [読み取り専用]") : QString()) + QStringLiteral(" - ") + title;
  }
  SetCaption(title.toStdU16String());
  QString status = QStringLiteral("縮尺 1/%1    表示倍率 %2%").arg(kDrawingUnitsPerMetreAtFullSize / view_->UnitsPerMetre()).arg(qRound(view_->Zoom() * 100));
  QStringList names;
  for (TBoringLogData* borehole : view_->Boreholes()) names << QString::fromStdU16String(borehole->BoringName);
  if (!names.isEmpty()) status = names.join(QStringLiteral(", ")) + QStringLiteral("    ") + status;
  // A HairDepth of -1 lies beyond the logs, so the read-out is empty and the summary line is
  // shown.
  const QString readout = view_->ReadoutAtDepth(view_->HairDepth());
  status_->SetFullText(readout.isEmpty() ? status : readout);
  // Every title update also refreshes the commands, so callers that end with UpdateTitle keep the
  // enabled states current.
  UpdateCommands();
}

void MainForm::ReadGeology(const QStringList& files) {
  if (geology_->Read(files, path_)) UpdateTitle();
}

// Fills three values: the build's version macro, the Qt version compiled against, and the running
// one from qVersion(). The last two differ when the program runs on another Qt library.
QString MainForm::AboutText() {
  return QStringLiteral("ボーリング検層ビューア (borehole-host) %1\n\n"
                        "電気検層アドオン ResistraData.so, Resistra.so を読み込んで、ボーリングの自然電位と"
                        "見かけ比抵抗の検層を表示・印刷します。\n\n"
                        "Copyright (C) 2026 the Resistra developers. All rights reserved.\n"
                        "配布を受けた方が導入して使うことができます。許可なく再配布することはできません。\n\n"
                        "Qt %2 (実行中の Qt %3)")
      .arg(QStringLiteral(BOREHOLE_HOST_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()));
}

void MainForm::ShowAbout() {
  QMessageBox::about(GetWidget(), QStringLiteral("バージョン情報"), AboutText());
}

QString MainForm::StatusText() const { return status_->FullText(); }

// The progress object lives on the stack for this call, and task_ points at it only meanwhile so
// CancelTask can reach it. restore runs on all three exits: normal, cancelled (returns false) and
// other exceptions (rethrown). A pending close is posted with a zero timer, so it runs only after
// RunTask and its caller have returned.
bool MainForm::RunTask(const QString& label, TaskPlace where, const std::function<void(const Project::Progress&)>& task) {
  TaskProgress progress(GetWidget(), label);
  task_ = &progress;
  // While it runs the window paints and answers, but takes no other task.
  menu_->GetMenuBar()->setEnabled(false);
  list_->setEnabled(false);
  const auto restore = [this] {
    task_ = nullptr;
    menu_->GetMenuBar()->setEnabled(true);
    list_->setEnabled(true);
    if (closeAfterTask_) {
      closeAfterTask_ = false;
      QTimer::singleShot(0, GetWidget(), [this] { GetWidget()->close(); });
    }
  };
  try {
    if (where == TaskPlace::kAside) {
      progress.RunAside(task);
    } else {
      progress.RunHere(task);
    }
  } catch (const TaskCancelled&) {
    restore();
    return false;
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return true;
}

// Does nothing without a running task. thenClose can only set closeAfterTask_, never clear it, so
// a later cancel without closing does not withdraw an earlier request to close.
void MainForm::CancelTask(bool thenClose) {
  if (task_ == nullptr) return;
  task_->Cancel();
  closeAfterTask_ = closeAfterTask_ || thenClose;
}

void MainForm::ShowError(const QString& text) {
  QMessageBox::critical(GetWidget(), QGuiApplication::applicationDisplayName(), text);
}
