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
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "host/Session.h"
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

}  // namespace
