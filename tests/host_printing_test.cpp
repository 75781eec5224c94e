// The window's printing: what the print and export dialogs remember, the names they
// suggest, and every borehole printed into one PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QSettings>
#include <filesystem>

#include <unistd.h>

#include "host/session/Session.h"
#include "host/drawing/LogPages.h"
#include "host/drawing/LogSheet.h"
#include "host/files/UserFile.h"
#include "host/gui/DepthRangeBox.h"
#include "host/gui/ExportDialog.h"
#include "host/gui/MainForm.h"
#include "host/gui/PrintAllDialog.h"
#include "host/gui/PrintChoices.h"
#include "host/gui/PrintDialog.h"
#include "host/gui/TitleBox.h"
#include "tests/FileText.h"
#include "tests/VclTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Three boreholes: "No.3" down to 12 m, "No.4" to 6 m, and one whose name holds a slash.
constexpr char kProject[] =
    "<project>"
    "<boring name=\"No.3\"><NATURAL_EV_DATA><data><depth>1.00</depth><ev>-30</ev></data>"
    "<data><depth>11.50</depth><ev>20</ev></data></NATURAL_EV_DATA></boring>"
    "<boring name=\"No.4\"><NATURAL_EV_DATA><data><depth>5.20</depth><ev>10</ev></data></NATURAL_EV_DATA></boring>"
    "<boring name=\"B/1\"><NATURAL_EV_DATA><data><depth>2.00</depth><ev>10</ev></data></NATURAL_EV_DATA></boring>"
    "</project>";

class HostPrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("host_printing_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "site");
    // The window's remembered state goes to the test's folder, never the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.string()));
    project_ = QString::fromStdString((dir_ / "site" / "現場.xml").string());
    WriteUserFile(project_.toStdString(), kProject);
    session_ = std::make_unique<Session>(ADDON_DIR, true, (dir_ / "addons.json").string());
    session_->OpenProject(project_.toStdString());
    for (auto& borehole : session_->CurrentProject().Boreholes()) boreholes_.push_back(borehole.log.get());
  }
  void TearDown() override {
    session_.reset();
    fs::remove_all(dir_);
  }
  QString Site(const char* name) const { return QString::fromStdString((dir_ / "site" / name).string()); }

  fs::path dir_;
  QString project_;
  std::unique_ptr<Session> session_;
  std::vector<TBoringLogData*> boreholes_;
};

TEST_F(HostPrintingTest, SuggestsNamesFromTheProjectAndEveryChosenBorehole) {
  PrintChoices choices;
  choices.SetProject(project_);
  const auto [no3, no4, slashed] = std::tuple(boreholes_[0], boreholes_[1], boreholes_[2]);
  const struct {
    std::vector<TBoringLogData*> boreholes;
    const char* extension;
    const char* name;
  } cases[] = {
      {{no3, no4}, ".pdf", "現場_No.3-No.4.pdf"},
      {{no3}, ".png", "現場_No.3.png"},
      {{slashed}, ".svg", "現場_B_1.svg"},  // never a folder of its own
      {{}, ".pdf", "現場.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choices.DefaultPath(c.boreholes, QString::fromUtf8(c.extension)), Site(c.name));
  }
  // A file written elsewhere moves the suggestions there for the session.
  choices.SetFileWritten(QString::fromStdString((dir_ / "out.pdf").string()));
  EXPECT_EQ(choices.DefaultPath({no3}, QStringLiteral(".pdf")), QString::fromStdString((dir_ / "現場_No.3.pdf").string()));
  // Without a project: the boreholes alone.
  PrintChoices none;
  EXPECT_EQ(none.DefaultPath({no3, no4}, QStringLiteral(".pdf")), QStringLiteral("No.3-No.4.pdf"));
}

TEST_F(HostPrintingTest, DialogsRememberPaperDepthsAndTitlePerProject) {
  const LogSheet sheet = LayoutSheet(session_->Viewer(), {boreholes_[0], boreholes_[1]}, 1000);
  PrintChoices choices;
  choices.SetProject(project_);
  {
    PrintDialog dialog(sheet, session_->Viewer(), choices, nullptr);
    dialog.SetPaper(QStringLiteral("A3"));
    dialog.SetDepths(2, 8);
    dialog.Title()->SetTexts(QStringLiteral("第2工区"), QStringLiteral("雨天"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);  // as on a system without a printer
    dialog.SetUp(printer);
    EXPECT_EQ(printer.docName(), QStringLiteral("現場_No.3-No.4"));
    EXPECT_EQ(printer.outputFileName(), Site("現場_No.3-No.4.pdf"));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
    ASSERT_TRUE(dialog.PrintOn(printer));
    dialog.reject();
  }
  EXPECT_TRUE(fs::exists(Site("現場_No.3-No.4.pdf").toStdString()));
  EXPECT_EQ(ReadText(project_.toStdString()), kProject);  // the title stays out of the project

  // The next dialog of the session, print or export, starts from there.
  const auto expectRemembered = [](QWidget& dialog) {
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("FromBox"))->value(), 2);
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("ToBox"))->value(), 8);
  };
  PrintDialog again(sheet, session_->Viewer(), choices, nullptr);
  expectRemembered(again);
  EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("PaperBox"))->currentText(), QStringLiteral("A3"));
  EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("SiteEdit"))->text(), QStringLiteral("第2工区"));
  EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("NoteEdit"))->text(), QStringLiteral("雨天"));
  ExportDialog exported(sheet, choices, nullptr);
  expectRemembered(exported);

  // The next start keeps the paper and the project's title block, not the depths.
  PrintChoices next;
  EXPECT_EQ(next.Paper(), QStringLiteral("A3"));
  EXPECT_FALSE(next.Depths(sheet).has_value());
  next.SetProject(project_);
  EXPECT_EQ(next.Title().site, QStringLiteral("第2工区"));
  EXPECT_EQ(next.Title().projectName, QStringLiteral("現場.xml"));
  next.SetProject(QString::fromStdString((dir_ / "other.xml").string()));
  EXPECT_EQ(next.Title().site, QString());
}

TEST_F(HostPrintingTest, PrintsTheTickedBoreholesIntoOnePdf) {
  PrintChoices choices;
  choices.SetProject(project_);
  // Several chosen in the window: those are ticked; one: all of them.
  PrintAllDialog chosen(boreholes_, {boreholes_[0], boreholes_[2]}, session_->Viewer(), 1000, choices, nullptr);
  EXPECT_EQ(chosen.Ticked(), (std::vector<TBoringLogData*>{boreholes_[0], boreholes_[2]}));
  PrintAllDialog dialog(boreholes_, {boreholes_[0]}, session_->Viewer(), 1000, choices, nullptr);
  EXPECT_EQ(dialog.Ticked(), boreholes_);
  ASSERT_TRUE(dialog.grab().save(QString::fromStdString(std::string(PICTURE_DIR) + "/print_all_dialog.png")));

  // From 4 to 10 m: No.3 shows 4 to 10 m, No.4 4 to 6 m, B/1 (2 m deep) is left out.
  dialog.SetDepths(4, 10);
  const std::vector<LogSheet> sheets = dialog.Sheets();
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].panels.front().borehole, boreholes_[0]);
  EXPECT_EQ(sheets[0].BottomDepth(), 1000000);
  EXPECT_EQ(sheets[1].TopDepth(), 400000);
  EXPECT_EQ(sheets[1].BottomDepth(), 600000);
  const QString pdf = QString::fromStdString((dir_ / "all.pdf").string());
  ASSERT_TRUE(dialog.SaveAs(pdf));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().count("/Type /Page\n"), 2);  // one page each
  EXPECT_EQ(choices.DefaultPath({boreholes_[0]}, QStringLiteral(".pdf")),
            QString::fromStdString((dir_ / "現場_No.3.pdf").string()));

  // Nothing ticked, or depths that miss every ticked borehole: refused, nothing written.
  dialog.Tick({boreholes_[1], boreholes_[2]});
  dialog.SetDepths(8, 10);
  EXPECT_THROW(dialog.Sheets(), PageError);
  dialog.Tick({});
  EXPECT_THROW(dialog.Sheets(), PageError);
}

// The range boxes take what is typed, keystroke by keystroke, and say below them what the
// range leaves out of which log, or why it cannot be used.
TEST_F(HostPrintingTest, TheRangeBoxTakesWhatIsTypedAndSaysWhatItLeavesOut) {
  const LogSheet sheet = LayoutSheet(session_->Viewer(), {boreholes_[0], boreholes_[1]}, 1000);  // 12 m and 6 m
  const struct {
    const char* box;
    const char* typed;
    double value;
    const char* warning;
    bool usable;
  } cases[] = {
      {"ToBox", "12", 12, "", true},
      {"ToBox", "5", 5, "No.3 の 5.00〜12.00 m は範囲外です\nNo.4 の 5.00〜6.00 m は範囲外です", true},
      {"FromBox", "1.5", 1.5, "No.3 の 0.00〜1.50 m は範囲外です\nNo.4 の 0.00〜1.50 m は範囲外です", true},
      {"FromBox", "7", 7, "No.3 の 0.00〜7.00 m は範囲外です\nNo.4 の 0.00〜6.00 m は範囲外です", true},
      {"FromBox", "-62", -62, "から -62.00 m は柱状図の深度 (0.00〜12.00 m) の外です", false},
      {"ToBox", "13", 13, "まで 13.00 m は柱状図の深度 (0.00〜12.00 m) の外です", false},
      {"FromBox", "12", 12, "深度の範囲 12.00〜12.00 m は逆か空です", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    DepthRangeBox range(sheet, nullptr);
    EXPECT_EQ(range.Warning(), QString()) << "the whole logs at first";
    range.show();
    QApplication::setActiveWindow(&range);
    auto* box = range.findChild<QDoubleSpinBox*>(QString::fromUtf8(c.box));
    QLineEdit* edit = box->findChild<QLineEdit*>();
    box->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed) + QStringLiteral(" m")) << "no keystroke dropped";
    QTest::keyClick(edit, Qt::Key_Tab);  // leaving the box
    EXPECT_FALSE(box->hasFocus());
    EXPECT_DOUBLE_EQ(box->value(), c.value);
    EXPECT_EQ(range.Warning(), QString::fromUtf8(c.warning));
    EXPECT_EQ(range.findChild<QLabel*>(QStringLiteral("RangeWarning"))->text(), QString::fromUtf8(c.warning));
    if (c.usable) {
      EXPECT_NO_THROW(range.ChosenSheet());
    } else {
      EXPECT_THROW(range.ChosenSheet(), PageError);
    }
  }
  // すべて印刷 looks only at the ticked boreholes.
  DepthRangeBox range(sheet, nullptr);
  range.SetDepths(0, 5);
  range.WarnFor({boreholes_[1]});
  EXPECT_EQ(range.Warning(), QStringLiteral("No.4 の 5.00〜6.00 m は範囲外です"));
}

// What a program of poppler-utils prints (pdftotext) or makes (pdftoppm) for a PDF.
QString Poppler(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The length in millimetres that 10 m of depth takes on a page of the PDF, measured from
// the drawn depth ticks: the page is rendered at 300 dpi, the first log's depth axis is
// found between the first two long vertical lines (the log's frame and its first
// column's border), and its ticks are the dark rows that reach the border from the left
// but not across the axis (as the frame's and the header's lines do).
double MeasuredTenMetres(const QString& pdf, int page, const QString& picture) {
  constexpr double kDpi = 300;
  Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                       QString::number(page), QStringLiteral("-r"), QString::number(kDpi),
                                       QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                       pdf, picture});
  const QImage image = QImage(picture + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
  if (image.isNull()) return 0;
  const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  std::vector<int> lines;  // x of the first pixel column of each long vertical line
  for (int x = 0, previous = -2; x < image.width() && lines.size() < 2; ++x) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) count += dark(x, y) ? 1 : 0;
    if (count < image.height() / 4) continue;
    if (x != previous + 1) lines.push_back(x);
    previous = x;
  }
  if (lines.size() < 2) return 0;
  std::vector<double> ticks;
  for (int y = 0, first = -1; y < image.height(); ++y) {
    const bool tick = dark(lines[1] - 3, y) && dark(lines[1] - 4, y) && dark(lines[1] - 5, y) &&
                      !dark((lines[0] + lines[1]) / 2, y);
    if (tick && first < 0) first = y;
    if (!tick && first >= 0) {
      ticks.push_back((first + y - 1) / 2.0);
      first = -1;
    }
  }
  if (ticks.size() < 11) return 0;
  return (ticks[10] - ticks[0]) / kDpi * 25.4;
}

// Two boreholes side by side (each about 110 mm wide) on paper: at a chosen scale they
// keep it and continue on further pages across where they do not fit; fitted to the
// paper they are drawn at the scale the title block states. Either way 10 m measures on
// the PDF what the stated scale makes it.
TEST_F(HostPrintingTest, PaperStatesTheScaleItIsDrawnAt) {
  const LogSheet sheet = LayoutSheet(session_->Viewer(), {boreholes_[0], boreholes_[1]}, 1000);
  const struct {
    const char* what;
    QPageLayout::Orientation orientation;
    int scale;  // 0: fitted to the paper's width
    const char* pages;
    int stated;
  } cases[] = {
      {"A4 portrait at 1/100", QPageLayout::Portrait, 100, "2 ページ (横 2 × 縦 1)", 100},
      {"A4 landscape at 1/100", QPageLayout::Landscape, 100, "1 ページ", 100},
      {"A4 portrait at 1/200", QPageLayout::Portrait, 200, "2 ページ (横 2 × 縦 1)", 200},
      {"A4 portrait fitted", QPageLayout::Portrait, 0, "1 ページ、縮尺 1/116 に縮小", 116},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintChoices choices;
    choices.SetProject(project_);
    PrintDialog dialog(sheet, session_->Viewer(), choices, nullptr);
    dialog.SetPaper(QStringLiteral("A4"));
    dialog.SetOrientation(c.orientation);
    dialog.SetScale(c.scale);
    EXPECT_EQ(dialog.PagesText(), QString::fromUtf8(c.pages));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    dialog.SetUp(printer);
    const QString pdf = QString::fromStdString((dir_ / "scale.pdf").string());
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(dialog.PrintOn(printer));
    dialog.reject();
    const QString stated = QStringLiteral("縮尺 1/%1").arg(c.stated);
    const QString first = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                                QStringLiteral("1"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(first.contains(stated)) << first.toStdString();
    EXPECT_TRUE(first.contains(c.orientation == QPageLayout::Landscape || c.scale == 0 ? QStringLiteral("No.3, No.4")
                                                                                          : QStringLiteral("ボーリング: No.3\n")))
        << first.toStdString();
    const double expected = 10000.0 / c.stated;  // 10 m in millimetres
    EXPECT_NEAR(MeasuredTenMetres(pdf, 1, QString::fromStdString((dir_ / "page").string())), expected, 0.3);
    if (c.scale == 0) {
      ASSERT_TRUE(QFile::copy(QString::fromStdString((dir_ / "page.png").string()),
                              QString::fromStdString(std::string(PICTURE_DIR) + "/print_fitted_page.png")) ||
                  QFile::exists(QString::fromStdString(std::string(PICTURE_DIR) + "/print_fitted_page.png")));
    }
  }
}

TEST_F(HostPrintingTest, TheFileMenuOffersToPrintEverything) {
  MainForm form(*session_);
  bool found = false;
  TMenuItem* root = form.MainMenu()->GetItems();
  for (int32_t i = 0; i < root->GetCount(); ++i) {
    TMenuItem* menu = root->GetItem(i);
    for (int32_t j = 0; j < menu->GetCount(); ++j) {
      if (menu->GetItem(j)->GetName() == u"mfPrintAll") {
        found = true;
        EXPECT_EQ(menu->GetName(), u"mFile");
        EXPECT_EQ(menu->GetItem(j)->GetCaption(), u"すべて印刷(&L)...");
      }
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
