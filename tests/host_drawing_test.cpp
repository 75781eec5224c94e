// The host's drawing with the real add-ons: thinned curves, pages, depth ranges.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

#include "host/session/Session.h"
#include "host/drawing/LogExport.h"
#include "host/drawing/LogPages.h"
#include "host/drawing/LogSheet.h"
#include "host/drawing/PainterSurface.h"
#include "host/drawing/RecordingSurface.h"
#include "host/files/UserFile.h"
#include "lib/Lxjsonio.h"

namespace fs = std::filesystem;

namespace {

const QString kPictures = QStringLiteral(PICTURE_DIR);

// A curve of many readings per pixel row (a slow swing, then with noise on it), then
// one of fewer readings than rows with steps and, now and then, a burst of readings in
// one row.
void DrawCurve(QPaintDevice& device, double devicePerUnit, PainterSurface::Lines lines) {
  QPainter painter(&device);
  painter.scale(devicePerUnit, devicePerUnit);
  PainterSurface surface(painter, lines);
  surface.SetLineWeight(1);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-300, 300);
  int x = 2000, y = 0;
  // As a clipping TLxDrawIf sends a curve: a move to the pen before every segment.
  const auto lineTo = [&](int toX, int toY) {
    surface.MoveTo(x, y);
    x = toX;
    y = toY;
    surface.LineTo(x, y);
  };
  for (int i = 1; i < 200000; ++i) {
    lineTo(2000 + static_cast<int>(1200 * std::sin(i / 9000.0)) + (i > 100000 ? noise(random) : 0), i / 10);
  }
  for (int i = 1; i < 200; ++i) {
    lineTo((i / 20) % 2 == 0 ? 1000 + 20 * (i % 20) : 3000, y + 20 + 7 * (i % 3));
    if (i % 25 == 0) {
      for (int burst = 0; burst < 6; ++burst) lineTo(x + noise(random), y);
    }
  }
}

int Grey(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

// Pixels dark in one picture with no pixel at least half as dark within one pixel in
// the other, counted both ways.
int Unmatched(const QImage& a, const QImage& b) {
  int count = 0;
  for (const auto& [one, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    for (int y = 0; y < one->height(); ++y) {
      for (int x = 0; x < one->width(); ++x) {
        if (Grey(*one, x, y) >= 128) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            near = nx >= 0 && ny >= 0 && nx < other->width() && ny < other->height() && Grey(*other, nx, ny) < 192;
          }
        }
        count += near ? 0 : 1;
      }
    }
  }
  return count;
}

TEST(PainterSurfaceTest, ThinnedCurveLooksLikeEverySegmentWithinAPixel) {
  // 20,000 units tall at 96 dpi: about 756 rows for 200,000 readings, then 200 more;
  // also on a screen of two device pixels per logical one.
  const double scale = 96 / 2540.0;
  for (const int ratio : {1, 2}) {
    SCOPED_TRACE(ratio);
    QImage segments(200 * ratio, 960 * ratio, QImage::Format_RGB32), thinned(segments.size(), QImage::Format_RGB32);
    for (QImage* image : {&segments, &thinned}) {
      image->setDevicePixelRatio(ratio);
      image->fill(Qt::white);
    }
    DrawCurve(segments, scale, PainterSurface::Lines::EachSegment);
    DrawCurve(thinned, scale, PainterSurface::Lines::Thinned);
    segments.save(kPictures + QStringLiteral("/thinning_segments_%1x.png").arg(ratio));
    thinned.save(kPictures + QStringLiteral("/thinning_thinned_%1x.png").arg(ratio));
    int dark = 0;
    for (int y = 0; y < thinned.height(); ++y) {
      for (int x = 0; x < thinned.width(); ++x) dark += Grey(thinned, x, y) < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 2000 * ratio);  // both halves of the curve are there
    EXPECT_EQ(Unmatched(segments, thinned), 0);
  }

  // Thinning is what keeps a vector file small: the same curve joined but not thinned.
  const auto svgSize = [&](PainterSurface::Lines lines) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(96);
    generator.setSize(QSize(200, 960));
    DrawCurve(generator, scale, lines);
    return bytes.size();
  };
  EXPECT_LT(svgSize(PainterSurface::Lines::Thinned) * 10, svgSize(PainterSurface::Lines::Joined));
}

// The ink of a picture: how dark it is, summed over its pixels.
double Ink(const QImage& image) {
  double ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink += 255 - Grey(image, x, y);
  }
  return ink;
}

TEST(PainterSurfaceTest, ACurveThatVariesLittleWithinARowStaysAThinLine) {
  // A log read every 0.05 m at 1/500 (10 units a reading) on the screen and on paper: two
  // to six readings a pixel row, a slow swing, a steep one, and a wiggle within a pixel.
  const struct {
    const char* name;
    double dpi;
    int sweep;      // units the swing goes either way
    double period;  // readings a radian
    int wiggle;     // units the readings stray from it, by turns
  } cases[] = {
      {"slow swing on the screen", 96, 400, 900, 0},
      {"steep swing on the screen", 96, 2400, 150, 0},
      {"wiggle within a pixel on the screen", 96, 400, 900, 8},
      {"slow swing at 150 dpi", 150, 400, 900, 0},
      {"slow swing at 40 dpi", 40, 400, 900, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double scale = c.dpi / 2540.0;
    QImage segments(static_cast<int>(5200 * scale) + 2, static_cast<int>(60000 * scale) + 2, QImage::Format_RGB32), thinned(segments.size(), segments.format());
    for (const auto lines : {PainterSurface::Lines::EachSegment, PainterSurface::Lines::Thinned}) {
      QImage& image = lines == PainterSurface::Lines::Thinned ? thinned : segments;
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.scale(scale, scale);
      PainterSurface surface(painter, lines);
      surface.SetLineWeight(1);
      int x = 2600;
      for (int i = 1; i <= 6000; ++i) {
        surface.MoveTo(x, (i - 1) * 10);  // as a clipping TLxDrawIf sends a curve
        x = 2600 + static_cast<int>(c.sweep * std::sin(i / c.period)) + (i % 2 == 0 ? c.wiggle : -c.wiggle);
        surface.LineTo(x, i * 10);
      }
    }
    thinned.save(kPictures + QStringLiteral("/thin_line_%1.png").arg(&c - cases));
    // As dark as drawn segment by segment, not bolder in the rows that hold more readings.
    EXPECT_NEAR(Ink(thinned) / Ink(segments), 1.0, 0.15);
    EXPECT_EQ(Unmatched(segments, thinned), 0);
  }
}

class HostDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("host_drawing_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    session_ = std::make_unique<Session>(ADDON_DIR, true, (dir_ / "addons.json").string());
    session_->OpenProject(std::string(TEST_DATA_DIR) + "/tiny-project.xml");
    borehole_ = session_->CurrentProject().Boreholes().at(0).log.get();
  }
  void TearDown() override {
    session_.reset();
    fs::remove_all(dir_);
  }
  QString Path(const char* name) const { return QString::fromStdString((dir_ / name).string()); }

  fs::path dir_;
  std::unique_ptr<Session> session_;
  TBoringLogData* borehole_ = nullptr;
};

// The pages of a PDF: their count and the media box of each.
QStringList MediaBoxes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromLatin1(file.readAll());
  QStringList boxes;
  static const QRegularExpression box(QStringLiteral("/MediaBox \\[([^\\]]*)\\]"));
  for (auto match = box.globalMatch(text); match.hasNext();) {
    const QStringList numbers = match.next().captured(1).split(u' ', Qt::SkipEmptyParts);
    boxes << QStringLiteral("%1x%2").arg(qRound(numbers.value(2).toDouble())).arg(qRound(numbers.value(3).toDouble()));
  }
  return boxes;
}

TEST_F(HostDrawingTest, PrintsOnePagePerSheetWithTheHeaderOnEach) {
  // At 1:20 the log shown to 10 m is 500 mm long: A4 (277 mm inside the margins) takes
  // 4 m a page, A3 (400 mm) 6 m.
  LogSheet sheet = LayoutSheet(session_->Viewer(), {borehole_}, 5000);
  sheet.ShowDepths(0, 1000000);
  const struct {
    const char* paper;
    QStringList boxes;  // points
  } cases[] = {
      {"A4", {"595x842", "595x842", "595x842"}},
      {"A3", {"842x1191", "842x1191"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paper);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = Path(c.paper) + QStringLiteral(".pdf");
    printer.setOutputFileName(path);
    printer.setPageSize(PaperByName(QString::fromUtf8(c.paper)));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    PrintSheet(sheet, session_->Viewer(), printer, TitleBlock{});
    EXPECT_EQ(MediaBoxes(path), c.boxes);
  }
  const PagePlan plan = PlanPages(sheet, 19000, 27700);
  ASSERT_EQ(plan.pages.size(), 3u);
  EXPECT_EQ(plan.pages[0].bottomDepth, 400000);
  EXPECT_EQ(plan.pages[1].topDepth, 400000);
  EXPECT_EQ(plan.pages[2].bottomDepth, 1000000);

  // The same headless, and a page of it as a picture to look at.
  ExportOptions options;
  options.format = ExportFormat::Pdf;
  options.unitsPerMetre = 5000;
  options.fromMetres = 0.5;
  options.toMetres = 1.5;
  options.paper = PaperByName(QStringLiteral("a4"));
  ExportLog(session_->Viewer(), {borehole_}, Path("paged.pdf"), options);
  EXPECT_EQ(MediaBoxes(Path("paged.pdf")), (QStringList{"595x842"}));
  QImage page(QSize(595, 842) * 2, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    LogSheet limited = sheet;
    LimitDepths(limited, 0.5, 1.5);
    QPainter painter(&page);
    painter.scale(page.width() / 21000.0, page.width() / 21000.0);
    painter.translate(1000, 1000);
    painter.setClipRect(QRectF(0, 0, 19000, 27700));
    DrawSheet(limited, session_->Viewer(), painter);
  }
  page.save(kPictures + QStringLiteral("/print_page.png"));

  // A printer that cannot start: said, and nothing made in its place.
  QPrinter broken(QPrinter::HighResolution);
  broken.setOutputFormat(QPrinter::PdfFormat);
  broken.setOutputFileName(Path("missing-folder/out.pdf"));
  try {
    PrintSheet(sheet, session_->Viewer(), broken, TitleBlock{});
    ADD_FAILURE() << "printed";
  } catch (const PageError& error) {
    EXPECT_NE(std::string(error.what()).find("印刷を始められません"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(fs::exists(Path("missing-folder").toStdString()));
}

// Boreholes side by side keep their scale and continue across further pages; only a
// fit to the paper, or one borehole wider than the paper, shrinks them, to a whole 1 : N.
TEST_F(HostDrawingTest, PlansPagesAcrossAtTheSheetsScale) {
  const LogSheet sheet = LayoutSheet(session_->Viewer(), {borehole_, borehole_, borehole_}, 1000);
  const double w = sheet.panels[0].layout.Width();
  const struct {
    const char* what;
    double width;
    PaperFit fit;
    size_t strips;
    int32_t scale;
    std::vector<size_t> firstPanels;  // of each strip
  } cases[] = {
      {"all three fit", 3 * w, PaperFit::kTrueScale, 1, 100, {0}},
      {"two a page", 2.5 * w, PaperFit::kTrueScale, 2, 100, {0, 2}},
      {"one a page", 1.5 * w, PaperFit::kTrueScale, 3, 100, {0, 1, 2}},
      {"one wider than the paper", 0.8 * w, PaperFit::kTrueScale, 3, 125, {0, 1, 2}},
      {"fitted", 1.5 * w, PaperFit::kWidth, 1, 200, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PagePlan plan = PlanPages(sheet, c.width, 100000, c.fit);
    EXPECT_EQ(plan.strips, c.strips);
    EXPECT_EQ(plan.scale, c.scale);
    EXPECT_DOUBLE_EQ(plan.shrink, 100.0 / c.scale);
    std::vector<size_t> firsts;
    for (const PagePlan::Page& page : plan.pages) firsts.push_back(page.firstPanel);
    EXPECT_EQ(firsts, c.firstPanels) << "one page down each strip";
    const LogSheet last = PageSheet(sheet, plan.pages.back());
    EXPECT_EQ(last.panels.front().left, 0);
    EXPECT_LE(last.Width() * plan.shrink, c.width + 0.5);
  }
}

// Readings beyond the resistivity column's scale are marked at its edge with the value
// where each run beyond it starts, on every picture and page; the scale is the viewer's.
TEST_F(HostDrawingTest, MarksReadingsBeyondTheResistivityScale) {
  const fs::path project = dir_ / "beyond.xml";
  {
    std::ofstream out(project);
    out << "<project><boring name=\"B1\"><RS_LOGGING_DATA><log><name>ショート</name><datas>";
    for (const auto& [depth, value] : {std::pair{"1.00", "50.0"}, {"2.00", "152.0"}, {"2.10", "160.0"}, {"2.20", "170.0"},
                                       {"3.00", "40.0"}, {"4.00", "0.5"}, {"4.10", "0.6"}, {"5.00", "300.0"}, {"5.10", ""},
                                       {"5.20", "310.0"}}) {
      out << "<data><depth>" << depth << "</depth><resistivity>" << value << "</resistivity></data>";
    }
    out << "</datas></log></RS_LOGGING_DATA></boring></project>";
  }
  session_->OpenProject(project.string());
  TBoringLogData* borehole = session_->CurrentProject().Boreholes().at(0).log.get();
  const auto choose = [&](bool showLog, int32_t max) {
    auto* object = new TLxJsonObject;
    object->Add(NewString(u"dll_name", u"RS_VIEWER_DLL"));
    object->Add(NewBoolean(u"show_log", showLog));
    object->Add(NewInteger(u"max_resistivity", max));
    TLxJsonObject container;
    container.Add(object);
    session_->Viewer().get_setting(&container);
  };
  const struct {
    const char* what;
    bool showLog;
    int32_t max;
    const char* paper;  // a PDF on paper, as printed, else a picture's PDF
    QStringList marks;
  } cases[] = {
      // A missing value breaks the run at 5.10 m, as it breaks the curve.
      {"logarithmic to 100", true, 100, nullptr, {"→152.0", "←0.5", "→300.0", "→310.0"}},
      {"on paper", true, 100, "A4", {"→152.0", "←0.5", "→300.0", "→310.0"}},
      {"linear to 200", false, 200, nullptr, {"→300.0", "→310.0"}},
      {"logarithmic to 1000", true, 1000, nullptr, {"←0.5"}},
      {"no scale", true, 0, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    choose(c.showLog, c.max);
    ExportOptions options;
    options.format = ExportFormat::Pdf;
    if (c.paper != nullptr) options.paper = PaperByName(QString::fromUtf8(c.paper));
    const QString pdf = Path("beyond.pdf");
    ExportLog(session_->Viewer(), {borehole}, pdf, options);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    QStringList marks;
    static const QRegularExpression mark(QStringLiteral("[→←][\\d.]+"));
    for (auto found = mark.globalMatch(QString::fromUtf8(text.readAllStandardOutput())); found.hasNext();) {
      marks << found.next().captured();
    }
    EXPECT_EQ(marks, c.marks);
  }
  // From 2.1 m down the run that began at 2.00 m is marked where it is shown.
  choose(true, 100);
  ExportOptions options;
  options.format = ExportFormat::Png;
  options.dpi = 200;
  options.fromMetres = 2.1;
  options.toMetres = 6;
  ExportLog(session_->Viewer(), {borehole}, kPictures + QStringLiteral("/off_scale_marks.png"), options);
  options.format = ExportFormat::Pdf;
  ExportLog(session_->Viewer(), {borehole}, Path("part.pdf"), options);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {Path("part.pdf"), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished());
  EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("→160.0")));
}

// The resistivity scale's last label stands centred on the log's right edge; no line of
// the frame or of any column runs through it.
TEST_F(HostDrawingTest, NoLineStrikesTheLastScaleLabel) {
  const LogLayout layout = LayoutLog(session_->Viewer(), borehole_, 1000);
  RecordingSurface recording;
  DrawLog(layout, session_->Viewer(), borehole_, recording);
  struct Segment {
    int x0, y0, x1, y1;
  };
  std::vector<Segment> segments;
  int penX = 0, penY = 0;
  std::optional<std::pair<int, int>> label;  // where "100" stands
  for (const std::string& line : recording.Lines()) {
    std::istringstream in(line);
    std::string operation;
    in >> operation;
    int a = 0, b = 0, c = 0, d = 0;
    if (operation == "MoveTo" && in >> a >> b) {
      penX = a, penY = b;
    } else if (operation == "LineTo" && in >> a >> b) {
      segments.push_back({penX, penY, a, b});
      penX = a, penY = b;
    } else if (operation == "Rectangle" && in >> a >> b >> c >> d) {
      segments.insert(segments.end(), {{a, b, c, b}, {c, b, c, d}, {c, d, a, d}, {a, d, a, b}});
    } else if (operation == "TextOut" && line.find("\"100\"") != std::string::npos && in >> a >> b) {
      label = {a, b};
    }
  }
  ASSERT_TRUE(label.has_value());
  EXPECT_EQ(label->first, layout.ColumnsRight()) << "centred on the right edge";
  const int top = label->second - 230, bottom = label->second;  // the label stands on its y
  for (const Segment& s : segments) {
    if (s.x0 != label->first || s.x1 != label->first) continue;
    EXPECT_TRUE(std::max(s.y0, s.y1) <= top || std::min(s.y0, s.y1) >= bottom)
        << "a line from " << s.y0 << " to " << s.y1 << " through the label at " << label->second;
  }
}

TEST_F(HostDrawingTest, RefusesABadRangeOrPaperAndWritesNothing) {
  const struct {
    const char* what;
    std::optional<double> from, to;
    const char* paper;
    ExportFormat format;
    const char* message;
  } cases[] = {
      {"reversed", 5.0, 2.0, nullptr, ExportFormat::Png, "逆か空"},
      {"empty", 3.0, 3.0, nullptr, ExportFormat::Svg, "逆か空"},
      {"below the log", 8.0, 12.0, nullptr, ExportFormat::Pdf, "外にはみ出し"},
      {"above the log", -1.0, std::nullopt, nullptr, ExportFormat::Png, "外にはみ出し"},
      {"not a number", std::nan(""), 2.0, nullptr, ExportFormat::Png, "数ではありません"},
      {"unknown paper", std::nullopt, std::nullopt, "B5", ExportFormat::Pdf, "A4 か A3"},
      {"paper for a picture", std::nullopt, std::nullopt, "A4", ExportFormat::Png, "PDF だけ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Path("out.file");
    WriteUserFile(path.toStdString(), "before");
    try {
      ExportOptions options;
      options.format = c.format;
      options.fromMetres = c.from;
      options.toMetres = c.to;
      if (c.paper != nullptr) options.paper = PaperByName(QString::fromUtf8(c.paper));
      ExportLog(session_->Viewer(), {borehole_}, path, options);
      ADD_FAILURE() << "exported";
    } catch (const PageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    std::ifstream in(path.toStdString());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "before");
  }
}

// An export stopped from its progress (the window's cancel button) writes nothing, on a
// single picture as on the pages of a PDF.
TEST_F(HostDrawingTest, AnExportStoppedMidwayWritesNothing) {
  struct Stopped {};
  for (const bool paged : {false, true}) {
    SCOPED_TRACE(paged ? "pages" : "one picture");
    const QString path = Path("stopped.pdf");
    WriteUserFile(path.toStdString(), "before");
    ExportOptions options;
    options.format = ExportFormat::Pdf;
    if (paged) options.paper = PaperByName(QStringLiteral("A4"));
    LogSheet sheet = LayoutSheet(session_->Viewer(), {borehole_}, options.unitsPerMetre);
    size_t calls = 0;
    EXPECT_THROW(ExportSheet(sheet, session_->Viewer(), path, options,
                             [&calls](size_t done, size_t total) {
                               ++calls;
                               EXPECT_LT(done, total);
                               throw Stopped();
                             }),
                 Stopped);
    EXPECT_EQ(calls, 1u);
    std::ifstream in(path.toStdString());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "before");
  }
  // Every borehole into one PDF, stopped on its second page.
  const QString path = Path("all.pdf");
  WriteUserFile(path.toStdString(), "before");
  const LogSheet sheet = LayoutSheet(session_->Viewer(), {borehole_}, 1000);
  EXPECT_THROW(ExportPages({sheet, sheet}, session_->Viewer(), path, PaperByName(QStringLiteral("A4")), TitleBlock{},
                           [](size_t done, size_t total) {
                             EXPECT_EQ(total, 2u);
                             if (done == 1) throw Stopped();
                           }),
               Stopped);
  std::ifstream in(path.toStdString());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "before");
}

// Two boreholes whose curves swing across their columns every half metre: A down to
// 20 m, B down to 12 m.
std::string SwingingProject() {
  std::string xml = "<project>";
  for (const auto& [name, metres] : {std::pair{"A", 20}, std::pair{"B", 12}}) {
    xml += std::string("<boring name=\"") + name + "\"><NATURAL_EV_DATA>";
    std::string logs = "<RS_LOGGING_DATA><log><name>ショート</name><datas>";
    for (int step = 0; step <= metres * 2; ++step) {
      const std::string depth = std::to_string(step / 2) + (step % 2 == 0 ? ".00" : ".50");
      xml += "<data><depth>" + depth + "</depth><ev>" + (step % 2 == 0 ? "-90" : "90") + "</ev></data>";
      logs += "<data><depth>" + depth + "</depth><resistivity>" + (step % 2 == 0 ? "1.5" : "900") +
              "</resistivity></data>";
    }
    xml += "</NATURAL_EV_DATA>" + logs + "</datas></log></RS_LOGGING_DATA></boring>";
  }
  return xml + "</project>";
}

// Dark pixels of one picture with no pixel at least half as dark within one pixel in the other.
int DarkOnlyIn(const QImage& one, const QImage& other) {
  int count = 0;
  for (int y = 0; y < one.height(); ++y) {
    for (int x = 0; x < one.width(); ++x) {
      if (Grey(one, x, y) >= 128) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < other.width() && ny < other.height() && Grey(other, nx, ny) < 192;
        }
      }
      count += near ? 0 : 1;
    }
  }
  return count;
}

// The SVG, drawn by another program (librsvg), shows what the PNG shows: every column
// clipped to its rectangle, so that curves above the depths asked for stay out of the
// header and the neighbours.
TEST_F(HostDrawingTest, SvgIsClippedLikePng) {
  WriteUserFile((dir_ / "swinging.xml").string(), SwingingProject());
  session_->OpenProject((dir_ / "swinging.xml").string());
  std::vector<TBoringLogData*> both;
  for (const auto& borehole : session_->CurrentProject().Boreholes()) both.push_back(borehole.log.get());
  const struct {
    const char* what;
    std::optional<double> from, to;
    size_t boreholes;
  } cases[] = {
      {"the whole log", std::nullopt, std::nullopt, 1},
      {"from the top", 0.0, 5.0, 1},
      {"in the middle", 5.0, 15.0, 1},
      {"between readings", 7.25, 12.75, 1},
      {"to the bottom", 12.0, 20.0, 1},
      {"side by side", 4.0, 10.0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TBoringLogData*> boreholes(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(c.boreholes));
    ExportOptions options;
    options.fromMetres = c.from;
    options.toMetres = c.to;
    options.dpi = 96;  // the SVG's own resolution
    options.format = ExportFormat::Png;
    ExportLog(session_->Viewer(), boreholes, Path("log.png"), options);
    options.format = ExportFormat::Svg;
    ExportLog(session_->Viewer(), boreholes, Path("log.svg"), options);
    QFile svg(Path("log.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_FALSE(text.contains("bh-clip-"));  // no mark is left behind
    EXPECT_TRUE(text.contains("clip-path="));
    ASSERT_EQ(QProcess::execute(QStringLiteral("rsvg-convert"),
                                {QStringLiteral("-d"), QStringLiteral("96"), QStringLiteral("-p"), QStringLiteral("96"),
                                 QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"),
                                 Path("from-svg.png"), Path("log.svg")}),
              0)
        << "rsvg-convert (Debian's librsvg2-bin) is needed";
    const QImage png(Path("log.png")), drawn(Path("from-svg.png"));
    ASSERT_FALSE(png.isNull());
    ASSERT_FALSE(drawn.isNull());
    EXPECT_LE(std::abs(png.width() - drawn.width()), 1);
    EXPECT_LE(std::abs(png.height() - drawn.height()), 1);
    drawn.save(kPictures + QStringLiteral("/svg_clipped_%1.png").arg(QString::fromUtf8(c.what).replace(u' ', u'_')));
    // A few pixels of anti-aliasing apart, the two agree both ways; an unclipped curve
    // crossing the header alone makes hundreds.
    EXPECT_LE(DarkOnlyIn(drawn, png), 5);
    EXPECT_LE(DarkOnlyIn(png, drawn), 5);
  }
}

}  // namespace
