// The host's main window with the real add-ons, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QActionGroup>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QMenu>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <filesystem>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <fstream>
#include <future>
#include <atomic>
#include <sstream>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

#include "host/commands/Command.h"
#include "host/commands/DumpCommand.h"
#include "host/session/Session.h"
#include "host/commands/UnattendedImport.h"
#include "host/drawing/LogPages.h"
#include "host/drawing/LogReadout.h"
#include "host/gui/LogView.h"
#include "host/gui/MainForm.h"
#include "host/gui/PrintChoices.h"
#include "host/gui/PrintDialog.h"
#include "host/gui/TaskProgress.h"
#include "host/gui/QtTranslations.h"
#include "host/gui/ReadingsTable.h"
#include "host/gui/ZoomBox.h"
#include "lib/Lxjsonio.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/FileText.h"
#include "tests/VclTestSupport.h"

namespace fs = std::filesystem;

namespace {

TMenuItem* Child(TMenuItem* parent, const String& name) {
  for (int32_t i = 0; parent != nullptr && i < parent->GetCount(); ++i) {
    if (parent->GetItem(i)->GetName() == name) return parent->GetItem(i);
  }
  return nullptr;
}

class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("host_window_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The window's remembered state goes to the test's folder, never the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.string()));
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A copy of the small test project: the window locks what it opens, beside the file.
  QString TinyProject() const {
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tiny-project.xml", dir_ / "tiny-project.xml",
                  fs::copy_options::overwrite_existing);
    return QString::fromStdString((dir_ / "tiny-project.xml").string());
  }
  fs::path dir_;
};

// Clicks a button of the next message box, the one pick finds, once it is shown, and
// keeps its question.
void AnswerNextBox(QString& question, std::function<QAbstractButton*(QMessageBox&)> pick) {
  QTimer::singleShot(10, [&question, pick] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return AnswerNextBox(question, pick);  // not yet
    question = box->text();
    QAbstractButton* button = pick(*box);
    if (button != nullptr) return button->click();
    ADD_FAILURE() << "no such button in: " << question.toStdString();
    box->reject();
  });
}
void AnswerNextBox(QString& question, QMessageBox::StandardButton which) {
  AnswerNextBox(question, [which](QMessageBox& box) { return box.button(which); });
}
void AnswerNextBox(QString& question, const QString& text) {
  AnswerNextBox(question, [text](QMessageBox& box) -> QAbstractButton* {
    for (QAbstractButton* button : box.buttons()) {
      if (button->text() == text) return button;
    }
    return nullptr;
  });
}

TEST_F(HostWindowTest, PlacesTheViewerEntryUnderSettingsAndAppliesItsDialog) {
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  ASSERT_TRUE(form.OpenProject(TinyProject()));

  TMenuItem* addon = Child(Child(form.MainMenu()->GetItems(), u"mSetting"), u"msAddon");
  ASSERT_NE(addon, nullptr);
  EXPECT_TRUE(addon->GetVisible());
  TMenuItem* entry = Child(addon, u"msaRS");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetCaption(), u"電気検層アドオン設定");
  // Shown with an access key, while its caption stays the add-on's.
  EXPECT_EQ(entry->GetAction()->text(), QStringLiteral("電気検層アドオン設定(&A)"));
  EXPECT_EQ(form.View()->Borehole()->BoringName, u"T");
  // A picture of the submenu that holds the viewer's entry.
  auto* submenu = addon->GetAction()->menu<QMenu*>();
  ASSERT_NE(submenu, nullptr);
  submenu->adjustSize();
  ASSERT_TRUE(submenu->grab().save(QString::fromStdString(std::string(PICTURE_DIR) + "/host_window_menu.png")));

  // The user picks the entry and sets a linear scale up to 500 Ω-m.
  ScriptedHandler handler;
  handler.on_form = [](TForm& dialog) {
    EXPECT_EQ(dialog.GetName(), u"ResistraSettingDialog");
    Find<TCheckBox>(dialog, u"LogViewCheck").SetChecked(false);
    Find<TEdit>(dialog, u"MaxResistivityEdit").SetText(u"500");
    Find<TButton>(dialog, u"ApplyButton").Click();
    return mrOk;
  };
  {
    TInteractionScope scope(&handler);
    entry->Click();
  }
  EXPECT_EQ(handler.log, (std::vector<std::string>{"form:ResistraSettingDialog"}));

  form.Show();
  QWidget* window = form.GetWidget();
  window->resize(1100, 760);
  QApplication::processEvents();
  const QString picture = QString::fromStdString(std::string(PICTURE_DIR) + "/host_window.png");
  ASSERT_TRUE(window->grab().save(picture));

  // What the window keeps at exit: the settings the user chose.
  session.SaveViewerSettings();
  QFile saved(QString::fromStdString((dir_ / "addons.json").string()));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  EXPECT_TRUE(text.contains("\"max_resistivity\": 500")) << text.toStdString();
  EXPECT_TRUE(text.contains("\"show_log\": false")) << text.toStdString();
}

TEST_F(HostWindowTest, OffersAnotherNameWhenTheProjectIsWriteProtected) {
  const fs::path project = dir_ / "protected.xml";
  fs::copy_file(fs::path(TEST_DATA_DIR) / "tiny-project.xml", project);
  chmod(project.c_str(), 0444);
  const auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string before = read(project);
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  ASSERT_TRUE(form.OpenProject(QString::fromStdString(project.string())));

  // The user first declines, then accepts and gives another name.
  QString question;
  const auto answer = [&](QMessageBox::StandardButton button, const fs::path& other) {
    AnswerNextBox(question, [button, other](QMessageBox& box) {
      if (!other.empty()) {
        QTimer::singleShot(0, [other] {
          auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(dialog, nullptr);
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(other.string()));
          static_cast<QDialog*>(dialog)->accept();  // the user presses Save
        });
      }
      return box.button(button);
    });
  };
  answer(QMessageBox::No, {});
  EXPECT_FALSE(form.SaveProject());
  EXPECT_TRUE(question.contains(QStringLiteral("書き込み禁止"))) << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("名前を付けて保存"))) << question.toStdString();

  answer(QMessageBox::Yes, dir_ / "copy.xml");
  EXPECT_TRUE(form.SaveProject());
  EXPECT_NE(read(dir_ / "copy.xml").find("<resistivity>50.0</resistivity>"), std::string::npos);
  EXPECT_EQ(read(project), before);
  EXPECT_EQ((fs::status(project).permissions() & fs::perms::all), fs::perms(0444));
}

TEST_F(HostWindowTest, ASecondWindowOnTheProjectOffersToReadItOnly) {
  const QString project = TinyProject();
  const std::string before = ReadText(project.toStdString());
  Session first(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm editing(first);
  ASSERT_TRUE(editing.OpenProject(project));
  EXPECT_FALSE(first.ReadOnly());

  Session second(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm looking(second);
  QString question;
  AnswerNextBox(question, QMessageBox::No);
  EXPECT_FALSE(looking.OpenProject(project));
  EXPECT_TRUE(question.contains(QStringLiteral("が編集中です"))) << question.toStdString();
  EXPECT_FALSE(second.HasProject());

  AnswerNextBox(question, QMessageBox::Yes);
  ASSERT_TRUE(looking.OpenProject(project));
  EXPECT_TRUE(second.ReadOnly());
  EXPECT_TRUE(looking.GetWidget()->windowTitle().contains(QStringLiteral("読み取り専用")));
  // Saving it in place is refused while the other window edits it; another name is offered.
  AnswerNextBox(question, QMessageBox::No);
  EXPECT_FALSE(looking.SaveProject());
  EXPECT_TRUE(question.contains(QStringLiteral("名前を付けて保存"))) << question.toStdString();
  EXPECT_EQ(ReadText(project.toStdString()), before);
}

TEST_F(HostWindowTest, AProjectChangedOnDiskIsNeverOverwrittenUnasked) {
  const QString project = TinyProject();
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  ASSERT_TRUE(form.OpenProject(project));
  // Another program adds a borehole meanwhile.
  const std::string theirs = "<project><boring name=\"T\"/><boring name=\"U\"/></project>\n";
  WriteText(project.toStdString(), theirs);

  QString question;
  AnswerNextBox(question, QMessageBox::Cancel);
  EXPECT_FALSE(form.SaveProject());
  EXPECT_TRUE(question.contains(QStringLiteral("別のプログラムが変更しました"))) << question.toStdString();
  EXPECT_EQ(ReadText(project.toStdString()), theirs);

  AnswerNextBox(question, QStringLiteral("読み込み直す(&R)"));
  EXPECT_FALSE(form.SaveProject());
  EXPECT_EQ(ReadText(project.toStdString()), theirs);
  ASSERT_EQ(session.CurrentProject().Boreholes().size(), 2u) << "their version is open now";
  EXPECT_TRUE(form.SaveProject());
  EXPECT_EQ(ReadText(project.toStdString()), theirs);
}

std::string Dump(Project& project) {
  std::vector<Project::Borehole*> all;
  for (Project::Borehole& borehole : project.Boreholes()) all.push_back(&borehole);
  std::ostringstream out;
  DumpBoreholes(all, out);
  return out.str();
}

TMenuItem* Path(MainForm& form, std::initializer_list<String> names) {
  TMenuItem* item = form.MainMenu()->GetItems();
  for (const String& name : names) item = Child(item, name);
  return item;
}

TEST_F(HostWindowTest, DrawsSeparatorsAndChecksTheScaleItShows) {
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  ASSERT_TRUE(form.OpenProject(TinyProject()));
  for (TMenuItem* line : {Path(form, {u"mFile", u"mfLine1"}), Path(form, {u"mView", u"mvLine1"})}) {
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->GetAction()->isSeparator());
    EXPECT_TRUE(line->GetAction()->text().isEmpty());  // else a style may draw "-" as a section title
  }
  const auto checkedScales = [&] {
    std::vector<int> checked;
    for (const int scale : {100, 200, 500}) {
      TMenuItem* item = Path(form, {u"mView", QStringLiteral("mvScale%1").arg(scale).toStdU16String()});
      if (item->GetChecked() && item->GetAction()->isChecked()) checked.push_back(scale);
    }
    return checked;
  };
  EXPECT_EQ(checkedScales(), std::vector<int>{100});
  QActionGroup* scales = Path(form, {u"mView", u"mvScale100"})->GetAction()->actionGroup();
  ASSERT_NE(scales, nullptr) << "radio items, drawn with radio marks";
  EXPECT_TRUE(scales->isExclusive());
  EXPECT_EQ(scales->actions().size(), 3);
  Path(form, {u"mView", u"mvScale500"})->Click();
  EXPECT_EQ(checkedScales(), std::vector<int>{500});
  EXPECT_EQ(form.View()->UnitsPerMetre(), 200);
  Path(form, {u"mView", u"mvScale500"})->Click();  // a second click keeps the check
  EXPECT_EQ(checkedScales(), std::vector<int>{500});

  // Pictures of the window and of its file and view menus.
  form.Show();
  form.GetWidget()->resize(1100, 760);
  QApplication::processEvents();
  // 幅に合わせる: the log's width takes the room beside the list, less a scroll bar.
  const double before = form.View()->Zoom();
  Path(form, {u"mView", u"mvFitWidth"})->Click();
  QApplication::processEvents();
  const double fitted = form.View()->Zoom();
  EXPECT_GT(fitted, before);
  EXPECT_EQ(form.View()->horizontalScrollBar()->maximum(), 0) << "the whole width is in view";
  form.View()->SetZoom(fitted * 1.05);
  QApplication::processEvents();
  EXPECT_GT(form.View()->horizontalScrollBar()->maximum(), 0) << "a little more would not be";
  form.View()->SetZoom(fitted);
  QApplication::processEvents();
  ASSERT_TRUE(form.GetWidget()->grab().save(QString::fromStdString(std::string(PICTURE_DIR) + "/host_window_shell.png")));
  for (const char16_t* name : {u"mFile", u"mView"}) {
    auto* menu = Path(form, {name})->GetAction()->menu<QMenu*>();
    ASSERT_NE(menu, nullptr);
    menu->adjustSize();
    const QString file = QStringLiteral("%1/host_window_menu_%2.png").arg(PICTURE_DIR, QString::fromUtf16(name));
    ASSERT_TRUE(menu->grab().save(file));
  }
}

TEST_F(HostWindowTest, RemembersZoomScaleGeometryAndRecentFilesAcrossStarts) {
  const fs::path projects[] = {dir_ / "a" / "one.xml", dir_ / "b" / "two & more.xml"};
  for (const fs::path& project : projects) {
    fs::create_directories(project.parent_path());
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tiny-project.xml", project);
  }
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  {
    MainForm form(session);
    EXPECT_FALSE(Path(form, {u"mFile", u"mfRecent"})->GetEnabled());  // nothing opened yet
    for (const fs::path& project : projects) ASSERT_TRUE(form.OpenProject(QString::fromStdString(project.string())));
    ASSERT_TRUE(form.OpenProject(QString::fromStdString(projects[0].string())));  // moves to the top again
    Path(form, {u"mView", u"mvScale200"})->Click();
    form.View()->SetZoom(1.5);
    form.Show();
    form.GetWidget()->setGeometry(40, 50, 900, 600);
    Path(form, {u"mView", u"mvTable"})->Click();
    QApplication::processEvents();
    EXPECT_TRUE(form.GetWidget()->close());  // nothing changed: no question
  }
  MainForm again(session);
  EXPECT_EQ(again.RecentFiles(), (QStringList{QString::fromStdString(projects[0].string()),
                                              QString::fromStdString(projects[1].string())}));
  TMenuItem* recent = Path(again, {u"mFile", u"mfRecent"});
  ASSERT_EQ(recent->GetCount(), 2);
  EXPECT_EQ(QString::fromStdU16String(recent->GetItem(1)->GetCaption()),
            QStringLiteral("&2 ") + QString::fromStdString((dir_ / "b" / "two && more.xml").string()));
  EXPECT_TRUE(Path(again, {u"mView", u"mvScale200"})->GetChecked());
  EXPECT_EQ(again.View()->UnitsPerMetre(), 500);
  EXPECT_DOUBLE_EQ(again.View()->Zoom(), 1.5);
  EXPECT_EQ(again.GetWidget()->size(), QSize(900, 600));
  EXPECT_TRUE(again.TableDock()->isVisibleTo(again.GetWidget())) << "the data table, as it was";
  EXPECT_TRUE(Path(again, {u"mView", u"mvTable"})->GetChecked());

  // A recent file opens the project, and its file chooser starts in that project's folder.
  recent->GetItem(1)->Click();
  EXPECT_EQ(again.View()->Borehole()->BoringName, u"T");
  EXPECT_EQ(again.RecentFiles().front(), QString::fromStdString(projects[1].string()));
  QString folder;
  QTimer::singleShot(0, [&folder] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    folder = dialog->directory().absolutePath();
    dialog->reject();
  });
  Path(again, {u"mFile", u"mfOpen"})->Click();
  EXPECT_EQ(folder, QString::fromStdString((dir_ / "b").string()));
}

TEST_F(HostWindowTest, UndoAndRedoGiveTheBoreholesTheirDataFromBeforeAndAfterTheImport) {
  const fs::path examples = fs::path(TEST_DATA_DIR) / ".." / ".." / "examples";
  const fs::path project = dir_ / "project.xml";
  fs::copy_file(examples / "project.xml", project);
  const std::string bytes = ReadText(project);
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  ASSERT_TRUE(form.OpenProject(QString::fromStdString(project.string())));
  const std::string before = Dump(session.CurrentProject());
  TMenuItem* undo = Path(form, {u"mEdit", u"meUndo"});
  ASSERT_NE(undo, nullptr);
  EXPECT_FALSE(undo->GetEnabled());
  EXPECT_EQ(undo->GetAction()->shortcut(), QKeySequence(QKeySequence::Undo));
  TMenuItem* entry = Path(form, {u"mSetting", u"msAddon", u"msaRS"});
  ASSERT_NE(entry, nullptr);

  // No.1 had nothing, No.4 had a short potential log that the file replaces.
  UnattendedImport import({{u"No.1", FromUtf8(fs::absolute(examples / "No.1.csv").string())},
                           {u"No.4", FromUtf8(fs::absolute(examples / "No.4.csv").string())}});
  {
    TInteractionScope scope(&import);
    entry->Click();
  }
  EXPECT_TRUE(import.Messages().empty());
  const std::string imported = Dump(session.CurrentProject());
  ASSERT_NE(imported, before);
  EXPECT_TRUE(session.CurrentProject().IsModified());
  EXPECT_TRUE(undo->GetEnabled());

  // A dialog that changes nothing leaves the import as the step to undo.
  {
    ScriptedHandler cancel;
    TInteractionScope scope(&cancel);
    entry->Click();
  }
  EXPECT_EQ(Dump(session.CurrentProject()), imported);
  ASSERT_TRUE(undo->GetEnabled());

  TMenuItem* redo = Path(form, {u"mEdit", u"meRedo"});
  ASSERT_NE(redo, nullptr);
  EXPECT_FALSE(redo->GetEnabled());
  EXPECT_EQ(redo->GetAction()->shortcuts(),
            (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
  // Undone, redone and undone again: each time the data and whether they changed follow.
  for (const bool undoing : {true, false, true}) {
    SCOPED_TRACE(undoing ? "undo" : "redo");
    (undoing ? undo : redo)->GetAction()->trigger();
    EXPECT_EQ(Dump(session.CurrentProject()), undoing ? before : imported);
    EXPECT_EQ(session.CurrentProject().IsModified(), !undoing);
    EXPECT_EQ(undo->GetEnabled(), !undoing);  // one step only
    EXPECT_EQ(redo->GetEnabled(), undoing);
  }
  EXPECT_EQ(form.View()->Borehole()->BoringName, u"No.1");
  ASSERT_TRUE(form.SaveProject());
  EXPECT_EQ(ReadText(project), bytes);
}

TEST_F(HostWindowTest, UndoesAndRedoesImportsInARowStepByStepNamingEach) {
  const fs::path examples = fs::path(TEST_DATA_DIR) / ".." / ".." / "examples";
  const fs::path project = dir_ / "project.xml";
  fs::copy_file(examples / "project.xml", project);
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  ASSERT_TRUE(form.OpenProject(QString::fromStdString(project.string())));
  TMenuItem* undo = Path(form, {u"mEdit", u"meUndo"});
  TMenuItem* redo = Path(form, {u"mEdit", u"meRedo"});
  TMenuItem* entry = Path(form, {u"mSetting", u"msAddon", u"msaRS"});
  ASSERT_NE(entry, nullptr);
  const auto file = [&examples](const char* name) { return FromUtf8(fs::absolute(examples / name).string()); };
  // The third import replaces No.4's hand-entered potential log too.
  const std::vector<std::vector<std::pair<String, String>>> imports = {
      {{u"No.1", file("No.1.csv")}},
      {{u"No.2", file("No.2.csv")}},
      {{u"No.3", file("No.3.csv")}, {u"No.4", file("No.4.csv")}}};
  const std::vector<QString> steps = {QStringLiteral("読み込み No.1"), QStringLiteral("読み込み No.2"),
                             QStringLiteral("読み込み No.3 ほか 1 本")};

  // What the project and the view of No.1 hold before the imports and after each; the
  // project is saved after the first.
  std::vector<std::string> states = {Dump(session.CurrentProject())};
  std::vector<int32_t> logBottoms = {form.View()->Sheet().panels.at(0).logBottom};
  for (size_t i = 0; i < imports.size(); ++i) {
    UnattendedImport import(imports[i]);
    {
      TInteractionScope scope(&import);
      entry->Click();
    }
    ASSERT_TRUE(import.Messages().empty());
    states.push_back(Dump(session.CurrentProject()));
    ASSERT_NE(states.back(), states[i]);
    logBottoms.push_back(form.View()->Sheet().panels.at(0).logBottom);
    if (i == 0) {
      ASSERT_TRUE(form.SaveProject());
    }
  }
  ASSERT_NE(logBottoms[1], logBottoms[0]);
  const size_t saved = 1;

  const auto check = [&](size_t state) {
    SCOPED_TRACE("state " + std::to_string(state));
    EXPECT_EQ(Dump(session.CurrentProject()), states[state]);
    EXPECT_EQ(form.View()->Sheet().panels.at(0).logBottom, logBottoms[state]) << "the view is drawn again";
    EXPECT_EQ(session.CurrentProject().IsModified(), state != saved);
    EXPECT_EQ(form.GetWidget()->windowTitle().startsWith(QStringLiteral("project.xml *")), state != saved);
    EXPECT_EQ(undo->GetEnabled(), state > 0);
    EXPECT_EQ(redo->GetEnabled(), state < steps.size());
    EXPECT_EQ(undo->GetAction()->text().toStdString(),
              (state > 0 ? QStringLiteral("元に戻す: %1(&U)").arg(steps[state - 1]) : QStringLiteral("元に戻す(&U)")).toStdString());
    EXPECT_EQ(redo->GetAction()->text().toStdString(),
              (state < steps.size() ? QStringLiteral("やり直す: %1(&R)").arg(steps[state]) : QStringLiteral("やり直し(&R)")).toStdString());
  };
  check(3);
  for (size_t state = 3; state > 0; --state) {
    undo->GetAction()->trigger();
    check(state - 1);
  }
  undo->GetAction()->trigger();  // nothing more to undo
  check(0);
  for (size_t state = 1; state <= 3; ++state) {
    redo->GetAction()->trigger();
    check(state);
  }

  // A new import after an undo drops the step that could be redone.
  undo->GetAction()->trigger();
  UnattendedImport again({{u"No.1", file("No.2.csv")}});
  {
    TInteractionScope scope(&again);
    entry->Click();
  }
  EXPECT_FALSE(redo->GetEnabled());
  EXPECT_EQ(undo->GetAction()->text().toStdString(), "元に戻す: 読み込み No.1(&U)");
  undo->GetAction()->trigger();
  EXPECT_EQ(Dump(session.CurrentProject()), states[2]);
  EXPECT_EQ(redo->GetAction()->text().toStdString(), "やり直す: 読み込み No.1(&R)");
  undo->GetAction()->trigger();
  EXPECT_EQ(Dump(session.CurrentProject()), states[1]);
  EXPECT_FALSE(session.CurrentProject().IsModified());
}

TEST_F(HostWindowTest, TitlesTheQuestionAfterWhatTheUserDid) {
  const fs::path project = dir_ / "project.xml";
  fs::copy_file(fs::path(TEST_DATA_DIR) / ".." / ".." / "examples" / "project.xml", project);
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  ASSERT_TRUE(form.OpenProject(QString::fromStdString(project.string())));
  UnattendedImport import({{u"No.1", FromUtf8((fs::path(TEST_DATA_DIR) / ".." / ".." / "examples" / "No.1.csv").string())}});
  {
    TInteractionScope scope(&import);
    Path(form, {u"mSetting", u"msAddon", u"msaRS"})->Click();
  }
  ASSERT_TRUE(session.CurrentProject().IsModified());
  ASSERT_TRUE(InstallQtTranslations(QtTextLocale(QLocale::c())));
  const struct {
    std::function<void()> act;
    const char16_t* title;
  } cases[] = {
      {[&] { Path(form, {u"mFile", u"mfOpen"})->Click(); }, u"開く"},
      {[&] { form.GetWidget()->close(); }, u"終了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.title).toStdString());
    QString title, cancel;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      cancel = box->button(QMessageBox::Cancel)->text();
      box->button(QMessageBox::Cancel)->click();
    });
    c.act();
    EXPECT_EQ(title, QString::fromUtf16(c.title));
    EXPECT_EQ(cancel, QStringLiteral("キャンセル"));  // Qt's own button, from Debian's translations
  }
  EXPECT_TRUE(session.CurrentProject().IsModified());
}

// A plain box of an add-on (the import's refusal of a file whose encoding cannot be told)
// says whose it is with the window's title, not the program file's name.
TEST_F(HostWindowTest, TheAddOnsPlainBoxesCarryTheWindowsTitle) {
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  QString title;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    box->accept();
  });
  ShowMessage(u"EUC-JP とも Shift_JIS とも読めます");
  EXPECT_EQ(title, QStringLiteral("ボーリング柱状図"));
}

// ヘルプ → バージョン情報 and --version give the version set in one place; the box adds
// the licence and the Qt in use.
TEST_F(HostWindowTest, SaysItsVersion) {
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  TMenuItem* about = Path(form, {u"mHelp", u"mhAbout"});
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->GetCaption(), u"バージョン情報(&A)...");
  QString text;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    box->accept();
  });
  about->Click();
  EXPECT_TRUE(text.contains(QStringLiteral("borehole-host) " BOREHOLE_HOST_VERSION))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("All rights reserved"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()))) << text.toStdString();

  QProcess program;
  program.start(QStringLiteral(ADDON_DIR "/borehole-host"), {QStringLiteral("--version")});
  ASSERT_TRUE(program.waitForFinished());
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(program.readAllStandardOutput(), QByteArray("borehole-host " BOREHOLE_HOST_VERSION "\n"));
}

TEST(QtTranslations, FollowTheSystemAndAreJapaneseWithoutOne) {
  const struct {
    QLocale system;
    QLocale::Language expected;
  } cases[] = {
      {QLocale::c(), QLocale::Japanese},
      {QLocale(QLocale::German, QLocale::Germany), QLocale::German},
      {QLocale(QLocale::Japanese, QLocale::Japan), QLocale::Japanese},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system.name().toStdString());
    EXPECT_EQ(QtTextLocale(c.system).language(), c.expected);
  }
}

// Two boreholes: A to 30 m with the potential and two logs that change at 10 m, B to
// 12 m with one log.
void WriteTwoBoreholes(const fs::path& path) {
  std::ofstream out(path);
  out << "<project><boring name=\"A\"><NATURAL_EV_DATA>";
  for (int i = 0; i <= 300; ++i) out << "<data><depth>" << i / 10.0 << "</depth><ev>" << (i < 100 ? -12 : 30) << "</ev></data>";
  out << "</NATURAL_EV_DATA><RS_LOGGING_DATA>";
  for (const auto& [name, shallow, deep] : {std::tuple{"ショート", "20.0", "80.0"}, std::tuple{"ロング", "35.5", "60.0"}}) {
    out << "<log><name>" << name << "</name><datas>";
    for (int i = 0; i <= 300; ++i) {
      out << "<data><depth>" << i / 10.0 << "</depth><resistivity>" << (i < 100 ? shallow : deep) << "</resistivity></data>";
    }
    out << "</datas></log>";
  }
  out << "</RS_LOGGING_DATA></boring><boring name=\"B\"><RS_LOGGING_DATA><log><name>ショート</name><datas>";
  for (int i = 0; i <= 120; ++i) out << "<data><depth>" << i / 10.0 << "</depth><resistivity>7.0</resistivity></data>";
  out << "</datas></log></RS_LOGGING_DATA></boring></project>";
}

class LogWindowTest : public HostWindowTest {
 protected:
  void SetUp() override {
    HostWindowTest::SetUp();
    WriteTwoBoreholes(dir_ / "two.xml");
    session_ = std::make_unique<Session>(ADDON_DIR, true, (dir_ / "addons.json").string());
    form_ = std::make_unique<MainForm>(*session_);
    ASSERT_TRUE(form_->OpenProject(QString::fromStdString((dir_ / "two.xml").string())));
    form_->Show();
    form_->GetWidget()->resize(1100, 760);
    QApplication::processEvents();
    view_ = form_->View();
  }
  void TearDown() override {
    form_.reset();
    session_.reset();
    HostWindowTest::TearDown();
  }
  // The y in the viewport of a depth in metres, with the view at the top.
  int YOf(double metres) const {
    const double scale = view_->Zoom() * view_->DotsPerInch() / 2540.0;
    return static_cast<int>((view_->Sheet().HeaderHeight() + metres * view_->UnitsPerMetre()) * scale -
                            view_->verticalScrollBar()->value() * 1.0 + 0.5);
  }
  QString ReadoutUnderMouse(int y) {
    QSignalSpy spy(view_, &LogView::ReadoutChanged);
    QTest::mouseMove(view_->viewport(), QPoint(40, y));
    QApplication::processEvents();
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
  }
  void Save(const char* name) {
    ASSERT_TRUE(form_->GetWidget()->grab().save(QString::fromStdString(std::string(PICTURE_DIR) + "/" + name)));
  }

  std::unique_ptr<Session> session_;
  std::unique_ptr<MainForm> form_;
  LogView* view_ = nullptr;
};

TEST_F(LogWindowTest, ReadsOutEveryCurveUnderTheMouseWithAHairLine) {
  const int y = YOf(5.03);
  const QString text = ReadoutUnderMouse(y);
  static const QRegularExpression depth(QStringLiteral("深度 (\\d+\\.\\d\\d) m"));
  const auto match = depth.match(text);
  ASSERT_TRUE(match.hasMatch()) << text.toStdString();
  EXPECT_NEAR(match.captured(1).toDouble(), 5.03, 0.03);
  EXPECT_TRUE(text.contains(QStringLiteral("A  自然電位 -12 mV  ショート 20.0 Ω-m  ロング 35.5 Ω-m"))) << text.toStdString();
  const QImage picture = view_->viewport()->grab().toImage();
  const QColor hair = picture.pixelColor(10, y);
  EXPECT_GT(hair.red(), 150);
  EXPECT_LT(hair.green(), 100);
  Save("window_readout.png");

  // Beyond the last reading of a curve there is nothing to read; over the header, no read-out.
  form_->SelectBorehole(1);
  QApplication::processEvents();
  EXPECT_TRUE(ReadoutUnderMouse(YOf(11.5)).contains(QStringLiteral("B  自然電位 —  ショート 7.0 Ω-m")));
  EXPECT_EQ(view_->ReadoutAt(YOf(0) - 5), QString());
}

TEST_F(LogWindowTest, KeepsTheHeaderWhileTheBodyScrolls) {
  const QImage top = view_->viewport()->grab().toImage();
  view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
  QApplication::processEvents();
  const QImage scrolled = view_->viewport()->grab().toImage();
  Save("window_scrolled.png");
  const int header = YOf(0) + view_->verticalScrollBar()->value();  // the header's bottom edge
  ASSERT_GT(header, 50);
  // Above the header's bottom line (the 0 m tick stands on it), not a pixel changed.
  EXPECT_EQ(top.copy(0, 0, top.width(), header - 3), scrolled.copy(0, 0, top.width(), header - 3));
  EXPECT_NE(top.copy(0, header + 2, top.width(), 200), scrolled.copy(0, header + 2, top.width(), 200));
  // Only the depths in view are drawn, and they reach the end of the log.
  EXPECT_GT(view_->ViewTopDepth(), 0);
  EXPECT_EQ(view_->ViewBottomDepth(), 3000000);
  EXPECT_TRUE(view_->ReadoutAt(header + 10).contains(QStringLiteral("ショート 80.0 Ω-m")));
}

// The depth the status bar reads out, as text ("12.34 m"), or empty.
QString ReadoutDepth(const MainForm& form) {
  static const QRegularExpression depth(QStringLiteral("^深度 (\\d+\\.\\d\\d m)"));
  return depth.match(form.StatusText()).captured(1);
}

TEST_F(LogWindowTest, TheReadoutFollowsTheHairLineThroughScrollsZoomsAndResizes) {
  const int y = YOf(5.03);
  ASSERT_FALSE(ReadoutUnderMouse(y).isEmpty());
  // The pointer stays where it is; the logs move under it.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"zoomed", [&] { view_->SetZoom(view_->Zoom() * 1.5); }},
      {"scrolled", [&] { view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum()); }},
      {"resized", [&] { form_->GetWidget()->resize(1100, 900); }},  // the body at the end comes down
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    const int64_t before = view_->DepthAt(y);
    step();
    QApplication::processEvents();
    const int64_t now = view_->DepthAt(y);
    ASSERT_NE(now, before) << "the step moved the logs";
    EXPECT_EQ(ReadoutDepth(*form_), DepthText(now)) << form_->StatusText().toStdString();
    EXPECT_EQ(view_->HairDepth(), now);
    EXPECT_GT(view_->viewport()->grab().toImage().pixelColor(10, y).red(), 150) << "the hair line stays under the pointer";
  }
  EXPECT_TRUE(form_->StatusText().contains(QStringLiteral("A  自然電位 30 mV"))) << form_->StatusText().toStdString();
}

TEST_F(LogWindowTest, ALongReadoutNeverWidensTheWindow) {
  form_->GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"))->selectAll();
  form_->GetWidget()->resize(480, 600);
  QApplication::processEvents();
  const int width = form_->GetWidget()->width();
  ASSERT_EQ(width, 480);
  const QString text = ReadoutUnderMouse(YOf(5.03));
  QApplication::processEvents();
  auto* readout = form_->GetWidget()->findChild<QLabel*>(QStringLiteral("Readout"));
  ASSERT_NE(readout, nullptr);
  // Too long for the room: cut short with the whole text in the tool tip, the window as wide as it was.
  ASSERT_GT(readout->fontMetrics().horizontalAdvance(text), width);
  EXPECT_TRUE(readout->text().endsWith(QStringLiteral("…"))) << readout->text().toStdString();
  EXPECT_EQ(readout->toolTip(), text);
  EXPECT_EQ(form_->GetWidget()->width(), width);
  EXPECT_LE(form_->GetWidget()->minimumSizeHint().width(), width);
  Save("window_long_readout.png");
  // The mouse leaves the logs for the status bar: the read-out stays, tool tip and all.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(view_->viewport(), &leave);
  QTest::mouseMove(readout, readout->rect().center());
  QApplication::processEvents();
  EXPECT_EQ(form_->StatusText(), text);
  EXPECT_EQ(readout->toolTip(), text);
  EXPECT_GE(view_->HairY(), 0) << "the hair line stays at its depth";
}

TEST_F(LogWindowTest, TheHairLineStopsAtTheEndOfTheLog) {
  const auto hairAt = [](const QImage& picture, int y) {
    const QColor colour = picture.pixelColor(10, y);
    return colour.red() > 150 && colour.green() < 100;
  };
  // The mouse low in the view, then zoomed out under it: the log ends above the mouse.
  const int low = view_->viewport()->height() - 20;
  ASSERT_FALSE(ReadoutUnderMouse(low).isEmpty());
  view_->SetZoom(0.2);
  QApplication::processEvents();
  const int end = YOf(30);
  ASSERT_LT(end + 30, low);
  EXPECT_EQ(view_->HairDepth(), -1);
  EXPECT_FALSE(form_->StatusText().startsWith(QStringLiteral("深度"))) << form_->StatusText().toStdString();
  EXPECT_FALSE(hairAt(view_->viewport()->grab().toImage(), low));
  EXPECT_FALSE(ReadoutUnderMouse(end - 2).isEmpty());
  EXPECT_TRUE(hairAt(view_->viewport()->grab().toImage(), end - 2));
  EXPECT_TRUE(ReadoutUnderMouse(end + 20).isEmpty());
  EXPECT_EQ(view_->HairDepth(), -1);
  const QImage below = view_->viewport()->grab().toImage();
  for (int y = end + 2; y < view_->viewport()->height(); ++y) ASSERT_FALSE(hairAt(below, y)) << "a hair line at " << y;
}

TEST_F(LogWindowTest, TheFrozenAxisNamesTheBoreholeBesideIt) {
  form_->GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"))->selectAll();
  QApplication::processEvents();
  QWidget* viewport = view_->viewport();
  view_->SetZoom(view_->FitWidthZoom(viewport->width() * 2));
  QApplication::processEvents();
  const double scale = view_->Zoom() * view_->DotsPerInch() / 2540.0;
  const int second = static_cast<int>(view_->Sheet().panels[1].left * scale);  // B's left edge, in pixels
  const int axis = view_->FrozenAxisWidth();
  ASSERT_LT(second, view_->horizontalScrollBar()->maximum());
  // The corner above the axis, where the name stands.
  const auto corner = [&](int scroll) {
    view_->horizontalScrollBar()->setValue(scroll);
    QApplication::processEvents();
    return viewport->grab().toImage().copy(0, 0, axis - 1, YOf(0) - 3);
  };
  const QImage a = corner(0);
  EXPECT_EQ(view_->FrozenAxisName(), u"A");
  EXPECT_EQ(corner(second - axis - 20), a) << "A's columns are still beside the axis";
  EXPECT_EQ(view_->FrozenAxisName(), u"A");
  // B's own axis arrives and pushes A's out: 20 pixels of it have gone, B's axis follows,
  // never a copy of it beside itself.
  const QImage pushed = corner(second - axis + 20);
  EXPECT_EQ(pushed.copy(0, 0, axis - 21, pushed.height()), a.copy(20, 0, axis - 21, a.height()));
  EXPECT_EQ(view_->FrozenAxisName(), u"A");
  Save("window_frozen_axis_pushed.png");
  const QImage b = corner(second + 20);
  EXPECT_NE(b, a);
  EXPECT_EQ(view_->FrozenAxisName(), u"B");
  EXPECT_EQ(corner(second + 200), b) << "B's axis stays";
  Save("window_frozen_axis_b.png");
}

// Each row of the dump's readings of one borehole: depth, potential, each log ("—": none).
std::vector<QStringList> DumpedRows(Project& project, const String& name) {
  std::ostringstream out;
  DumpBoreholes(SelectBoreholes(project, {name}), out);
  const QJsonObject borehole =
      QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object()["boreholes"].toArray()[0].toObject();
  std::vector<std::vector<std::pair<QString, QString>>> curves(1);  // the potential first
  for (const QJsonValue data : borehole["data"].toArray()) {
    for (const QJsonValue entry : data["entries"].toArray()) {
      curves[0].emplace_back(entry[0].toString(), entry[1].toString());
    }
    for (const QJsonValue log : data["logs"].toArray()) {
      curves.emplace_back();
      for (const QJsonValue reading : log["readings"].toArray()) {
        curves.back().emplace_back(reading[0].toString(), reading[1].toString());
      }
    }
  }
  std::map<double, QStringList> rows;
  for (size_t c = 0; c < curves.size(); ++c) {
    for (const auto& [depth, value] : curves[c]) {
      QStringList& row = rows[depth.toDouble()];
      if (row.isEmpty()) row << depth << QStringList(static_cast<qsizetype>(curves.size()), QStringLiteral("—"));
      row[static_cast<qsizetype>(c) + 1] = value.isEmpty() ? QStringLiteral("—") : value;
    }
  }
  std::vector<QStringList> list;
  for (const auto& [depth, row] : rows) list.push_back(row);
  return list;
}

std::vector<QStringList> TableRows(const ReadingsModel& model) {
  std::vector<QStringList> rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) cells << model.index(row, column).data().toString();
    rows.push_back(cells);
  }
  return rows;
}

TEST_F(LogWindowTest, TheReadingsTableShowsWhatWasReadAndFollowsTheLog) {
  Path(*form_, {u"mView", u"mvTable"})->Click();
  QApplication::processEvents();
  EXPECT_TRUE(form_->TableDock()->isVisible());
  EXPECT_TRUE(Path(*form_, {u"mView", u"mvTable"})->GetChecked());
  ReadingsTable* table = form_->Table();
  const ReadingsModel& model = table->Readings();
  ASSERT_EQ(model.columnCount(), 4);
  EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ロング (Ω-m)"));
  EXPECT_EQ(TableRows(model), DumpedRows(session_->CurrentProject(), u"A"));
  EXPECT_EQ(model.rowCount(), 301);

  // A row chosen puts the hair line at its depth, scrolling the log to it.
  table->selectRow(model.RowAt(2500000));
  QApplication::processEvents();
  EXPECT_EQ(view_->HairDepth(), 2500000);
  EXPECT_LE(view_->ViewTopDepth(), 2500000);
  EXPECT_GE(view_->ViewBottomDepth(), 2500000);
  EXPECT_EQ(ReadoutDepth(*form_), QStringLiteral("25.00 m"));
  EXPECT_GT(view_->viewport()->grab().toImage().pixelColor(10, view_->HairY()).red(), 150);
  Save("window_readings_table.png");
  // The log scrolled scrolls the table: its top row is the log's top depth.
  view_->verticalScrollBar()->setValue(0);
  QApplication::processEvents();
  EXPECT_EQ(table->rowAt(0), 0);
  view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum() / 2);
  QApplication::processEvents();
  EXPECT_EQ(table->rowAt(0), model.RowAt(view_->ViewTopDepth()));
  EXPECT_GT(table->rowAt(0), 0);

  // Ctrl+C: the chosen rows with the columns' names; a reading that is not there is an empty field.
  table->clearSelection();
  table->selectionModel()->select(QItemSelection(model.index(1, 0), model.index(2, 3)), QItemSelectionModel::Select);
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("深度 (m)\t自然電位 (mV)\tショート (Ω-m)\tロング (Ω-m)\n"
                           "0.10\t-12\t20.0\t35.5\n"
                           "0.20\t-12\t20.0\t35.5\n"));
  form_->SelectBorehole(1);
  QApplication::processEvents();
  EXPECT_EQ(TableRows(model), DumpedRows(session_->CurrentProject(), u"B"));
  table->selectionModel()->select(QItemSelection(model.index(0, 0), model.index(0, 2)), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(table->SelectionText(), QStringLiteral("深度 (m)\t自然電位 (mV)\tショート (Ω-m)\n0.00\t\t7.0\n"));
}

TEST_F(HostWindowTest, TheReadingsTableSortsByDepthAndKeepsEveryReading) {
  const fs::path path = dir_ / "unsorted.xml";
  {
    std::ofstream out(path);
    out << "<project><boring name=\"C\"><NATURAL_EV_DATA>"
           "<data><depth>2.0</depth><ev>5</ev></data><data><depth>1.0</depth><ev>-3</ev></data>"
           "</NATURAL_EV_DATA><RS_LOGGING_DATA><log><name>L</name><datas>"
           "<data><depth>1.5</depth><resistivity>9.0</resistivity></data>"
           "<data><depth>1.0</depth><resistivity>8.0</resistivity></data>"
           "<data><depth>1.5</depth><resistivity>9.5</resistivity></data>"
           "</datas></log></RS_LOGGING_DATA></boring><boring name=\"D\"><NATURAL_EV_DATA>"
           "<data><depth>0.1524</depth><ev>-7</ev></data><data><depth>0.762</depth><ev>-8</ev></data>"
           "</NATURAL_EV_DATA></boring></project>";
  }
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  ASSERT_TRUE(form.OpenProject(QString::fromStdString(path.string())));
  form.Show();
  EXPECT_EQ(form.Table()->Readings().rowCount(), 0) << "not read while hidden";
  Path(form, {u"mView", u"mvTable"})->Click();
  // Two readings of L at 1.5 m take two rows; the potential has none there.
  EXPECT_EQ(TableRows(form.Table()->Readings()),
            (std::vector<QStringList>{{"1.00", "-3", "8.0"}, {"1.50", "—", "9.0"}, {"1.50", "—", "9.5"}, {"2.00", "5", "—"}}));
  EXPECT_EQ(form.Table()->Readings().RowAt(150000), 1);
  EXPECT_EQ(form.Table()->Readings().RowAt(160000), 3);
  EXPECT_EQ(form.Table()->Readings().RowAt(900000), 3);
  EXPECT_EQ(form.TableDock()->windowTitle(), QStringLiteral("データ表 — C"));

  // Depths read in feet (0.1524 m) show as the read-out gives them, to the centimetre;
  // the title follows the borehole shown first.
  form.SelectBorehole(1);
  EXPECT_EQ(form.TableDock()->windowTitle(), QStringLiteral("データ表 — D"));
  EXPECT_EQ(TableRows(form.Table()->Readings()), (std::vector<QStringList>{{"0.15", "-7"}, {"0.76", "-8"}}));
  EXPECT_TRUE(form.View()->ReadoutAtDepth(15240).startsWith(QStringLiteral("深度 0.15 m"))) << form.View()->ReadoutAtDepth(15240).toStdString();
}

TEST_F(HostWindowTest, ZoomsToTrueSizeAndThroughItButRemembersNoFittedZoom) {
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  {
    MainForm form(session);
    ASSERT_TRUE(form.OpenProject(TinyProject()));
    form.Show();
    form.GetWidget()->resize(1100, 760);
    QApplication::processEvents();
    LogView* view = form.View();
    view->SetZoom(0.75);
    Path(form, {u"mView", u"mvFitWidth"})->Click();
    const double fitted = view->Zoom();
    ASSERT_GT(std::abs(fitted - 1.0), 0.05);
    QTest::keySequence(form.GetWidget(), QKeySequence(Qt::CTRL | Qt::Key_0));
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.0);
    // 拡大 or 縮小 from a fitted zoom comes back to 100 % exactly.
    Path(form, {u"mView", u"mvFitWidth"})->Click();
    const bool larger = fitted > 1.0;
    for (int i = 0; i < 20 && (larger ? view->Zoom() > 1.0 : view->Zoom() < 1.0); ++i) {
      Path(form, {u"mView", larger ? u"mvZoomOut" : u"mvZoomIn"})->Click();
    }
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.0);
    // The zoom box: a zoom from the list, one typed in, and 幅に合わせる.
    ZoomBox* box = form.ZoomControl();
    box->setCurrentIndex(box->findText(QStringLiteral("75 %")));
    emit box->activated(box->currentIndex());
    EXPECT_DOUBLE_EQ(view->Zoom(), 0.75);
    EXPECT_EQ(box->currentText(), QStringLiteral("75 %"));
    box->lineEdit()->setText(QStringLiteral("120"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.2);
    box->lineEdit()->setText(QStringLiteral("abc"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.2);
    EXPECT_EQ(box->currentText(), QStringLiteral("120 %"));
    emit box->activated(box->findText(QStringLiteral("幅に合わせる")));
    EXPECT_DOUBLE_EQ(view->Zoom(), fitted);
    EXPECT_EQ(box->currentText(), QStringLiteral("%1 %").arg(std::lround(fitted * 100)));
    EXPECT_TRUE(form.GetWidget()->close());
  }
  MainForm again(session);
  EXPECT_DOUBLE_EQ(again.View()->Zoom(), 1.2) << "the zoom last chosen, not the fitted one";
}

TEST_F(HostWindowTest, EnablesCommandsWhenTheyCanActAndSaysWhyNot) {
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  const auto states = [&] {
    std::vector<std::pair<bool, QString>> list;
    for (const char16_t* name : {u"mfSave", u"mfSaveAs", u"mfExport", u"mfPrint"}) {
      TMenuItem* item = Path(form, {u"mFile", name});
      EXPECT_EQ(item->GetEnabled(), item->GetAction()->isEnabled());
      list.emplace_back(item->GetEnabled(), item->GetAction()->statusTip());
    }
    return list;
  };
  const QString noProject = QStringLiteral("プロジェクトが開かれていません");
  const QString noBorehole = QStringLiteral("柱状図を表示しているボーリングがありません");
  using States = std::vector<std::pair<bool, QString>>;
  EXPECT_EQ(states(), (States{{false, noProject}, {false, noProject}, {false, noProject}, {false, noProject}}));
  ASSERT_TRUE(form.OpenProject(TinyProject()));
  EXPECT_EQ(states(), (States{{true, {}}, {true, {}}, {true, {}}, {true, {}}}));
  form.GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"))->clearSelection();
  EXPECT_EQ(states(), (States{{true, {}}, {true, {}}, {false, noBorehole}, {false, noBorehole}}));
}

// Answers the next modal window that answer takes (it returns false for any other) once
// it is shown, while the program goes on as under a user; it stops waiting when context
// is destroyed.
void WhenShown(QObject* context, std::function<bool(QWidget*)> answer) {
  QTimer::singleShot(10, context, [context, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || !answer(modal)) WhenShown(context, answer);
  });
}

// Gives the next file chooser shown the path, as if typed, and accepts it.
void ChooseWhenShown(QObject* context, const fs::path& path) {
  WhenShown(context, [path](QWidget* next) {
    auto* chooser = qobject_cast<QFileDialog*>(next);
    if (chooser == nullptr) return false;
    chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path.string()));
    static_cast<QDialog*>(chooser)->accept();
    return true;
  });
}

// Presses the dialog's accepting button (書き出す... and the like).
void PressAccept(QDialog* dialog) {
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  for (QAbstractButton* button : buttons->buttons()) {
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->click();
  }
}

// A big project opens with the window painted and a progress dialog that cancels, by
// its button or by closing the window; the project open before stays open, unchanged.
// The load is held at its first step until the dialog has been answered, so that the
// machine's speed decides nothing.
TEST_F(HostWindowTest, OpensABigProjectWithProgressAndCancelsCleanly) {
  const fs::path big = dir_ / "big.xml";
  {
    std::ofstream out(big, std::ios::binary);
    out << "<project>\n";
    for (int b = 0; b < 20; ++b) {
      out << "  <boring name=\"No." << b << "\">\n    <NATURAL_EV_DATA>\n";
      for (int i = 0; i < 400; ++i) out << "      <data><depth>" << i / 10 << "." << i % 10 << "0</depth><ev>-" << i % 90 << "</ev></data>\n";
      out << "    </NATURAL_EV_DATA>\n  </boring>\n";
    }
    out << "</project>\n";
  }
  const std::string bigBytes = ReadText(big);
  for (const bool byClosing : {false, true}) {
    SCOPED_TRACE(byClosing ? "closing the window" : "the cancel button");
    const QString small = TinyProject();
    const std::string smallBytes = ReadText(small.toStdString());
    Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
    MainForm form(session);
    form.Show();
    ASSERT_TRUE(form.OpenProject(small));

    // Paints of the window's widgets while the big project loads.
    struct PaintCounter : QObject {
      QWidget* window;
      int paints = 0;
      explicit PaintCounter(QWidget* w) : window(w) {}
      bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget != nullptr && widget->window() == window) ++paints;
        return false;
      }
    } counter(form.GetWidget());
    QApplication::instance()->installEventFilter(&counter);
    // The load's thread waits at its first step until the test has answered the dialog.
    std::promise<void> answered;
    std::shared_future<void> release = answered.get_future().share();
    std::atomic<int> steps = 0;
    TaskProgress::SetStepHook([&steps, release](size_t, size_t) {
      if (steps++ == 0) release.wait();
    });
    bool sawProgress = false;
    WhenShown(form.GetWidget(), [&](QWidget* modal) {
      auto* dialog = qobject_cast<QProgressDialog*>(modal);
      if (dialog == nullptr) return false;
      sawProgress = true;
      EXPECT_LT(dialog->value(), dialog->maximum()) << "shown before the load ends";
      EXPECT_GT(counter.paints, 0) << "the window was painted meanwhile";
      if (byClosing) {
        form.GetWidget()->close();
      } else {
        dialog->findChild<QPushButton*>()->click();
      }
      answered.set_value();
      return true;
    });
    EXPECT_FALSE(form.OpenProject(QString::fromStdString(big.string())));
    TaskProgress::SetStepHook({});
    QApplication::instance()->removeEventFilter(&counter);
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(steps, 1) << "stopped where it was held";
    ASSERT_TRUE(session.HasProject());
    EXPECT_EQ(session.CurrentProject().Boreholes().size(), 1u) << "the small project stays open";
    EXPECT_FALSE(session.ReadOnly()) << "and keeps its lock";
    EXPECT_FALSE(fs::exists(dir_ / ".big.xml.lock"));
    EXPECT_EQ(ReadText(big), bigBytes);
    EXPECT_EQ(ReadText(small.toStdString()), smallBytes);
    QApplication::processEvents();
    EXPECT_EQ(form.GetWidget()->isVisible(), !byClosing);
  }
}

TEST_F(LogWindowTest, ExportsTheDepthsAskedForAndNothingForAReversedRange) {
  // ファイル → 柱状図を書き出す: the depths (untouched: the whole log), then the file.
  // Returns the warning the depths got, if any.
  const auto exportPicture = [&](std::optional<std::pair<double, double>> depths, const fs::path& file) {
    auto warning = std::make_shared<QString>();
    WhenShown(form_->GetWidget(), [depths, file, warning](QWidget* modal) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (modal->objectName() != QStringLiteral("ExportDialog")) {
        ADD_FAILURE() << "the depths come first, not " << modal->objectName().toStdString();
        if (dialog != nullptr) dialog->reject();
        return true;
      }
      if (depths) {
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("FromBox"))->setValue(depths->first);
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("ToBox"))->setValue(depths->second);
        if (depths->first < depths->second) {
          EXPECT_TRUE(dialog->grab().save(QString::fromStdString(std::string(PICTURE_DIR) + "/window_export_depths.png")));
        }
      }
      // A warning or the file chooser follows; each waits only while the dialog exists.
      WhenShown(dialog, [warning, dialog](QWidget* next) {
        if (auto* box = qobject_cast<QMessageBox*>(next)) {
          *warning = box->text();
          box->accept();
          // The dialog stays open for another try; the user gives up.
          WhenShown(dialog, [dialog](QWidget* again) {
            if (again != dialog) return false;
            dialog->reject();
            return true;
          });
          return true;
        }
        return false;
      });
      ChooseWhenShown(dialog, file);
      PressAccept(dialog);
      return true;
    });
    Path(*form_, {u"mFile", u"mfExport"})->Click();
    return *warning;
  };

  EXPECT_EQ(exportPicture(std::nullopt, dir_ / "whole.png"), QString());
  EXPECT_EQ(exportPicture(std::pair{2.0, 28.0}, dir_ / "part.png"), QString());
  const QImage whole(QString::fromStdString((dir_ / "whole.png").string()));
  const QImage part(QString::fromStdString((dir_ / "part.png").string()));
  ASSERT_FALSE(whole.isNull());
  ASSERT_FALSE(part.isNull());
  // 4 m less of the body at 1/100 is 40 mm less, 472.4 pixels at 300 dpi; the same width.
  EXPECT_NEAR(whole.height() - part.height(), 472.4, 1.0);
  EXPECT_EQ(part.width(), whole.width());
  ASSERT_TRUE(part.save(QString::fromStdString(std::string(PICTURE_DIR) + "/window_export_2_28.png")));

  const QString warning = exportPicture(std::pair{20.0, 10.0}, dir_ / "reversed.png");
  EXPECT_TRUE(warning.contains(QStringLiteral("逆か空"))) << warning.toStdString();
  EXPECT_FALSE(fs::exists(dir_ / "reversed.png"));
  const QString beyond = exportPicture(std::pair{2.0, 31.0}, dir_ / "beyond.png");
  EXPECT_EQ(beyond, QStringLiteral("まで 31.00 m は柱状図の深度 (0.00〜30.00 m) の外です"));
  EXPECT_FALSE(fs::exists(dir_ / "beyond.png"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The export's range starts as the whole logs of the boreholes shown; a range chosen is
// kept for them in this project only, and the dialog says what it leaves out.
TEST_F(LogWindowTest, TheExportRangeIsTheWholeLogUnlessChosenInThisProject) {
  const auto exportDialog = [&](std::function<void(QDialog&)> act) {
    WhenShown(form_->GetWidget(), [act](QWidget* modal) {
      if (modal->objectName() != QStringLiteral("ExportDialog")) return false;
      act(*static_cast<QDialog*>(modal));
      return true;
    });
    Path(*form_, {u"mFile", u"mfExport"})->Click();
    QApplication::processEvents();
  };
  const auto range = [](QDialog& dialog) {
    return std::pair{dialog.findChild<QDoubleSpinBox*>(QStringLiteral("FromBox"))->value(),
                     dialog.findChild<QDoubleSpinBox*>(QStringLiteral("ToBox"))->value()};
  };
  const auto shown = [&](QDialog& dialog) {
    const auto [from, to] = range(dialog);
    dialog.reject();
    return std::pair{from, to};
  };
  std::pair<double, double> seen;
  exportDialog([&](QDialog& dialog) { seen = shown(dialog); });
  EXPECT_EQ(seen, (std::pair{0.0, 30.0}));

  QString warning;
  exportDialog([&](QDialog& dialog) {
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("FromBox"))->setValue(2);
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("ToBox"))->setValue(8);
    warning = dialog.findChild<QLabel*>(QStringLiteral("RangeWarning"))->text();
    ChooseWhenShown(&dialog, dir_ / "part.png");
    PressAccept(&dialog);
  });
  EXPECT_EQ(warning, QStringLiteral("A の 0.00〜2.00 m と 8.00〜30.00 m は範囲外です"));
  EXPECT_TRUE(fs::exists(dir_ / "part.png"));
  exportDialog([&](QDialog& dialog) { seen = shown(dialog); });
  EXPECT_EQ(seen, (std::pair{2.0, 8.0})) << "kept for A in this project";

  // Both boreholes: their whole logs; B ends at 12 m.
  form_->GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"))->selectAll();
  exportDialog([&](QDialog& dialog) {
    seen = range(dialog);
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("ToBox"))->setValue(10);
    warning = dialog.findChild<QLabel*>(QStringLiteral("RangeWarning"))->text();
    dialog.reject();
  });
  EXPECT_EQ(seen, (std::pair{0.0, 30.0}));
  EXPECT_EQ(warning, QStringLiteral("A の 10.00〜30.00 m は範囲外です\nB の 10.00〜12.00 m は範囲外です"));

  // Another project with boreholes of the same names starts whole; back in the first, A
  // has its range again.
  fs::copy_file(dir_ / "two.xml", dir_ / "other.xml");
  for (const auto& [project, expected] : {std::pair{"other.xml", std::pair{0.0, 30.0}}, std::pair{"two.xml", std::pair{2.0, 8.0}}}) {
    SCOPED_TRACE(project);
    ASSERT_TRUE(form_->OpenProject(QString::fromStdString((dir_ / project).string())));
    exportDialog([&](QDialog& dialog) { seen = shown(dialog); });
    EXPECT_EQ(seen, expected);
  }
}

// 柱状図を書き出す's chooser: the type chosen decides the format and the extension of a
// name typed without one, and is offered again; the choosers start in the folder used
// last with the project, else its own, never another project's.
TEST_F(LogWindowTest, TheChosenFileTypeDecidesAndEveryChooserStartsWithTheProject) {
  struct Seen {
    QString folder, filter, name;
  };
  // Exports through the menu; the chooser is seen, then given a type and a name (or
  // cancelled without a name).
  const auto exportAs = [&](int type, const QString& name) {
    auto seen = std::make_shared<Seen>();
    WhenShown(form_->GetWidget(), [=](QWidget* modal) {
      if (modal->objectName() != QStringLiteral("ExportDialog")) return false;
      auto* dialog = static_cast<QDialog*>(modal);
      WhenShown(dialog, [=](QWidget* next) {
        auto* chooser = qobject_cast<QFileDialog*>(next);
        if (chooser == nullptr) return false;
        *seen = {chooser->directory().absolutePath(), chooser->selectedNameFilter(),
                 chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text()};
        if (name.isEmpty()) {
          chooser->reject();
          return true;
        }
        chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->setCurrentIndex(type);  // as the user picks it
        chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        static_cast<QDialog*>(chooser)->accept();
        return true;
      });
      PressAccept(dialog);
      return true;
    });
    Path(*form_, {u"mFile", u"mfExport"})->Click();
    return *seen;
  };
  const QString folder = QString::fromStdString(dir_.string());
  fs::create_directories(dir_ / "pictures");
  const QString pictures = QString::fromStdString((dir_ / "pictures").string());

  Seen seen = exportAs(1, pictures + QStringLiteral("/B1-3"));
  EXPECT_EQ(seen.folder, folder) << "the project's folder";
  EXPECT_EQ(ReadText(dir_ / "pictures" / "B1-3.svg").rfind("<?xml", 0), 0u) << "an SVG with its extension";
  EXPECT_FALSE(fs::exists(dir_ / "pictures" / "B1-3"));
  seen = exportAs(0, {});
  EXPECT_EQ(seen.folder, pictures) << "the folder used last with the project";
  EXPECT_EQ(seen.filter, QStringLiteral("SVG 画像 (*.svg)"));
  EXPECT_EQ(seen.name, QStringLiteral("two_A.svg"));
  // A name with another type's extension is that type.
  exportAs(1, pictures + QStringLiteral("/B1-4.pdf"));
  EXPECT_EQ(ReadText(dir_ / "pictures" / "B1-4.pdf").rfind("%PDF", 0), 0u);

  // Another project: its own folder, for the add-ons' choosers too.
  fs::create_directories(dir_ / "other");
  fs::copy_file(dir_ / "two.xml", dir_ / "other" / "two.xml");
  ASSERT_TRUE(form_->OpenProject(QString::fromStdString((dir_ / "other" / "two.xml").string())));
  const QString other = QString::fromStdString((dir_ / "other").string());
  EXPECT_EQ(exportAs(0, {}).folder, other);
  QString csvFolder;
  WhenShown(form_->GetWidget(), [&](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    if (chooser == nullptr) return false;
    csvFolder = chooser->directory().absolutePath();
    chooser->reject();
    return true;
  });
  TOpenDialog csv(nullptr);  // as the viewer's import dialog asks for CSV files, with no folder of its own
  csv.SetFilter(u"CSV (*.csv)|*.csv");
  EXPECT_FALSE(csv.Execute());
  EXPECT_EQ(csvFolder, other);
}

// The window from the keyboard: the log scrolls by a grid step, goes to its ends, zooms
// with Ctrl+= and Ctrl+-, and Esc cancels the add-on's dialogs.
TEST_F(LogWindowTest, AnswersTheKeyboard) {
  QApplication::setActiveWindow(form_->GetWidget());
  view_->setFocus();
  QScrollBar* bar = view_->verticalScrollBar();
  const int metre = static_cast<int>(std::lround(view_->UnitsPerMetre() * view_->Zoom() * view_->DotsPerInch() / 2540.0));
  ASSERT_GT(bar->maximum(), 3 * metre);
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    int from;  // scrolled to first; -1: the bottom
    int to;
  } cases[] = {
      {"↓", Qt::Key_Down, Qt::NoModifier, 0, metre},
      {"↑", Qt::Key_Up, Qt::NoModifier, 2 * metre, metre},
      {"End", Qt::Key_End, Qt::NoModifier, 0, -1},
      {"Home", Qt::Key_Home, Qt::NoModifier, -1, 0},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, metre, -1},
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bar->setValue(c.from < 0 ? bar->maximum() : c.from);
    QTest::keyClick(view_, static_cast<Qt::Key>(c.key), c.modifiers);
    EXPECT_EQ(bar->value(), c.to < 0 ? bar->maximum() : c.to);
  }
  view_->SetZoom(1.0);
  QTest::keyClick(view_, Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view_->Zoom(), 1.1);
  QTest::keyClick(view_, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view_->Zoom(), 1.0);

  // Esc in the add-on's settings dialog, as キャンセル would.
  bool closed = false;
  WhenShown(form_->GetWidget(), [&](QWidget* modal) {
    QWidget* focus = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
    QTest::keyClick(focus, Qt::Key_Escape);
    QTimer::singleShot(0, [&] {
      closed = QApplication::activeModalWidget() == nullptr;
      if (!closed) QApplication::activeModalWidget()->close();  // so that a failure does not hang
    });
    return true;
  });
  Path(*form_, {u"mSetting", u"msAddon", u"msaRS"})->Click();
  QApplication::processEvents();
  EXPECT_TRUE(closed);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Ctrl + wheel zooms about the depth under the mouse, in and out.
TEST_F(LogWindowTest, CtrlWheelKeepsTheDepthUnderTheMouse) {
  view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum() / 3);
  const int y = view_->viewport()->height() * 2 / 3;
  const int64_t depth = view_->DepthAt(y);
  ASSERT_GT(depth, 0);
  for (const int delta : {120, 120, -120, -120, -120}) {
    SCOPED_TRACE(delta);
    const QPointF at(60, y);
    QWheelEvent wheel(at, view_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &wheel);
    // Within the depth of a pixel.
    const double pixel = 100000.0 * 2540.0 / (view_->UnitsPerMetre() * view_->Zoom() * view_->DotsPerInch());
    EXPECT_NEAR(static_cast<double>(view_->DepthAt(y)), static_cast<double>(depth), pixel);
  }
  EXPECT_NE(view_->Zoom(), 1.0);
}

// ファイル → 検層データを書き出す: CSV in UTF-8, the borehole shown and the other, into folder.
void ExportBothAsCsvInto(QWidget* window, const fs::path& folder) {
  WhenShown(window, [window, folder](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("LogFileDialog")) return false;
    auto* dialog = static_cast<QDialog*>(modal);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("boreholes"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked) << "the borehole shown";
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    dialog->findChild<QComboBox*>(QStringLiteral("format"))->setCurrentIndex(1);
    dialog->findChild<QComboBox*>(QStringLiteral("encoding"))->setCurrentIndex(1);
    EXPECT_FALSE(dialog->findChild<QCheckBox*>(QStringLiteral("ascii"))->isEnabled()) << "LAS only";
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString(std::string(PICTURE_DIR) + "/window_export_logs.png")));
    ChooseWhenShown(window, folder);
    PressAccept(dialog);
    return true;
  });
}

constexpr const char* kCsvOfA = "\xEF\xBB\xBFショート,,ロング,,自然電位\r\n0.00,20.0,0.00,35.5,0.00,-12\r\n0.10,20.0,";

TEST_F(LogWindowTest, ExportsTheReadingsOfTheChosenBoreholesIntoAFolder) {
  const fs::path folder = dir_ / "logs";
  fs::create_directories(folder);
  ExportBothAsCsvInto(form_->GetWidget(), folder);
  Path(*form_, {u"mFile", u"mfExportLogs"})->Click();
  const std::string a = ReadText(folder / "A.csv");
  const std::string b = ReadText(folder / "B.csv");
  EXPECT_EQ(a.rfind(kCsvOfA, 0), 0u) << a;
  EXPECT_EQ(b.rfind("\xEF\xBB\xBFショート\r\n0.00,7.0\r\n0.10,7.0\r\n", 0), 0u) << b;
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LogWindowTest, NeverExportsTwoBoreholesIntoOneFile) {
  // B's name leads to the file A's readings go to: B is refused, A's file stays A's.
  const fs::path folder = dir_ / "logs";
  fs::create_directories(folder);
  fs::create_symlink("A.csv", folder / "B.csv");
  QWidget* window = form_->GetWidget();
  ExportBothAsCsvInto(window, folder);
  QString refusal;
  WhenShown(window, [&refusal](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return false;
    refusal = box->text();
    box->done(QMessageBox::Ok);
    return true;
  });
  Path(*form_, {u"mFile", u"mfExportLogs"})->Click();
  EXPECT_TRUE(refusal.contains(QStringLiteral("B.csv は、この書き出しで別のボーリングを書いたファイルと同じファイルです"))) << refusal.toStdString();
  const std::string a = ReadText(folder / "A.csv");
  EXPECT_EQ(a.rfind(kCsvOfA, 0), 0u) << a;
}

TEST_F(LogWindowTest, KeepsTheDepthAxisAtTheLeftWhileTheColumnsScrollSideways) {
  form_->GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"))->selectAll();
  QApplication::processEvents();
  QWidget* viewport = view_->viewport();
  view_->SetZoom(view_->FitWidthZoom(viewport->width() * 2));  // two logs, twice the window's width
  QApplication::processEvents();
  QScrollBar* sideways = view_->horizontalScrollBar();
  ASSERT_GT(sideways->maximum(), 300);
  const int axis = view_->FrozenAxisWidth();
  ASSERT_GT(axis, 20);
  const int width = viewport->width();
  const int height = viewport->height();
  const QImage before = viewport->grab().toImage();

  const int dx = 200;
  sideways->setValue(dx);
  QApplication::processEvents();
  const QImage after = viewport->grab().toImage();
  // The axis stands where it stood, header and body; beside it the columns moved by dx.
  // (The axis' last pixel column is shared with what the first column draws on its edge.)
  EXPECT_EQ(after.copy(0, 0, axis - 1, height), before.copy(0, 0, axis - 1, height));
  EXPECT_EQ(after.copy(axis, 0, width - axis - dx, height), before.copy(axis + dx, 0, width - axis - dx, height));
  EXPECT_NE(after.copy(axis, 0, dx, height), before.copy(axis, 0, dx, height));

  // Scrolled down as well: the corner above the axis stays both ways, and the read-out
  // with its hair line still follows the mouse across the axis.
  view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum() / 2);
  QApplication::processEvents();
  const int header = YOf(0) + view_->verticalScrollBar()->value();
  const QImage down = viewport->grab().toImage();
  EXPECT_EQ(down.copy(0, 0, axis - 1, header - 3), before.copy(0, 0, axis - 1, header - 3));
  EXPECT_NE(down.copy(0, header + 2, axis - 1, height - header - 2), after.copy(0, header + 2, axis - 1, height - header - 2));
  const int y = header + (height - header) / 2;
  EXPECT_TRUE(ReadoutUnderMouse(y).contains(QStringLiteral("A  自然電位 30 mV"))) << "the deeper half";
  EXPECT_GT(viewport->grab().toImage().pixelColor(axis / 2, y).red(), 150);
  Save("window_scrolled_sideways.png");
}

TEST_F(LogWindowTest, ShowsSelectedBoreholesSideBySideAndPrintsThem) {
  form_->GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"))->selectAll();
  QApplication::processEvents();
  const LogSheet& sheet = view_->Sheet();
  ASSERT_EQ(sheet.panels.size(), 2u);
  EXPECT_EQ(sheet.panels[0].borehole->BoringName, u"A");
  EXPECT_EQ(sheet.panels[1].borehole->BoringName, u"B");
  // One depth scale: A's header is the taller (two logs), B's follows it; B reaches A's depth.
  EXPECT_EQ(sheet.panels[1].layout.headerHeight, sheet.panels[0].layout.headerHeight);
  EXPECT_EQ(sheet.panels[1].layout.bottomDepth, 3000000);
  EXPECT_EQ(sheet.panels[1].left, sheet.panels[0].layout.Width());
  const QString text = ReadoutUnderMouse(YOf(5.03));
  EXPECT_TRUE(text.contains(QStringLiteral("A  自然電位 -12 mV")) && text.contains(QStringLiteral("B  自然電位 —  ショート 7.0 Ω-m")))
      << text.toStdString();
  Save("window_side_by_side.png");

  // ファイル → 印刷 with A3 and 2 to 28 m: at 1/100 one page holds the 26 m.
  PrintChoices choices;
  PrintDialog dialog(sheet, session_->Viewer(), choices, form_->GetWidget());
  dialog.SetPaper(QStringLiteral("A3"));
  dialog.SetDepths(2, 28);
  ASSERT_TRUE(dialog.grab().save(QString::fromStdString(std::string(PICTURE_DIR) + "/window_print_dialog.png")));
  QPrinter printer(QPrinter::HighResolution);
  dialog.SetUp(printer);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = QString::fromStdString((dir_ / "print.pdf").string());
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(dialog.PrintOn(printer));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 (\\d+)[.\\d]* (\\d+)[.\\d]*\\]"));
  QStringList boxes;
  for (auto match = box.globalMatch(QString::fromLatin1(bytes)); match.hasNext();) {
    const auto found = match.next();
    boxes << found.captured(1) + u'x' + found.captured(2);
  }
  EXPECT_EQ(boxes, QStringList{QStringLiteral("842x1191")});  // one A3 page, in points
  // A reversed range is refused before anything is printed.
  dialog.SetDepths(20, 10);
  EXPECT_THROW(dialog.ChosenSheet(), PageError);
}

}  // namespace
