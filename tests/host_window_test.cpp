// The host's main window with the real add-ons, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "host/DumpCommand.h"
#include "host/Session.h"
#include "host/UnattendedImport.h"
#include "host/gui/QtTranslations.h"
#include "host/gui/LogView.h"
#include "host/gui/MainForm.h"
#include "lib/Lxjsonio.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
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
  fs::path dir_;
};

TEST_F(HostWindowTest, PlacesTheViewerEntryUnderSettingsAndAppliesItsDialog) {
  Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
  MainForm form(session);
  ASSERT_TRUE(form.OpenProject(QString::fromStdString(std::string(TEST_DATA_DIR) + "/tiny-project.xml")));

  TMenuItem* addon = Child(Child(form.MainMenu()->GetItems(), u"mSetting"), u"msAddon");
  ASSERT_NE(addon, nullptr);
  EXPECT_TRUE(addon->GetVisible());
  TMenuItem* entry = Child(addon, u"msaRS");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetCaption(), u"電気検層アドオン設定");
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
    QTimer::singleShot(0, [&question, button, other] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      question = box->text();
      if (!other.empty()) {
        QTimer::singleShot(0, [other] {
          auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(dialog, nullptr);
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(other.string()));
          static_cast<QDialog*>(dialog)->accept();  // the user presses Save
        });
      }
      box->button(button)->click();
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

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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
  ASSERT_TRUE(form.OpenProject(QString::fromStdString(std::string(TEST_DATA_DIR) + "/tiny-project.xml")));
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
  const int before = form.View()->width();
  Path(form, {u"mView", u"mvFitWidth"})->Click();
  QApplication::processEvents();
  auto* scroll = qobject_cast<QScrollArea*>(form.View()->parentWidget()->parentWidget());
  ASSERT_NE(scroll, nullptr);
  EXPECT_GT(form.View()->width(), before);
  EXPECT_NEAR(form.View()->width(), scroll->viewport()->width() - scroll->verticalScrollBar()->sizeHint().width(), 2);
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

TEST_F(HostWindowTest, UndoGivesTheBoreholesBackTheirDataFromBeforeTheImport) {
  const fs::path examples = fs::path(TEST_DATA_DIR) / ".." / ".." / "examples";
  const fs::path project = dir_ / "project.xml";
  fs::copy_file(examples / "project.xml", project);
  const std::string bytes = ReadBytes(project);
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

  undo->GetAction()->trigger();
  EXPECT_EQ(Dump(session.CurrentProject()), before);
  EXPECT_FALSE(session.CurrentProject().IsModified());
  EXPECT_FALSE(undo->GetEnabled());  // one step only
  EXPECT_EQ(form.View()->Borehole()->BoringName, u"No.1");
  ASSERT_TRUE(form.SaveProject());
  EXPECT_EQ(ReadBytes(project), bytes);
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

}  // namespace
