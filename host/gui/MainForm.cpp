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

#include "host/addons/ExceptionText.h"
#include "host/drawing/LogExport.h"
#include "host/drawing/LogPages.h"
#include "host/files/NativePath.h"
#include "host/files/SafeFileName.h"
#include "host/files/UserFile.h"
#include "host/geology/BedDelivery.h"
#include "host/gui/SectionView.h"
#include "host/geology/BedReader.h"
#include "host/geology/BoreholeMatch.h"
#include "host/geology/GeologyPairing.h"
#include "host/gui/ExportDialog.h"
#include "host/gui/GeologyMatchDialog.h"
#include "host/gui/LogFileDialog.h"
#include "host/gui/LogView.h"
#include "host/gui/PrintAllDialog.h"
#include "host/gui/PrintDialog.h"
#include "host/gui/ReadingsTable.h"
#include "host/gui/ReadoutLabel.h"
#include "host/gui/TaskProgress.h"
#include "host/gui/ZoomBox.h"
#include "host/gui/ZoomSteps.h"

namespace {

MainForm* menuOwner = nullptr;  // the form whose menu the viewer is filling

constexpr int kRecentFiles = 8;
constexpr int kScales[] = {100, 200, 500};

// The window's own state (size, zoom, scale, recent files), beside the add-ons' settings:
// ~/.config/borehole-host/window.conf.
struct WindowSettings : QSettings {
  WindowSettings() : QSettings(QStringLiteral("borehole-host"), QStringLiteral("window")) {}
};

// Asks about closing a window with unsaved changes.
class CloseGuard : public QObject {
 public:
  CloseGuard(MainForm& form, QObject* parent) : QObject(parent), form_(form) {}

 protected:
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
    return QObject::eventFilter(watched, event);
  }

 private:
  MainForm& form_;
};

// Shows the status tip of the menu item under the mouse in the status bar (the menu
// bar is the window's, outside the frame whose status bar it is).
class StatusTips : public QObject {
 public:
  StatusTips(QStatusBar& bar, QObject* parent) : QObject(parent), bar_(bar) {}

 protected:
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
  if (menuOwner == nullptr || parent == nullptr || out == nullptr) return false;
  auto* item = new TMenuItem(menuOwner);
  parent->Add(item);
  MainForm* form = menuOwner;
  item->OnClick = [form](TObject* sender) { form->OnAddonMenu(static_cast<TMenuItem*>(sender)); };
  *out = item;
  return true;
}

MainForm::MainForm(Session& session) : TForm(nullptr), session_(session) {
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
  layout->setMenuBar(menu_->GetMenuBar());

  // A frame inside the window holds the panes, the docks and the status bar.
  auto* frame = new QMainWindow(window);
  frame->setWindowFlags(Qt::Widget);  // a QMainWindow is made a window of its own
  frame->setObjectName(QStringLiteral("Frame"));
  auto* splitter = new QSplitter(Qt::Horizontal, frame);
  frame->setCentralWidget(splitter);
  list_ = new QListWidget(splitter);
  list_->setObjectName(QStringLiteral("BoringList"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);  // several boreholes side by side
  view_ = new LogView(session_, splitter);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 900});
  layout->addWidget(frame, 1);

  // Digits and kana in one face: the default face has no kana, and its digits beside a
  // fallback face's kana look like two fonts on one line.
  QFont face = frame->statusBar()->font();
  face.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                    face.family()});
  frame->statusBar()->setFont(face);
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
  tableDock_->hide();
  BuildMenu();

  QObject::connect(list_, &QListWidget::itemSelectionChanged, window, [this] { ShowSelected(); });
  QObject::connect(view_, &LogView::ReadoutChanged, window, [this](const QString& text) {
    if (text.isEmpty()) UpdateTitle();
    else status_->SetFullText(text);
  });
  QObject::connect(view_, &LogView::ZoomChanged, window, [this](double zoom) {
    if (!fitting_) WindowSettings().setValue(QStringLiteral("view/zoom"), zoom);
    zoomBox_->ShowZoom(zoom);
    UpdateTitle();
  });
  QObject::connect(zoomBox_, &ZoomBox::ZoomChosen, window, [this](double zoom) { view_->SetZoom(zoom); });
  QObject::connect(zoomBox_, &ZoomBox::FitWidthChosen, window, [this] { FitWidth(); });
  window->installEventFilter(new CloseGuard(*this, window));
  window->installEventFilter(new StatusTips(*frame->statusBar(), window));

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

MainForm::~MainForm() {
  if (menuOwner == this) menuOwner = nullptr;
}

TMenuItem* MainForm::AddItem(TMenuItem* parent, const char* name, const QString& caption, TNotifyEvent onClick) {
  auto* item = new TMenuItem(this);
  item->SetName(QString::fromUtf8(name).toStdU16String());
  item->SetCaption(caption.toStdU16String());
  item->OnClick = std::move(onClick);
  parent->Add(item);
  return item;
}

void MainForm::BuildMenu() {
  TMenuItem* root = menu_->GetItems();
  TMenuItem* file = AddItem(root, "mFile", QStringLiteral("ファイル(&F)"));
  AddItem(file, "mfOpen", QStringLiteral("開く(&O)..."), [this](TObject*) {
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
  NeedsToAct(AddItem(file, "mfGeology", QStringLiteral("柱状図データを読み込む(&G)..."), [this](TObject*) { ChooseGeology(); }),
             Needs::kProject);
  NeedsToAct(AddItem(file, "mfExport", QStringLiteral("柱状図を書き出す(&E)..."), [this](TObject*) { ExportPicture(); }),
             Needs::kBorehole);
  NeedsToAct(AddItem(file, "mfExportLogs", QStringLiteral("検層データを書き出す(&D)..."), [this](TObject*) { ExportLogFiles(); }),
             Needs::kProject);
  NeedsToAct(AddItem(file, "mfPrint", QStringLiteral("印刷(&P)..."), [this](TObject*) { Print(); }), Needs::kBorehole)
      ->GetAction()->setShortcut(QKeySequence::Print);
  NeedsToAct(AddItem(file, "mfPrintAll", QStringLiteral("すべて印刷(&L)..."), [this](TObject*) { PrintAll(); }),
             Needs::kProject);
  AddItem(file, "mfLine2", QStringLiteral("-"));
  recentItem_ = AddItem(file, "mfRecent", QStringLiteral("最近使ったファイル(&R)"));
  BuildRecentMenu();
  AddItem(file, "mfLine3", QStringLiteral("-"));
  AddItem(file, "mfQuit", QStringLiteral("終了(&X)"), [this](TObject*) { GetWidget()->close(); })
      ->GetAction()->setShortcut(QKeySequence::Quit);

  TMenuItem* edit = AddItem(root, "mEdit", QStringLiteral("編集(&E)"));
  undoItem_ = AddItem(edit, "meUndo", QStringLiteral("元に戻す(&U)"), [this](TObject*) { Undo(); });
  undoItem_->GetAction()->setShortcut(QKeySequence::Undo);
  undoItem_->SetEnabled(false);

  TMenuItem* view = AddItem(root, "mView", QStringLiteral("表示(&V)"));
  BuildZoom(view);
  AddItem(view, "mvLine1", QStringLiteral("-"));
  for (const int scale : kScales) {
    const std::string name = "mvScale" + std::to_string(scale);
    TMenuItem* item = AddItem(view, name.c_str(), QStringLiteral("縮尺 1/%1").arg(scale),
                              [this, scale](TObject*) { SetScale(scale); });
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    scaleItems_.emplace_back(scale, item);
  }
  AddItem(view, "mvLine3", QStringLiteral("-"));
  elevationItem_ = AddItem(view, "mvElevation", QStringLiteral("標高で表示(&E)"),
                           [this](TObject*) { SetOnElevation(!elevationItem_->GetChecked()); });
  AddItem(view, "mvSection", QStringLiteral("断面図(&S)..."), [this](TObject*) {
    ShowSection(GetWidget(), session_.Viewer(), view_->Boreholes(), view_->Geology(), view_->UnitsPerMetre());
  });
  BuildReadingsTable(view);

  TMenuItem* setting = AddItem(root, "mSetting", QStringLiteral("設定(&S)"));
  AddItem(setting, "msAddon", QStringLiteral("アドオン(&A)"))->SetVisible(false);
}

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
      opening = session_.PrepareOpening(file, Session::Access::kRead, std::chrono::milliseconds(0));
    }
    // Only the data add-on reads the file; the viewer goes on painting the project open now.
    if (!RunTask(QStringLiteral("%1 を読み込んでいます...").arg(QFileInfo(path).fileName()), Where::kAside,
                 [&](const Project::Progress& progress) { session_.ReadProject(opening, progress); })) {
      return false;
    }
    session_.FinishOpening(std::move(opening));
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
    return false;
  }
  path_ = path;
  modified_ = false;
  undo_.Clear();
  undoItem_->SetEnabled(false);
  AddRecentFile(path);
  view_->ShowBorehole(nullptr);
  table_->ShowBorehole(nullptr);
  list_->clear();
  QStringList unread;
  for (const Project::Borehole& borehole : session_.CurrentProject().Boreholes()) {
    list_->addItem(QString::fromStdU16String(borehole.name));
    for (const Project::Data& data : borehole.data) {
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
  LoadGeology();
  if (list_->count() > 0) list_->setCurrentRow(0);
  UpdateTitle();
  return true;
}

// ---------------------------------------------------------------- geology

void MainForm::LoadGeology() {
  BoreholeGeology geology;
  std::string warning;
  const GeologyPairing pairing = ReadGeologyPairing(NativePath(path_), warning);
  auto& boreholes = session_.CurrentProject().Boreholes();
  std::vector<std::string> names;
  for (const Project::Borehole& borehole : boreholes) names.push_back(ToUtf8(borehole.name));
  QStringList problems;
  std::vector<std::pair<std::string, const BedBorehole*>> read;
  for (const auto& [name, file] : pairing) {
    const auto match = std::find(names.begin(), names.end(), name);
    if (match == names.end()) {
      problems << QStringLiteral("ボーリング %1 はプロジェクトにありません").arg(QString::fromStdString(name));
      continue;
    }
    try {
      auto bed = std::make_shared<BedBorehole>(ReadBedPath(file));
      read.emplace_back(file, bed.get());
      geology[boreholes[static_cast<size_t>(match - names.begin())].log.get()] = std::move(bed);
    } catch (const BedError& error) {
      problems << QString::fromStdString(Shown(error.what()));
    }
  }
  if (!problems.isEmpty()) {
    // Some paired files are gone bad: the logs alone, as for a pairing file that cannot be read.
    geology.clear();
    warning = "柱状図データの対応ファイル " + Shown(GeologyPairingPath(NativePath(path_))) +
              " を使えません: " + problems.join(QStringLiteral("、")).toStdString() + "。柱状図は表示しません";
  }
  if (!warning.empty()) {
    view_->SetGeology({});
    QMessageBox::warning(GetWidget(), QStringLiteral("柱状図データ"), QString::fromStdString(warning));
    return;
  }
  WarnOfGeologyProblems(read);
  view_->SetGeology(std::move(geology));
}

void MainForm::WarnOfGeologyProblems(const std::vector<std::pair<std::string, const BedBorehole*>>& files) {
  QString details;
  int withProblems = 0;
  for (const auto& [path, bed] : files) {
    if (bed->problems.empty()) continue;
    ++withProblems;
    details += QString::fromStdString(Shown(ProblemsText(path, *bed)));
  }
  if (withProblems == 0) return;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("柱状図データ"),
                  QStringLiteral("柱状図データ %1 ファイルの一部の値を使わずに表示します。詳しくは「詳細」をご覧ください。")
                      .arg(withProblems),
                  QMessageBox::Ok, GetWidget());
  box.setDetailedText(details);
  box.exec();
}

void MainForm::ChooseGeology() {
  if (!session_.HasProject()) return;
  const QStringList files = QFileDialog::getOpenFileNames(GetWidget(), QStringLiteral("柱状図データを読み込む"), StartFolder(),
                                                          QStringLiteral("柱状図データ (*.xml *.XML *.zip *.ZIP);;すべてのファイル (*)"));
  if (!files.isEmpty()) ReadGeology(files);
}

void MainForm::ReadGeology(const QStringList& files) {
  if (!session_.HasProject()) return;
  auto& boreholes = session_.CurrentProject().Boreholes();
  std::vector<std::string> names;
  QStringList shownNames;
  for (const Project::Borehole& borehole : boreholes) {
    names.push_back(ToUtf8(borehole.name));
    shownNames << QString::fromStdU16String(borehole.name);
  }
  struct Read {
    std::string path;
    std::shared_ptr<const BedBorehole> geology;
  };
  std::vector<std::pair<size_t, Read>> paired;  // borehole index and its file
  std::vector<Read> unmatched;
  QStringList unread;
  std::vector<BedSource> sources;
  for (const QString& file : files) {
    std::vector<std::string> problems;
    for (BedSource& source : ListBedDelivery(NativePath(file), problems)) sources.push_back(std::move(source));
    for (const std::string& problem : problems) unread << QString::fromStdString(Shown(problem));
  }
  for (const BedSource& source : sources) {
    const std::string& path = source.name;
    try {
      auto geology = std::make_shared<const BedBorehole>(ReadBedSource(source));
      const std::optional<size_t> match =
          geology->boreholeName ? MatchBorehole(*geology->boreholeName, names) : std::nullopt;
      if (match) paired.emplace_back(*match, Read{path, geology});
      else unmatched.push_back({path, geology});
    } catch (const BedError& error) {
      unread << QString::fromStdString(Shown(error.what()));
    }
  }
  if (!unread.isEmpty()) {
    QMessageBox::warning(GetWidget(), QStringLiteral("柱状図データ"),
                         QStringLiteral("次の柱状図データを読めませんでした。\n") + unread.join(u'\n'));
  }
  if (!unmatched.empty()) {
    std::vector<GeologyMatchDialog::File> asked;
    for (const Read& read : unmatched) {
      asked.push_back({PathText(read.path), read.geology->boreholeName
                                                 ? QString::fromStdString(*read.geology->boreholeName)
                                                 : QString()});
    }
    GeologyMatchDialog dialog(asked, shownNames, GetWidget());
    if (dialog.exec() != QDialog::Accepted) return;  // nothing is paired
    for (size_t i = 0; i < unmatched.size(); ++i) {
      if (const std::optional<int> chosen = dialog.Chosen(i)) paired.emplace_back(static_cast<size_t>(*chosen), unmatched[i]);
    }
  }
  if (paired.empty()) return;
  std::vector<std::pair<std::string, const BedBorehole*>> used;
  for (const auto& [index, read] : paired) used.emplace_back(read.path, read.geology.get());
  WarnOfGeologyProblems(used);
  BoreholeGeology geology = view_->Geology();
  GeologyPairing added;
  for (const auto& [index, read] : paired) {
    added[names[index]] = read.path;
    geology[boreholes[index].log.get()] = read.geology;
  }
  KeepGeologyPairing(added);
  view_->SetGeology(std::move(geology));
  UpdateTitle();
}

void MainForm::KeepGeologyPairing(const GeologyPairing& added) {
  // The pairing file is the user's: what it holds besides the new pairs is kept, and
  // nothing of it is dropped or replaced unasked. Declined, the geology is shown all the
  // same, this time only.
  GeologyPairingFile file = ReadGeologyPairingFile(NativePath(path_));
  const QString shown = QString::fromStdString(Shown(file.path));
  if (!file.problem.empty()) {
    const auto answer = QMessageBox::question(
        GetWidget(), QStringLiteral("柱状図データ"),
        QStringLiteral("柱状図データの対応ファイル %1 を使えません: %2\n"
                       "いま対応付けたものだけで置き換えますか? (いいえ: 対応は保存せず、今回だけ表示します)")
            .arg(shown, QString::fromStdString(Shown(file.problem))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
  }
  QStringList gone;
  std::vector<std::string> stale;
  for (const std::string& name : file.missing) {
    if (added.count(name) != 0) continue;  // paired anew
    gone << QStringLiteral("%1: %2").arg(QString::fromStdString(name), QString::fromStdString(Shown(file.entries.at(name))));
    stale.push_back(name);
  }
  if (!stale.empty()) {
    const auto answer = QMessageBox::question(
        GetWidget(), QStringLiteral("柱状図データ"),
        QStringLiteral("対応ファイル %1 の次の柱状図データが見つかりません。\n%2\n対応から外しますか? (いいえ: そのまま残します)")
            .arg(shown, gone.join(u'\n')),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
      for (const std::string& name : stale) file.entries.erase(name);
    }
  }
  for (const auto& [name, path] : added) file.entries[name] = path;
  try {
    WriteGeologyPairing(NativePath(path_), file.entries);
  } catch (const FileError& error) {
    // The geology is still shown; only next time it is not there.
    ShowError(QStringLiteral("柱状図データの対応を保存できません: ") + QString::fromUtf8(error.what()));
  }
}

bool MainForm::SaveProject(const QString& path) {
  if (!session_.HasProject()) return false;
  const QString target = path.isEmpty() ? path_ : path;
  try {
    const std::string file = NativePath(target);
    std::unique_ptr<FileLock> lock = session_.LockForSaving(file);
    // Only the data add-on writes; the viewer goes on painting.
    if (!RunTask(QStringLiteral("%1 を保存しています...").arg(QFileInfo(target).fileName()), Where::kAside,
                 [&](const Project::Progress& progress) { session_.CurrentProject().Save(file, progress); })) {
      return false;  // nothing was written
    }
    session_.KeepLock(std::move(lock));
  } catch (const ProjectChangedError& error) {
    return AfterChangeOnDisk(QString::fromUtf8(error.what()));
  } catch (const std::exception& error) {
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
    return answer == QMessageBox::Yes && SaveProjectAs();
  }
  path_ = target;
  modified_ = false;
  AddRecentFile(target);
  UpdateTitle();
  return true;
}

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
  if (box.clickedButton() == reload) OpenProject(path_);
  return false;
}

bool MainForm::SaveProjectAs() {
  if (!session_.HasProject()) return false;
  const QString path = QFileDialog::getSaveFileName(GetWidget(), QStringLiteral("名前を付けて保存"), path_,
                                                    QStringLiteral("プロジェクト (*.xml)"));
  return !path.isEmpty() && SaveProject(path);
}

void MainForm::SelectBorehole(int row) { list_->setCurrentRow(row); }

// ---------------------------------------------------------------- zoom

void MainForm::BuildZoom(TMenuItem* view) {
  AddItem(view, "mvZoomIn", QStringLiteral("拡大(&I)"), [this](TObject*) { view_->SetZoom(ZoomSteps::In(view_->Zoom())); })
      ->GetAction()->setShortcut(QKeySequence::ZoomIn);
  AddItem(view, "mvZoomOut", QStringLiteral("縮小(&O)"), [this](TObject*) { view_->SetZoom(ZoomSteps::Out(view_->Zoom())); })
      ->GetAction()->setShortcut(QKeySequence::ZoomOut);
  AddItem(view, "mvActualSize", QStringLiteral("実寸 (100 %)(&A)"), [this](TObject*) { view_->SetZoom(1.0); })
      ->GetAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  AddItem(view, "mvFitWidth", QStringLiteral("幅に合わせる(&W)"), [this](TObject*) { FitWidth(); });
}

void MainForm::FitWidth() {
  // Leaves room for the vertical scroll bar a long log shows.
  const int width = view_->viewport()->width() - view_->verticalScrollBar()->sizeHint().width();
  fitting_ = true;
  view_->SetZoom(view_->FitWidthZoom(width));
  fitting_ = false;
}

// ---------------------------------------------------------------- readings table

void MainForm::BuildReadingsTable(TMenuItem* view) {
  AddItem(view, "mvLine2", QStringLiteral("-"));
  TMenuItem* item = AddItem(view, "mvTable", QStringLiteral("データ表(&T)"),
                            [this](TObject*) { tableDock_->setVisible(!tableDock_->isVisible()); });
  QObject::connect(tableDock_->toggleViewAction(), &QAction::toggled, item->GetAction(), [this, item](bool shown) {
    item->SetChecked(shown);
    if (!shown) return;
    // Once the table has read the borehole it knows its columns: the dock opens as wide.
    QTimer::singleShot(0, table_, [this] {
      if (auto* frame = qobject_cast<QMainWindow*>(tableDock_->parentWidget())) {
        frame->resizeDocks({tableDock_}, {table_->sizeHint().width()}, Qt::Horizontal);
      }
      table_->ScrollToDepth(std::max(0, view_->ViewTopDepth() - TableDrop()));
    });
  });
  // A row chosen puts the hair line at its depth; the log scrolled scrolls the table.
  QObject::connect(table_, &ReadingsTable::DepthChosen, GetWidget(), [this](int64_t depth) {
    tableLeads_ = true;
    view_->ShowDepth(depth + TableDrop());
    tableLeads_ = false;
  });
  QObject::connect(view_, &LogView::DepthsScrolled, GetWidget(), [this](int32_t top) {
    if (!tableLeads_ && tableDock_->isVisible()) table_->ScrollToDepth(std::max(0, top - TableDrop()));
  });
}

int32_t MainForm::TableDrop() const {
  return view_->Sheet().Empty() ? 0 : view_->Sheet().panels.front().drop;
}

// ---------------------------------------------------------------- commands' states

TMenuItem* MainForm::NeedsToAct(TMenuItem* item, Needs needs) {
  needs_.emplace_back(item, needs);
  return item;
}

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
  std::vector<TBoringLogData*> boreholes;
  if (session_.HasProject()) {
    const auto& all = session_.CurrentProject().Boreholes();
    for (int row = 0; row < list_->count() && row < static_cast<int>(all.size()); ++row) {
      if (list_->item(row)->isSelected()) boreholes.push_back(all[static_cast<size_t>(row)].log.get());
    }
  }
  if (session_.HasViewer()) session_.Viewer().set_current_data(boreholes.empty() ? nullptr : boreholes.front());
  view_->ShowBoreholes(boreholes);
  table_->ShowBorehole(boreholes.empty() ? nullptr : boreholes.front());
  UpdateTitle();
}

bool MainForm::MayClose(const QString& action) {
  if (!session_.HasProject() || !session_.CurrentProject().IsModified()) return true;
  const auto answer = QMessageBox::question(
      GetWidget(), action, QStringLiteral("%1 は変更されています。保存しますか?").arg(QFileInfo(path_).fileName()),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return SaveProject();
  return answer == QMessageBox::Discard;
}

void MainForm::OnAddonMenu(TMenuItem* item) {
  const bool keeps = session_.HasProject();
  try {
    if (keeps) {
      session_.CurrentProject().ExpectChanges();
      undo_.Before(session_.CurrentProject(), session_.Data());
    }
    session_.Viewer().on_menu(item);
  } catch (...) {
    ShowError(QStringLiteral("アドオンでエラーが起きました: ") + QString::fromStdString(ExceptionText(std::current_exception())));
  }
  try {
    // What a failing dialog changed before it failed can be undone as well.
    if (keeps) undo_.After(session_.Data());
  } catch (...) {
    undo_.Clear();
  }
  RefreshAfterDialog();
}

void MainForm::Undo() {
  if (!undo_.CanUndo()) return;
  try {
    undo_.Undo(session_.Data());
  } catch (...) {
    ShowError(QStringLiteral("元に戻せませんでした: ") + QString::fromStdString(ExceptionText(std::current_exception())));
  }
  RefreshAfterDialog();
}

QStringList MainForm::RecentFiles() const {
  return WindowSettings().value(QStringLiteral("recentFiles")).toStringList();
}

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
    QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(QString(file).replace(u'&', QStringLiteral("&&")));
    const std::string name = "mfRecent" + std::to_string(i + 1);
    AddItem(recentItem_, name.c_str(), caption, [this, file](TObject*) {
      if (MayClose(QStringLiteral("開く"))) OpenProject(file);
    });
  }
  recentItem_->SetEnabled(!files.isEmpty());
}

QString MainForm::StartFolder() const {
  if (!path_.isEmpty()) return QFileInfo(path_).absolutePath();
  const QStringList files = RecentFiles();
  return files.isEmpty() ? QString() : QFileInfo(files.front()).absolutePath();
}

void MainForm::SetScale(int scale) {
  view_->SetUnitsPerMetre(100000 / scale);
  for (const auto& [itemScale, item] : scaleItems_) {
    if (itemScale == scale) item->SetChecked(true);  // the group unchecks the others
  }
  WindowSettings().setValue(QStringLiteral("view/scale"), scale);
  UpdateTitle();
}

void MainForm::SetOnElevation(bool onElevation) {
  view_->SetHanging(onElevation ? Hang::Elevation : Hang::Tops);
  elevationItem_->SetChecked(onElevation);
  WindowSettings().setValue(QStringLiteral("view/elevation"), onElevation);
  UpdateTitle();
}

void MainForm::RestoreViewState() {
  WindowSettings settings;
  // A remembered place is kept as it is; the first start is centred.
  QWidget* window = GetWidget();
  if (window->restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray())) {
    SetPosition(poDesigned);
    SetBounds(window->x(), window->y(), window->width(), window->height());
  }
  const int scale = settings.value(QStringLiteral("view/scale"), 100).toInt();
  SetScale(std::find(std::begin(kScales), std::end(kScales), scale) != std::end(kScales) ? scale : 100);
  SetOnElevation(settings.value(QStringLiteral("view/elevation"), false).toBool());
  bool ok = false;
  const double zoom = settings.value(QStringLiteral("view/zoom")).toDouble(&ok);
  if (ok) view_->SetZoom(zoom);
}

void MainForm::SaveWindowState() {
  WindowSettings().setValue(QStringLiteral("window/geometry"), GetWidget()->saveGeometry());
}

void MainForm::RefreshAfterDialog() {
  // The dialogs may have changed the settings and the boreholes' data in place.
  modified_ = session_.HasProject() && session_.CurrentProject().IsModified();
  undoItem_->SetEnabled(undo_.CanUndo());
  view_->Relayout();
  table_->ShowBorehole(view_->Borehole());
  UpdateTitle();
}

void MainForm::UpdateTitle() {
  QString title = QStringLiteral("ボーリング柱状図");
  if (session_.HasProject()) {
    title = QFileInfo(path_).fileName() + (modified_ ? QStringLiteral(" *") : QString()) +
            (session_.ReadOnly() ? QStringLiteral(" [読み取り専用]") : QString()) + QStringLiteral(" - ") + title;
  }
  SetCaption(title.toStdU16String());
  QString status = QStringLiteral("縮尺 1/%1    表示倍率 %2%").arg(100000 / view_->UnitsPerMetre()).arg(qRound(view_->Zoom() * 100));
  QStringList names;
  for (TBoringLogData* borehole : view_->Boreholes()) names << QString::fromStdU16String(borehole->BoringName);
  if (!names.isEmpty()) status = names.join(QStringLiteral(", ")) + QStringLiteral("    ") + status;
  const QString readout = view_->ReadoutAtDepth(view_->HairDepth());
  status_->SetFullText(readout.isEmpty() ? status : readout);
  UpdateCommands();
}

QString MainForm::StatusText() const { return status_->FullText(); }

void MainForm::ExportPicture() {
  TBoringLogData* borehole = view_->Borehole();
  if (borehole == nullptr || view_->Sheet().Empty() || !session_.HasViewer()) return;
  // The depths first, as for printing; the dialog refuses a range it cannot use.
  printChoices_.SetProject(path_);
  ExportDialog depths(view_->Sheet(), printChoices_, GetWidget());
  if (depths.exec() != QDialog::Accepted) return;
  QString filter;
  const QString path = QFileDialog::getSaveFileName(
      GetWidget(), QStringLiteral("柱状図を書き出す"), printChoices_.DefaultPath(view_->Boreholes(), QStringLiteral(".png")),
      QStringLiteral("PNG 画像 (*.png);;SVG 画像 (*.svg);;PDF (*.pdf)"), &filter);
  if (path.isEmpty()) return;
  printChoices_.SetFileWritten(path);
  const ExportFormat format = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)   ? ExportFormat::Svg
                              : path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? ExportFormat::Pdf
                                                                                           : ExportFormat::Png;
  try {
    ExportOptions options;
    options.format = format;
    options.geology = view_->Geology();
    RunTask(QStringLiteral("%1 を書き出しています...").arg(QFileInfo(path).fileName()), Where::kHere,
            [&](const Project::Progress& progress) {
              ExportSheet(depths.ChosenSheet(), session_.Viewer(), path, options, progress);
            });
  } catch (const PageError& error) {
    ShowError(QString::fromUtf8(error.what()));
  } catch (const FileError& error) {
    ShowError(QStringLiteral("%1 を書き込めません: %2").arg(path, QString::fromUtf8(error.what())));
  } catch (...) {
    ShowError(QStringLiteral("柱状図を描けません: ") + QString::fromStdString(ExceptionText(std::current_exception())));
  }
}

void MainForm::ExportLogFiles() {
  if (!session_.HasProject() || session_.CurrentProject().Boreholes().empty()) return;
  LogFileDialog dialog(session_.CurrentProject().Logs(), view_->Boreholes(), GetWidget());
  if (dialog.exec() != QDialog::Accepted) return;
  const LogFileOptions options = dialog.Options();
  const std::vector<TBoringLogData*> chosen = dialog.Chosen();
  const QString title = QStringLiteral("検層データを書き出す");
  const QString extension = LogFileExtension(options.format);
  std::vector<std::string> paths;
  if (chosen.size() == 1) {
    const QString path = QFileDialog::getSaveFileName(
        GetWidget(), title, QDir(StartFolder()).filePath(SafeFileName(chosen.front()->BoringName) + extension),
        options.format == LogFileFormat::Las ? QStringLiteral("LAS (*.las)") : QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    paths.push_back(NativePath(path));
  } else {
    const QString folder = QFileDialog::getExistingDirectory(GetWidget(), title, StartFolder());
    if (folder.isEmpty()) return;
    paths = LogFilePaths(chosen, NativePath(folder), options.format);
    const auto existing = std::count_if(paths.begin(), paths.end(), [](const std::string& p) { return QFileInfo::exists(PathText(p)); });
    if (existing > 0 &&
        QMessageBox::question(GetWidget(), title,
                              QStringLiteral("%1 にはもう %2 個のファイルがあります。上書きしますか?").arg(folder).arg(existing)) !=
            QMessageBox::Yes) {
      return;
    }
  }
  QStringList failures;
  RunTask(QStringLiteral("検層データを書き出しています..."), Where::kAside, [&](const Project::Progress& progress) {
    for (size_t i = 0; i < chosen.size(); ++i) {
      progress(i, chosen.size());
      const LogFileOutcome outcome = TryExportLogFile(chosen[i], paths[i], options);
      if (outcome.error.empty()) continue;
      failures << QString::fromStdString(Shown(outcome.error)) +
                      (outcome.unencodable ? QStringLiteral(" (文字コードを UTF-8 にすれば書き出せます)") : QString());
    }
  });
  if (!failures.isEmpty()) ShowError(failures.join(u'\n'));
}

void MainForm::Print() {
  if (view_->Sheet().Empty() || !session_.HasViewer()) return;
  printChoices_.SetProject(path_);
  PrintDialog dialog(view_->Sheet(), session_.Viewer(), printChoices_, GetWidget());
  dialog.exec();
}

void MainForm::PrintAll() {
  if (!session_.HasProject() || !session_.HasViewer()) return;
  std::vector<TBoringLogData*> boreholes;
  for (Project::Borehole& borehole : session_.CurrentProject().Boreholes()) boreholes.push_back(borehole.log.get());
  if (boreholes.empty()) return;
  printChoices_.SetProject(path_);
  PrintAllDialog dialog(boreholes, view_->Boreholes(), session_.Viewer(), view_->UnitsPerMetre(), printChoices_,
                        GetWidget(), view_->Geology(), view_->Hanging());
  dialog.exec();
}

bool MainForm::RunTask(const QString& label, Where where, const std::function<void(const Project::Progress&)>& task) {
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
    if (where == Where::kAside) {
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

void MainForm::CancelTask(bool thenClose) {
  if (task_ == nullptr) return;
  task_->Cancel();
  closeAfterTask_ = closeAfterTask_ || thenClose;
}

void MainForm::ShowError(const QString& text) {
  QMessageBox::critical(GetWidget(), QStringLiteral("ボーリング柱状図"), text);
}
