// The window's geology: BED files paired with the project's boreholes, the pairing file
// beside the project, and the geology in the log view and its read-out; offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "host/session/Session.h"
#include "host/drawing/LogExport.h"
#include "host/drawing/LogPages.h"
#include "host/drawing/RecordingSurface.h"
#include "host/files/NativePath.h"
#include "host/geology/Correlation.h"
#include "host/geology/GeologyPairing.h"
#include "host/geology/UnjoinedUnits.h"
#include "host/gui/DepthRangeBox.h"
#include "host/gui/GeologyMatchDialog.h"
#include "host/gui/LogPrinting.h"
#include "host/gui/LogView.h"
#include "host/gui/MainForm.h"
#include "host/gui/PrintAllDialog.h"
#include "host/gui/ReadingsTable.h"
#include "host/gui/SectionView.h"
#include "host/gui/SectionWindow.h"
#include "platform/vcl/Menus.h"
#include "tests/FileText.h"
#include "tests/HostRun.h"
#include "tests/PdfText.h"

namespace fs = std::filesystem;

namespace {

// A BED file (2.10, UTF-8) of the borehole called name: sand to 3.5 m, then clay to
// 12 m, and standard penetration tests at 1.15 m (N 4) and 4.15 m (N 17); the collar
// elevation as given (none when empty), and the position's element when given.
std::string BedFile(const std::string& name, const std::string& elevation = "", const std::string& position = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE ボーリング情報 SYSTEM "BED0210.DTD">
<ボーリング情報 DTD_version="2.10">
<標題情報><調査基本情報><調査名>地質調査</調査名><ボーリング名>)" +
         name + R"(</ボーリング名></調査基本情報>)" + position + R"(
<ボーリング基本情報><孔口標高>)" + elevation + R"(</孔口標高></ボーリング基本情報></標題情報>
<コア情報>
<土質岩種区分><土質岩種区分_下端深度>3.50</土質岩種区分_下端深度><土質岩種区分_土質岩種区分1>礫混じり砂</土質岩種区分_土質岩種区分1></土質岩種区分>
<土質岩種区分><土質岩種区分_下端深度>12.00</土質岩種区分_下端深度><土質岩種区分_土質岩種区分1>シルト質粘土</土質岩種区分_土質岩種区分1></土質岩種区分>
<標準貫入試験><標準貫入試験_開始深度>1.15</標準貫入試験_開始深度><標準貫入試験_合計打撃回数>4</標準貫入試験_合計打撃回数><標準貫入試験_合計貫入量>30</標準貫入試験_合計貫入量></標準貫入試験>
<標準貫入試験><標準貫入試験_開始深度>4.15</標準貫入試験_開始深度><標準貫入試験_合計打撃回数>17</標準貫入試験_合計打撃回数><標準貫入試験_合計貫入量>30</標準貫入試験_合計貫入量></標準貫入試験>
</コア情報>
</ボーリング情報>
)";
}

// A BED file's position (JGD2011) at 139°41′SECONDS″ E, 35°41′22″ N.
std::string Position(const char* seconds) {
  return std::string("<経度緯度情報><経度_度>139</経度_度><経度_分>41</経度_分><経度_秒>") + seconds +
         "</経度_秒><緯度_度>35</緯度_度><緯度_分>41</緯度_分><緯度_秒>22</緯度_秒><測地系>2</測地系></経度緯度情報>";
}

// Answers every modal window that shows while it lives: message boxes are counted, their
// texts kept and closed; the match dialog goes to onMatch.
class ModalAnswers {
 public:
  explicit ModalAnswers(std::function<void(GeologyMatchDialog&)> onMatch = {},
                        std::function<void(QWidget*)> onOther = {})
      : onMatch_(std::move(onMatch)), onOther_(std::move(onOther)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes << box->text();
        details << box->detailedText();
        if (QAbstractButton* button = box->button(reply)) button->click();
        else box->accept();
      } else if (auto* match = dynamic_cast<GeologyMatchDialog*>(modal)) {
        ++matchDialogs;
        if (onMatch_) onMatch_(*match);
        else match->reject();
      } else if (onOther_) {
        onOther_(modal);
      }
    });
    timer_.start();
  }
  QStringList boxes;
  QStringList details;  // of each box, in turn
  int matchDialogs = 0;
  QMessageBox::StandardButton reply = QMessageBox::NoButton;  // the button a question gets

 private:
  std::function<void(GeologyMatchDialog&)> onMatch_;
  std::function<void(QWidget*)> onOther_;
  QTimer timer_;
};

// The item of the ファイル menu called name.
TMenuItem* Item(MainForm& form, const String& name) {
  TMenuItem* root = form.MainMenu()->GetItems();
  TMenuItem* file = nullptr;
  for (int32_t i = 0; i < root->GetCount(); ++i) {
    if (root->GetItem(i)->GetName() == u"mFile") file = root->GetItem(i);
  }
  for (int32_t i = 0; file != nullptr && i < file->GetCount(); ++i) {
    if (file->GetItem(i)->GetName() == name) return file->GetItem(i);
  }
  return nullptr;
}

// The item of the 表示 menu called name.
TMenuItem* ViewItem(MainForm& form, const String& name) {
  TMenuItem* root = form.MainMenu()->GetItems();
  for (int32_t i = 0; i < root->GetCount(); ++i) {
    TMenuItem* menu = root->GetItem(i);
    if (menu->GetName() != u"mView") continue;
    for (int32_t j = 0; j < menu->GetCount(); ++j) {
      if (menu->GetItem(j)->GetName() == name) return menu->GetItem(j);
    }
  }
  return nullptr;
}

// Where the frame of a log puts its texts: the y of each text drawn, by the text (the
// last one drawn wins), left of the axis' middle (the elevations) or from it rightwards
// (the depths, and the texts centred on the axis).
struct AxisTexts {
  std::map<std::string, int32_t> left, right;
};
AxisTexts FrameTexts(const LogLayout& layout) {
  RecordingSurface surface;
  DrawLogFrame(layout, u"", surface);
  AxisTexts texts;
  for (const std::string& line : surface.Lines()) {
    std::istringstream fields(line);
    std::string operation, align;
    int32_t x = 0, y = 0;
    fields >> operation >> x >> y;
    if (operation == "TextOutWidth") fields >> align;  // the width
    fields >> align;
    const size_t quote = line.find('"');
    if (!operation.starts_with("TextOut") || quote == std::string::npos) continue;
    const std::string text = line.substr(quote + 1, line.size() - quote - 2);
    (x < layout.axisWidth / 2 ? texts.left : texts.right)[text] = y;
  }
  return texts;
}

class GeologyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("host_window_geology_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bed");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.string()));
    project_ = dir_ / "two.xml";
    std::ofstream out(project_);
    out << "<project>";
    for (const char* name : {"A", "B"}) {
      out << "<boring name=\"" << name << "\"><NATURAL_EV_DATA>";
      for (int i = 0; i <= 100; ++i) out << "<data><depth>" << i / 10.0 << "</depth><ev>" << i << "</ev></data>";
      out << "</NATURAL_EV_DATA></boring>";
    }
    out << "</project>";
    out.close();
    WriteText(dir_ / "bed" / "BED0001.XML", BedFile("Ａ"));  // A in full width
    WriteText(dir_ / "bed" / "BED0009.XML", BedFile("No.9"));
    WriteText(dir_ / "bed" / "broken.xml", "<ボーリング情報 DTD_version=\"2.10\">");
  }
  void TearDown() override {
    form_.reset();
    session_.reset();
    fs::remove_all(dir_);
  }
  // Opens the project in a new window; the first borehole shown.
  // Boreholes A and B, each paired with a BED file that places it: B lies 20″ (503 m)
  // west of A.
  void OpenWithPlacedGeology() {
    WriteText(dir_ / "bed" / "BED0001.XML", BedFile("A", "12.50", Position("40")));
    WriteText(dir_ / "bed" / "BED0002.XML", BedFile("B", "10.00", Position("20")));
    Open();
    form_->ReadGeology({Text(dir_ / "bed" / "BED0001.XML"), Text(dir_ / "bed" / "BED0002.XML")});
  }

  void Open() {
    form_.reset();
    session_ = std::make_unique<Session>(ADDON_DIR, true, (dir_ / "addons.json").string());
    form_ = std::make_unique<MainForm>(*session_);
    ASSERT_TRUE(form_->OpenProject(Text(project_)));
  }
  // The width of the first borehole's log as the window lays it out.
  int32_t Width() const { return form_->View()->Sheet().Width(); }
  static QString Text(const fs::path& path) { return QString::fromStdString(path.string()); }
  QJsonObject Pairing() const {
    QFile file(Text(dir_ / "two.geology.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("boreholes")).toObject();
  }

  fs::path dir_;
  fs::path project_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<MainForm> form_;
};

TEST_F(GeologyWindowTest, PairsByNameKeepsThePairingAndDrawsAndReadsOutTheGeology) {
  ModalAnswers answers;
  {
    Session session(ADDON_DIR, true, (dir_ / "addons.json").string());
    MainForm form(session);
    TMenuItem* item = Item(form, u"mfGeology");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetCaption(), u"ボーリング交換用データ (BED) を読み込む(&G)...");
    EXPECT_FALSE(item->GetEnabled());  // no project yet
  }
  Open();
  EXPECT_TRUE(Item(*form_, u"mfGeology")->GetEnabled());
  const int32_t plain = Width();
  EXPECT_FALSE(fs::exists(dir_ / "two.geology.json"));  // opening writes nothing

  // The file that cannot be read is named; the other is paired by its name, unasked.
  form_->ReadGeology({Text(dir_ / "bed" / "broken.xml"), Text(dir_ / "bed" / "BED0001.XML")});
  ASSERT_EQ(answers.boxes.size(), 1) << answers.boxes.join(u'\n').toStdString();
  EXPECT_TRUE(answers.boxes[0].contains(QStringLiteral("broken.xml"))) << answers.boxes[0].toStdString();
  EXPECT_EQ(answers.matchDialogs, 0);
  const QJsonObject pairing = Pairing();
  EXPECT_EQ(pairing.size(), 1);
  EXPECT_EQ(pairing.value(QStringLiteral("A")).toString(), QStringLiteral("bed/BED0001.XML"));
  EXPECT_GT(Width(), plain);
  form_->Show();
  form_->GetWidget()->resize(1100, 760);
  QApplication::processEvents();
  ASSERT_TRUE(form_->GetWidget()->grab().save(QStringLiteral(PICTURE_DIR "/host_window_geology.png")));

  // すべて印刷 (every borehole ticked, as one is shown) lays each out with its geology.
  std::vector<LogSheet> sheets;
  ModalAnswers printing({}, [&sheets](QWidget* modal) {
    auto* dialog = dynamic_cast<PrintAllDialog*>(modal);
    if (dialog == nullptr) return;
    sheets = dialog->Sheets();
    dialog->reject();
  });
  form_->Printing().PrintAll();
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_NE(sheets[0].panels.at(0).layout.geology, nullptr);  // A
  EXPECT_EQ(sheets[1].panels.at(0).layout.geology, nullptr);  // B has none

  // The read-out names the layer and the N value of the test nearest the hair line.
  const QString at2 = form_->View()->ReadoutAtDepth(2 * 100000);
  EXPECT_TRUE(at2.contains(QStringLiteral("土質 礫混じり砂  N値 4"))) << at2.toStdString();
  const QString at4 = form_->View()->ReadoutAtDepth(4 * 100000);
  EXPECT_TRUE(at4.contains(QStringLiteral("土質 シルト質粘土  N値 17"))) << at4.toStdString();
  const QString at05 = form_->View()->ReadoutAtDepth(50000);  // above the first test
  EXPECT_TRUE(at05.contains(QStringLiteral("N値 —"))) << at05.toStdString();

  // Opened again, the window reads the pairing and draws the geology without asking.
  Open();
  EXPECT_EQ(answers.boxes.size(), 1);
  EXPECT_GT(Width(), plain);
  EXPECT_TRUE(form_->View()->ReadoutAtDepth(2 * 100000).contains(QStringLiteral("礫混じり砂")));
}

TEST_F(GeologyWindowTest, AFolderIsChosenAndReadWithTheFoldersBelowIt) {
  // An electronic delivery, and a folder without BED files.
  const fs::path data = dir_ / "delivery" / "BORING" / "DATA";
  fs::create_directories(data);
  WriteText(data / "BED0001.XML", BedFile("A"));
  WriteText(data / "BED0002.XML", BedFile("B"));
  fs::create_directories(dir_ / "empty");
  Open();
  TMenuItem* item = Item(*form_, u"mfGeologyFolder");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->GetEnabled());
  // Chooses the folder in the chooser the item opens; the boxes shown afterwards.
  const auto choose = [&](const fs::path& folder) {
    bool folders = false;
    ModalAnswers answers({}, [&](QWidget* modal) {
      auto* chooser = qobject_cast<QFileDialog*>(modal);
      if (chooser == nullptr) return;
      folders = chooser->fileMode() == QFileDialog::Directory;
      chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(Text(folder));
      static_cast<QDialog*>(chooser)->accept();
    });
    item->Click();
    EXPECT_TRUE(folders) << "the chooser picks folders";
    return answers.boxes;
  };

  const QStringList none = choose(dir_ / "empty");
  ASSERT_EQ(none.size(), 1);
  EXPECT_TRUE(none[0].contains(QStringLiteral("BED*.XML"))) << none[0].toStdString();
  EXPECT_FALSE(fs::exists(dir_ / "two.geology.json"));

  EXPECT_EQ(choose(dir_ / "delivery"), QStringList());
  const QJsonObject pairing = Pairing();
  EXPECT_EQ(pairing.value(QStringLiteral("A")).toString(), QStringLiteral("delivery/BORING/DATA/BED0001.XML"));
  EXPECT_EQ(pairing.value(QStringLiteral("B")).toString(), QStringLiteral("delivery/BORING/DATA/BED0002.XML"));
}

TEST_F(GeologyWindowTest, TheReadingsTableListsEveryWaterLevel) {
  // Three levels, one of them artesian, read while the table is shown: the table takes
  // them in with the geology, each at its depth, beside the readings there.
  std::string bed = BedFile("A");
  const auto level = [](const std::string& date, const std::string& depth, const std::string& note) {
    return "<孔内水位>" + (date.empty() ? "" : "<孔内水位_測定年月日>" + date + "</孔内水位_測定年月日>") + note +
           "<孔内水位_孔内水位>" + depth + "</孔内水位_孔内水位></孔内水位>";
  };
  bed.insert(bed.find("</コア情報>"),
             level("2019-07-02", "2.30", "") + level("2019-07-01", "1.50", "") +
                 level("", "-0.20", "<孔内水位_水位種別備考>被圧水位、自噴</孔内水位_水位種別備考>"));
  WriteText(dir_ / "bed" / "levels.xml", bed);
  Open();
  form_->Show();
  ViewItem(*form_, u"mvTable")->Click();
  QApplication::processEvents();
  form_->ReadGeology({Text(dir_ / "bed" / "levels.xml")});
  const ReadingsModel& model = form_->Table()->Readings();
  ASSERT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("孔内水位"));
  std::vector<QStringList> levels;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QStringList cells{model.index(row, 0).data().toString(), model.index(row, 1).data().toString(),
                            model.index(row, 2).data().toString()};
    if (cells[2] != QStringLiteral("—")) levels.push_back(cells);
  }
  EXPECT_EQ(levels, (std::vector<QStringList>{{"-0.20", "—", "+0.20 m 自噴"},
                                              {"1.50", "15", "1.50 m (2019-07-01)"},
                                              {"2.30", "23", "2.30 m (2019-07-02)"}}));
  EXPECT_EQ(model.rowCount(), 102);  // the readings' 101 rows and the level above the collar
}

TEST_F(GeologyWindowTest, AFileThatMatchesNoBoreholeIsAskedAndNeverPairedSilently) {
  // Left at 対応付けない, and cancelled: nothing is paired, nothing written.
  for (const bool accept : {true, false}) {
    ModalAnswers answers([accept](GeologyMatchDialog& dialog) {
      EXPECT_FALSE(dialog.Chosen(0).has_value());  // nothing chosen for the user
      if (accept) dialog.accept();
      else dialog.reject();
    });
    Open();
    const int32_t plain = Width();
    form_->ReadGeology({Text(dir_ / "bed" / "BED0009.XML")});
    EXPECT_EQ(answers.matchDialogs, 1);
    EXPECT_FALSE(fs::exists(dir_ / "two.geology.json"));
    EXPECT_EQ(Width(), plain);
  }

  // The user chooses B for it.
  ModalAnswers answers([](GeologyMatchDialog& dialog) {
    dialog.Choose(0, 1);
    dialog.accept();
  });
  Open();
  form_->ReadGeology({Text(dir_ / "bed" / "BED0009.XML")});
  EXPECT_EQ(answers.matchDialogs, 1);
  EXPECT_EQ(Pairing().value(QStringLiteral("B")).toString(), QStringLiteral("bed/BED0009.XML"));
  EXPECT_FALSE(Pairing().contains(QStringLiteral("A")));
}

TEST_F(GeologyWindowTest, APairingThatCannotBeUsedWarnsOnceAndShowsTheLogsAlone) {
  Open();
  const int32_t plain = Width();
  const struct {
    const char* what;
    std::string json;
  } cases[] = {
      {"not JSON", "{ \"boreholes\": "},
      {"a missing file", R"({ "boreholes": { "A": "bed/BED0001.XML", "B": "bed/gone.xml" } })"},
      {"a file that is no BED beside a good one", R"({ "boreholes": { "A": "bed/BED0001.XML", "B": "bed/broken.xml" } })"},
      {"a borehole not in the project", R"({ "boreholes": { "Z": "bed/BED0001.XML" } })"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(dir_ / "two.geology.json", c.json);
    ModalAnswers answers;
    Open();
    QApplication::processEvents();
    EXPECT_EQ(answers.boxes.size(), 1) << answers.boxes.join(u'\n').toStdString();
    EXPECT_EQ(Width(), plain);
    EXPECT_TRUE(form_->View()->Geology().boreholes.empty());
    EXPECT_EQ(ReadText(dir_ / "two.geology.json"), c.json);  // left as it was
  }
}

// What the reader left out is said once, in one warning whose details list it, when the
// files are read and when the project opens with them; the geology is shown.
TEST_F(GeologyWindowTest, WhatTheReaderLeftOutIsShownInOneWarning) {
  std::string withProblems = BedFile("A");
  withProblems.replace(withProblems.find("</コア情報>"), 0,
                       "<色調><色調_下端深度>0.00</色調_下端深度><色調_色調名>灰</色調_色調名></色調>"
                       "<標準貫入試験><標準貫入試験_開始深度>12,5</標準貫入試験_開始深度></標準貫入試験>");
  WriteText(dir_ / "bed" / "BED0001.XML", withProblems);
  WriteText(dir_ / "bed" / "BED0002.XML", BedFile("B"));
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "reopened" : "read");
    ModalAnswers answers;
    Open();
    if (!reopened) form_->ReadGeology({Text(dir_ / "bed" / "BED0001.XML"), Text(dir_ / "bed" / "BED0002.XML")});
    QApplication::processEvents();
    ASSERT_EQ(answers.boxes.size(), 1) << answers.boxes.join(u'\n').toStdString();
    EXPECT_TRUE(answers.boxes[0].contains(QStringLiteral("ボーリング交換用データ 1 ファイルの一部の値を使わずに表示します")))
        << answers.boxes[0].toStdString();
    const QString& details = answers.details[0];
    EXPECT_TRUE(details.contains(QStringLiteral("BED0001.XML で使わなかった値 (2 件)"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("色調 の 1 番目 (灰)は下端深度 0 m"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("「12,5」は数値ではありません"))) << details.toStdString();
    EXPECT_FALSE(details.contains(QStringLiteral("BED0002"))) << details.toStdString();
    EXPECT_EQ(form_->View()->Geology().boreholes.size(), 2u);
  }
}

TEST_F(GeologyWindowTest, OnElevationTheBoreholesHangOnTheirCollars) {
  constexpr int32_t kMetre = 100000;
  WriteText(dir_ / "bed" / "BED0001.XML", BedFile("A", "12.50"));
  WriteText(dir_ / "bed" / "BED0002.XML", BedFile("B", "10.00"));
  ModalAnswers answers;
  Open();
  form_->ReadGeology({Text(dir_ / "bed" / "BED0001.XML"), Text(dir_ / "bed" / "BED0002.XML")});
  form_->GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"))->selectAll();
  const LogSheet& sheet = form_->View()->Sheet();
  ASSERT_EQ(sheet.panels.size(), 2u);
  EXPECT_FALSE(sheet.topElevation);  // on their tops at first
  EXPECT_EQ(sheet.panels[1].drop, 0);

  TMenuItem* item = ViewItem(*form_, u"mvElevation");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetCaption(), u"標高で表示(&E)");
  item->Click();
  EXPECT_TRUE(item->GetChecked());
  ASSERT_EQ(sheet.panels.size(), 2u);
  EXPECT_EQ(sheet.topElevation, 1250000);
  const LogLayout& a = sheet.panels[0].layout;
  const LogLayout& b = sheet.panels[1].layout;
  // B's collar lies 2.5 m below A's: its depth d meets A's depth d + 2.5 m.
  EXPECT_EQ(sheet.panels[1].drop, 250000);
  EXPECT_EQ(b.DepthToY(0), a.DepthToY(250000));
  EXPECT_EQ(b.DepthToY(4 * kMetre), a.DepthToY(650000));
  EXPECT_EQ(a.DepthToY(0), a.headerHeight);
  EXPECT_EQ(a.Height(), b.Height());
  // Both logs' 12 m end within the sheet: B's 2.5 m further down.
  EXPECT_EQ(sheet.BottomDepth(), 12 * kMetre + 250000);

  // Drawn: B's depths 2.5 m below A's; the elevation 10 m at one height in both, at B's
  // collar.
  const AxisTexts textsA = FrameTexts(a), textsB = FrameTexts(b);
  ASSERT_TRUE(textsA.right.count("1") && textsB.right.count("1") && textsA.left.count("10") && textsB.left.count("10"));
  EXPECT_EQ(textsB.right.at("1") - textsA.right.at("1"), 2500);  // 2.5 m at 1:100
  EXPECT_EQ(textsA.left.at("10"), textsB.left.at("10"));
  EXPECT_EQ(textsA.left.at("10"), textsB.right.at("0"));
  EXPECT_EQ(textsA.left.count("標高(m)"), 1u);
  EXPECT_EQ(textsB.right.count("孔口標高 10.00 m"), 1u);

  form_->Show();
  form_->GetWidget()->resize(1300, 800);
  QApplication::processEvents();
  ASSERT_TRUE(form_->GetWidget()->grab().save(QStringLiteral(PICTURE_DIR "/host_window_elevation.png")));

  // The read-out gives the elevation, and each borehole's depth there.
  const QString at11 = form_->View()->ReadoutAtDepth(150000);  // 11 m above the datum
  EXPECT_TRUE(at11.startsWith(QStringLiteral("標高 11.00 m"))) << at11.toStdString();
  EXPECT_TRUE(at11.contains(QStringLiteral("A  深度 1.50 m"))) << at11.toStdString();
  EXPECT_TRUE(at11.contains(QStringLiteral("B  深度 —"))) << at11.toStdString();  // above its collar
  EXPECT_TRUE(at11.contains(QStringLiteral("土質 礫混じり砂"))) << at11.toStdString();

  // Printing or exporting asks for elevations, the higher first.
  DepthRangeBox box(sheet, nullptr);
  EXPECT_EQ(box.title(), QStringLiteral("標高の範囲"));
  EXPECT_DOUBLE_EQ(box.FromMetres(), 12.5);
  EXPECT_DOUBLE_EQ(box.ToMetres(), -2.0);
  box.SetDepths(11.0, 5.0);
  const LogSheet chosen = box.ChosenSheet();
  EXPECT_EQ(chosen.TopDepth(), 150000);
  EXPECT_EQ(chosen.BottomDepth(), 750000);
  EXPECT_EQ(chosen.panels[1].layout.topDepth, -100000);  // B's collar is 1 m below the top shown
  // On paper the title block gives the elevations of the page.
  ExportOptions paged;
  paged.format = ExportFormat::Pdf;
  paged.paper = QPageSize(QPageSize::A4);
  const QString pdf = Text(dir_ / "elevation.pdf");
  ExportSheet(chosen, session_->Viewer(), pdf, paged);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished());
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("標高 11.00〜5.00 m"))) << printed.toStdString();
  box.SetDepths(5.0, 11.0);
  EXPECT_THROW(box.ChosenSheet(), PageError);

  // Remembered; a borehole without an elevation stays on the top and says so.
  WriteText(dir_ / "bed" / "BED0002.XML", BedFile("B"));
  Open();
  EXPECT_TRUE(ViewItem(*form_, u"mvElevation")->GetChecked());
  form_->GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"))->selectAll();
  ASSERT_EQ(form_->View()->Sheet().panels.size(), 2u);
  EXPECT_EQ(form_->View()->Sheet().topElevation, 1250000);
  EXPECT_EQ(form_->View()->Sheet().panels[1].drop, 0);
  const AxisTexts none = FrameTexts(form_->View()->Sheet().panels[1].layout);
  EXPECT_EQ(none.right.count("孔口標高なし"), 1u);
  EXPECT_TRUE(none.left.empty());  // no elevation scale
  form_->Show();
  form_->GetWidget()->resize(1300, 800);
  QApplication::processEvents();
  ASSERT_TRUE(form_->GetWidget()->grab().save(QStringLiteral(PICTURE_DIR "/host_window_elevation_missing.png")));
  EXPECT_EQ(answers.boxes.size(), 0) << answers.boxes.join(u'\n').toStdString();
}

// 表示 → 柱状図の列 turns a column of the geology off, and the next start remembers it.
TEST_F(GeologyWindowTest, AColumnOfTheGeologyTurnedOffStaysOff) {
  ModalAnswers answers;
  Open();
  form_->ReadGeology({Text(dir_ / "bed" / "BED0001.XML")});
  const auto description = [this]() -> TMenuItem* {
    TMenuItem* columns = ViewItem(*form_, u"mvColumns");
    for (int32_t i = 0; columns != nullptr && i < columns->GetCount(); ++i) {
      if (columns->GetItem(i)->GetName() == u"mvColumn_description") return columns->GetItem(i);
    }
    return nullptr;
  };
  ASSERT_NE(description(), nullptr);
  EXPECT_EQ(description()->GetCaption(), u"記事");
  EXPECT_TRUE(description()->GetChecked());
  const int32_t before = Width();
  ASSERT_TRUE(GeologyColumnSpan(form_->View()->Sheet().panels[0].layout, GeologyField::Description));

  description()->Click();
  EXPECT_FALSE(description()->GetChecked());
  EXPECT_FALSE(GeologyColumnSpan(form_->View()->Sheet().panels[0].layout, GeologyField::Description));
  EXPECT_LT(Width(), before);

  Open();
  form_->ReadGeology({Text(dir_ / "bed" / "BED0001.XML")});
  EXPECT_FALSE(description()->GetChecked());
  EXPECT_FALSE(GeologyColumnSpan(form_->View()->Sheet().panels[0].layout, GeologyField::Description));
  EXPECT_TRUE(GeologyColumnSpan(form_->View()->Sheet().panels[0].layout, GeologyField::Soil));
  description()->Click();
  EXPECT_EQ(Width(), before);
}

TEST_F(GeologyWindowTest, PairingKeepsWhatThePairingFileHeldUnlessTheUserSaysOtherwise) {
  const std::string pairingFile = (dir_ / "two.geology.json").string();
  const struct {
    const char* what;
    std::string json;
    QMessageBox::StandardButton reply;  // NoButton: nothing is asked
    std::string expected;               // the pairs afterwards; empty: the file as it was
  } cases[] = {
      {"not JSON, kept", "{ \"boreholes\": ", QMessageBox::No, ""},
      {"not JSON, replaced", "{ \"boreholes\": ", QMessageBox::Yes, "A=bed/BED0001.XML"},
      {"a missing file, kept", R"({ "boreholes": { "B": "bed/gone.xml" } })", QMessageBox::No,
       "A=bed/BED0001.XML B=bed/gone.xml"},
      {"a missing file, dropped", R"({ "boreholes": { "B": "bed/gone.xml" } })", QMessageBox::Yes, "A=bed/BED0001.XML"},
      {"a missing file paired anew, and a borehole the project lacks",
       R"({ "boreholes": { "A": "bed/gone.xml", "Z": "bed/BED0009.XML" } })", QMessageBox::NoButton,
       "A=bed/BED0001.XML Z=bed/BED0009.XML"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(pairingFile, c.json);
    ModalAnswers answers;
    Open();  // warns of the pairing file
    answers.reply = c.reply;
    form_->ReadGeology({Text(dir_ / "bed" / "BED0001.XML")});
    // The warning at opening, then the question.
    EXPECT_EQ(answers.boxes.size(), c.reply == QMessageBox::NoButton ? 1 : 2) << answers.boxes.join(u'\n').toStdString();
    if (c.expected.empty()) {
      EXPECT_EQ(ReadText(pairingFile), c.json);
    } else {
      QStringList pairs;
      const QJsonObject pairing = Pairing();
      for (auto it = pairing.begin(); it != pairing.end(); ++it) pairs << it.key() + u'=' + it.value().toString();
      EXPECT_EQ(pairs.join(u' ').toStdString(), c.expected);
    }
    EXPECT_FALSE(form_->View()->Geology().boreholes.empty());  // shown either way
  }
}

// 表示 → 断面図: the boreholes chosen, along the line from the first to the last, in a
// window of their own.
TEST_F(GeologyWindowTest, TheSectionOfTheChosenBoreholesOpensInAWindowOfItsOwn) {
  ModalAnswers answers;
  OpenWithPlacedGeology();
  auto* list = form_->GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"));
  TMenuItem* item = ViewItem(*form_, u"mvSection");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetCaption(), u"断面図(&S)...");

  list->setCurrentRow(0);
  item->Click();
  QApplication::processEvents();
  EXPECT_EQ(form_->GetWidget()->findChild<SectionWindow*>(), nullptr);
  ASSERT_EQ(answers.boxes.size(), 1);
  EXPECT_EQ(answers.boxes.front(), QStringLiteral("断面図にするボーリングを一覧で 2 本以上選んでください"));

  list->selectAll();
  item->Click();
  QApplication::processEvents();
  auto* window = form_->GetWidget()->findChild<SectionWindow*>();
  ASSERT_NE(window, nullptr);
  SectionView* view = window->View();
  const Section& section = view->Shown();
  ASSERT_EQ(section.sheet.panels.size(), 2u);
  EXPECT_EQ(section.sheet.panels[0].borehole->BoringName, u"A");
  EXPECT_EQ(section.sheet.panels[1].borehole->BoringName, u"B");
  EXPECT_NEAR(section.stations[1].distance - section.stations[0].distance, 502.87, 0.01);
  EXPECT_TRUE(window->isWindow());
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("A – B")));
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("縮尺 横 1/500 縦 1/100")));

  const QImage picture = view->grab().toImage();
  ASSERT_TRUE(picture.save(QStringLiteral(PICTURE_DIR "/host_window_section.png")));
  int dark = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 64 ? 1 : 0;
  }
  EXPECT_GT(dark, 1000) << "the section is drawn";
  const double zoom = view->Zoom();
  QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &wheel);
  EXPECT_GT(view->Zoom(), zoom);
}

// The units the section may join are listed beside it; one unticked is joined no more, at
// once, and stays so the next time: the pairing file keeps it beside the pairs.
TEST_F(GeologyWindowTest, TheSectionsUnitsCanBeLeftUnjoinedAndTheChoiceIsKept) {
  ModalAnswers answers;
  OpenWithPlacedGeology();
  auto* list = form_->GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"));
  TMenuItem* item = ViewItem(*form_, u"mvSection");
  ASSERT_NE(item, nullptr);
  const auto open = [&] {
    list->selectAll();
    item->Click();
    QApplication::processEvents();
    return form_->GetWidget()->findChildren<SectionWindow*>().value(0);
  };
  const auto kept = [&] { return ReadUnjoinedUnits(NativePath(Text(project_))); };

  SectionWindow* window = open();
  ASSERT_NE(window, nullptr);
  QListWidget* units = window->Units();
  ASSERT_EQ(units->count(), 2);  // sand and clay, by their soil class
  const std::string sand = units->item(0)->text().toStdString(), clay = units->item(1)->text().toStdString();
  EXPECT_EQ(units->item(0)->checkState(), Qt::Checked);
  EXPECT_FALSE(window->View()->Shown().correlation.empty());

  // Their one boundary is the bottom of the one and the top of the other: joined while
  // either is.
  units->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(window->View()->Shown().correlation.empty());
  units->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(window->View()->Shown().correlation.empty()) << "drawn again without them";
  EXPECT_EQ(kept(), (std::set<std::string>{sand, clay}));
  std::string warning;
  EXPECT_EQ(ReadGeologyPairing(NativePath(Text(project_)), warning).size(), 2u) << "the pairs stay: " << warning;

  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(form_->GetWidget()->findChild<SectionWindow*>(), nullptr);
  window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Units()->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(window->Units()->item(1)->checkState(), Qt::Unchecked);
  EXPECT_TRUE(window->View()->Shown().correlation.empty());
  window->Units()->item(1)->setCheckState(Qt::Checked);
  EXPECT_FALSE(window->View()->Shown().correlation.empty());
  EXPECT_EQ(kept(), std::set<std::string>{sand});
  ASSERT_TRUE(window->grab().save(QStringLiteral(PICTURE_DIR "/host_window_section_units.png")));
  EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join(u'\n').toStdString();
}

// A zip file at path holding each entry's bytes under its name.
void WriteZip(const fs::path& path, const std::map<std::string, std::string>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// Which BED file belongs to which borehole, and what refuses a delivery, is one rule: the
// window reading files (or opening a project with a pairing file) and print come to the
// same geology and fail alike. Boreholes A, B and ａ (full width: the same as A folded).
TEST_F(GeologyWindowTest, TheWindowAndPrintPairAlike) {
  project_ = dir_ / "three.xml";
  {
    std::ofstream out(project_);
    out << "<project>";
    for (const char* name : {"A", "B", "ａ"}) {
      out << "<boring name=\"" << name << "\"><NATURAL_EV_DATA>";
      for (int i = 0; i <= 100; ++i) out << "<data><depth>" << i / 10.0 << "</depth><ev>" << i << "</ev></data>";
      out << "</NATURAL_EV_DATA></boring>";
    }
    out << "</project>";
  }
  // A BED file whose first layer has a soil name no other file has.
  const auto bed = [](const std::string& name, const std::string& soil) {
    std::string text = BedFile(name);
    return text.replace(text.find("礫混じり砂"), std::string("礫混じり砂").size(), soil);
  };
  const struct {
    const char* what;
    std::map<std::string, std::string> files;  // relative path to bytes; a name ending in / is a folder
    std::string pairing;                       // the pairing file's text; none when empty
    const char* delivery;                      // what the window reads and print's --geology; none when null
    std::vector<std::string> soils;            // the first layer of A, B and ａ; empty: no geology
    bool refused;                              // the window warns and pairs nothing, print ends with 1
    bool asked;                                // the window asks which borehole, print says it cannot tell
    const char* said;                          // in the window's one box and on print's standard error
  } cases[] = {
      {"a folder",
       {{"delivery/BORING/DATA/BED0001.XML", bed("A", "盛土")}, {"delivery/BORING/DATA/BED0002.XML", bed("B", "泥岩")}},
       "", "delivery", {"盛土", "泥岩", ""}, false, false, nullptr},
      {"a zip entry kept in the pairing file", {}, R"({ "boreholes": { "A": "site.zip/BORING/DATA/BED0001.XML" } })",
       nullptr, {"凝灰岩", "", ""}, false, false, nullptr},
      {"an empty folder", {{"empty/", ""}}, "", "empty", {"", "", ""}, true, false, "BED*.XML"},
      {"a file matching two boreholes", {{"both/BED0001.XML", bed("Ａ", "盛土")}}, "", "both", {"", "", ""}, false, true,
       nullptr},
      {"two files for one borehole: the first by name",
       {{"two/BED0001.XML", bed("A", "盛土")}, {"two/BED0002.XML", bed("A", "泥岩")}}, "", "two", {"盛土", "", ""},
       false, false, "は使いません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "case");
    fs::create_directories(dir_ / "case");
    for (const auto& [name, bytes] : c.files) {
      fs::create_directories((dir_ / "case" / name).parent_path());
      if (!name.ends_with('/')) WriteText(dir_ / "case" / name, bytes);
    }
    WriteZip(dir_ / "case" / "site.zip", {{"BORING/DATA/BED0001.XML", bed("A", "凝灰岩")}});
    // The pairing file's paths are as seen from the project's folder.
    fs::remove(dir_ / "three.geology.json");
    std::string pairing = c.pairing;
    if (const size_t at = pairing.find("site.zip"); at != std::string::npos) pairing.insert(at, "case/");
    if (!pairing.empty()) WriteText(dir_ / "three.geology.json", pairing);
    const std::string delivery = c.delivery != nullptr ? (dir_ / "case" / c.delivery).string() : std::string();

    // The window: opening reads the pairing file, then the delivery is read.
    ModalAnswers answers;  // the match dialog cancelled: nothing paired on a guess
    Open();
    if (c.delivery != nullptr) form_->ReadGeology({Text(delivery)});
    QApplication::processEvents();
    std::vector<std::string> shown;
    for (const Project::Borehole& borehole : session_->CurrentProject().Boreholes()) {
      const auto found = form_->View()->Geology().boreholes.find(borehole.log.get());
      const bool has = found != form_->View()->Geology().boreholes.end() && found->second != nullptr;
      shown.push_back(has ? found->second->layers.at(0).name.value_or("") : "");
    }
    EXPECT_EQ(shown, c.soils) << "in the window";
    EXPECT_EQ(answers.matchDialogs, c.asked ? 1 : 0);
    if (c.said != nullptr) {
      EXPECT_EQ(answers.boxes.size(), 1) << answers.boxes.join(u'\n').toStdString();
      EXPECT_TRUE(answers.boxes.value(0).contains(QString::fromUtf8(c.said))) << answers.boxes.value(0).toStdString();
    } else {
      EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join(u'\n').toStdString();
    }
    form_.reset();
    // print starts from the files the window started from, not from what it paired.
    fs::remove(dir_ / "three.geology.json");
    if (!pairing.empty()) WriteText(dir_ / "three.geology.json", pairing);

    // print, every borehole from a page of its own.
    const std::string pdf = (dir_ / "case" / "printed.pdf").string();
    std::vector<std::string> args = {"print", project_.string(), "-o", pdf};
    if (c.delivery != nullptr) args.insert(args.end(), {"--geology", delivery});
    const HostResult printed = RunHost(std::string(ADDON_DIR) + "/borehole-host", args, dir_ / "case");
    EXPECT_EQ(printed.status, c.refused ? 1 : 0) << printed.err;
    if (c.said != nullptr) {
      EXPECT_NE(printed.err.find(c.said), std::string::npos) << printed.err;
    }
    if (c.asked) {
      EXPECT_NE(printed.err.find("一つに決まりません"), std::string::npos) << printed.err;
    }
    if (c.refused) continue;
    for (size_t i = 0; i < c.soils.size(); ++i) {
      SCOPED_TRACE(i);
      const std::string page =
          Poppler("pdftotext -f " + std::to_string(i + 1) + " -l " + std::to_string(i + 1) + " '" + pdf + "' -");
      for (const char* soil : {"盛土", "泥岩", "凝灰岩"}) {
        EXPECT_EQ(page.find(soil) != std::string::npos, c.soils[i] == soil) << soil << "\n" << page;
      }
    }
  }
}

}  // namespace

// A delivery of 100,000 entries that cannot be taken (links): the box gives the first
// ones and how many more, the whole list in its details, and answers at once.
TEST_F(GeologyWindowTest, AZipOfManyUnusableEntriesIsSummarised) {
  const fs::path zip = dir_ / "many.zip";
  {
    int error = 0;
    zip_t* archive = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (int i = 0; i < 100000; ++i) {
      const std::string name = "BORING/DATA/BED" + std::to_string(100000 + i).substr(1) + ".XML";
      zip_source_t* source = zip_source_buffer(archive, "x", 1, 0);
      const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
      ASSERT_GE(index, 0);
      ASSERT_EQ(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16),
                0);
    }
    ASSERT_EQ(zip_close(archive), 0);
  }
  ModalAnswers answers;
  Open();
  form_->ReadGeology({Text(zip)});  // a box of 100,000 lines in its text took minutes to lay out
  ASSERT_EQ(answers.boxes.size(), 1);
  const QString& box = answers.boxes[0];
  EXPECT_TRUE(box.contains(QStringLiteral("にはボーリング交換用データ (BED*.XML) がありません。"))) << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("BED00019.XML はシンボリックリンクのため読みません"))) << box.toStdString();
  EXPECT_FALSE(box.contains(QStringLiteral("BED00020.XML"))) << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("ほか 99980 件 (すべては「詳細」にあります)"))) << box.toStdString();
  EXPECT_EQ(answers.details[0].count(u'\n'), 99999);
  EXPECT_TRUE(answers.details[0].contains(QStringLiteral("BED99999.XML はシンボリックリンクのため読みません")));
}

// Opening another project closes the section of the one before: its window holds that
// project's boreholes, and its choices belong to that project's pairing file.
TEST_F(GeologyWindowTest, OpeningAnotherProjectClosesTheSectionOfTheOneBefore) {
  ModalAnswers answers;
  OpenWithPlacedGeology();
  form_->GetWidget()->findChild<QListWidget*>(QStringLiteral("BoringList"))->selectAll();
  TMenuItem* item = ViewItem(*form_, u"mvSection");
  ASSERT_NE(item, nullptr);
  item->Click();
  QApplication::processEvents();
  const QPointer<SectionWindow> window = form_->GetWidget()->findChild<SectionWindow*>();
  ASSERT_FALSE(window.isNull());
  const std::set<std::string> unjoined = ReadUnjoinedUnits(NativePath(Text(project_)));

  const fs::path other = dir_ / "other.xml";
  fs::copy_file(project_, other);
  ASSERT_TRUE(form_->OpenProject(Text(other)));
  QApplication::processEvents();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(form_->GetWidget()->findChild<SectionWindow*>(), nullptr);
  EXPECT_EQ(ReadUnjoinedUnits(NativePath(Text(project_))), unjoined);
}
