// borehole-host's headless commands, run as a user would run them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <sstream>
#include <tuple>

#include "tests/FileText.h"
#include "tests/HostRun.h"
#include "tests/PdfText.h"

namespace fs = std::filesystem;

namespace {

// Both paths come from compile definitions: the host program built beside the add-ons, and the
// folder of fixed test projects and expected outputs.
const std::string kHost = std::string(ADDON_DIR) + "/borehole-host";
const fs::path kData = TEST_DATA_DIR;

using Result = HostResult;

class HostCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps apart the same test run from another checkout at the same time.
    dir_ = fs::temp_directory_path() / (std::string("host_cli_test_") + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removed first in case an earlier run with the same process id and test name left the folder
    // behind, so each test starts with an empty folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // prefix: shell commands run before the host in its own subshell, such as resource
  // limits; the output is caught through pipes, so the limits do not touch it.
  Result Host(const std::vector<std::string>& args, const std::string& prefix = "") {
    // RunHost is given dir_ as well; the listing checked at the end of the print test shows the
    // capture files it leaves there.
    return RunHost(kHost, args, dir_, prefix);
  }

  // The example project, as 現場.xml, with every borehole's file imported.
  fs::path ImportedExample() {
    // The examples folder lies two levels above the test data folder.
    const fs::path examples = fs::path(TEST_DATA_DIR) / ".." / ".." / "examples";
    const fs::path project = dir_ / "現場.xml";
    fs::copy_file(examples / "project.xml", project);
    std::vector<std::string> args = {"import", project.string()};
    // No.1 to No.4 get their CSV files and No.5 its LAS file, so every borehole of the example is
    // imported; the print tests count pages for all five.
    for (const char* name : {"No.1", "No.2", "No.3", "No.4"}) {
      args.push_back(std::string(name) + "=" + (examples / (std::string(name) + ".csv")).string());
    }
    args.push_back("No.5=" + (examples / "No.5.las").string());
    const Result imported = Host(args);
    // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
    // void and this one returns the project path.
    EXPECT_EQ(imported.status, 0) << imported.err;
    return project;
  }

  fs::path dir_;
};

TEST_F(HostCliTest, TraceGivesEveryCallOfBothColumns) {
  // none.json is never created, so the trace is drawn without stored settings and must match the
  // stored expected trace byte for byte.
  const Result result = Host({"trace", (kData / "tiny-project.xml").string(), "--boring", "T", "--settings",
                              (dir_ / "none.json").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, ReadText(kData / "tiny-trace.txt"));
}

TEST_F(HostCliTest, DrawsWithTheStoredSettingsAndFallsBackOnBrokenOnes) {
  const struct {
    const char* what;
    const char* settings;
    const char* warning;
    const char* line;  // a line of the resistivity header that shows the scale used
  } cases[] = {
      {"linear up to 500", R"([{"dll_name": "RS_VIEWER_DLL", "show_log": false, "max_resistivity": 500}])", "",
       R"(TextOutWidth 10500 2380 250 0x24 "500")"},
      {"not JSON", "[{", "が正しくありません", R"(TextOut 10500 2380 0x22 "100")"},
      {"a member of the wrong type", R"([{"dll_name": "RS_VIEWER_DLL", "show_log": false, "max_resistivity": "x"}])",
       "の値を使えません", R"(TextOut 10500 2380 0x22 "100")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path settings = dir_ / "settings.json";
    // Truncating makes each case's content replace the previous case's file entirely.
    std::ofstream(settings, std::ios::trunc) << c.settings;
    const Result result = Host({"trace", (kData / "tiny-project.xml").string(), "--boring", "T", "--settings",
                                settings.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // The first case scales to 500 and writes that label with TextOutWidth. The two broken files
    // fall back to the scale labelled 100, drawn with TextOut, and their warnings name the
    // problem.
    EXPECT_NE(result.out.find(c.line), std::string::npos) << result.out;
    // An empty warning marks the good settings file, for which nothing at all may reach standard
    // error.
    if (*c.warning == 0) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.warning), std::string::npos) << result.err;
    }
    EXPECT_EQ(ReadText(settings), c.settings) << "the headless commands only read the settings";
  }
}

TEST_F(HostCliTest, RendersOnePicturePerBoreholeInEachFormat) {
  const struct {
    const char* format;
    const char* magic;
  } cases[] = {{"png", "\x89PNG"}, {"svg", "<?xml"}, {"pdf", "%PDF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    // Each format gets its own output folder, so one case cannot pass on a file that another case
    // wrote.
    const fs::path out = dir_ / c.format;
    const Result result = Host({"render", (kData / "tiny-project.xml").string(), "--out", out.string(), "--format",
                                c.format, "--settings", (dir_ / "none.json").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path picture = out / (std::string("T.") + c.format);
    // The command prints the path of each picture it wrote, one per line, and the tiny project has
    // the single borehole T.
    EXPECT_EQ(result.out, picture.string() + "\n");
    // rfind from position 0 can only match at the start, so this checks that the file begins with
    // the format's signature.
    EXPECT_EQ(ReadText(picture).rfind(c.magic, 0), 0u);
  }
}

TEST_F(HostCliTest, RendersPagesAndDepthRangesOrSaysWhyNot) {
  const std::string tiny = (kData / "tiny-project.xml").string();
  const fs::path out = dir_ / "paged";
  const Result paged = Host({"render", tiny, "--out", out.string(), "--format", "pdf", "--paged", "A3"});
  ASSERT_EQ(paged.status, 0) << paged.err;
  const std::string pdf = ReadText(out / "T.pdf");
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  // 842 by 1191 points is the A3 size in PDF units of 1/72 inch, so the paper choice reached the
  // file.
  EXPECT_NE(pdf.find("/MediaBox [0 0 842.000000 1191.000000]"), std::string::npos) << "an A3 page";
  const struct {
    const char* what;
    std::vector<std::string> extra;
    int status;
    const char* message;
  } refused[] = {
      {"reversed range", {"--from", "5", "--to", "3"}, 1, "逆か空"},
      {"unknown paper", {"--format", "pdf", "--paged", "B5"}, 1, "用紙 B5"},
      {"not a depth", {"--from", "x"}, 2, "--from"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / c.what;
    std::vector<std::string> args{"render", tiny, "--out", folder.string()};
    // Each refused case adds its own options to a render into a fresh folder named after the case.
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result result = Host(args);
    // Status 1 for values the host understood but cannot use (a range from 5 to 3, an unknown
    // paper), 2 for an option value that is no number at all.
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Whichever format the case would have written, neither picture may exist after a refusal.
    EXPECT_FALSE(fs::exists(folder / "T.png") || fs::exists(folder / "T.pdf")) << "nothing half-written";
  }
  // 9,000 m at 1:10 and 1200 dpi would be 884 GB of pixels: refused before any is allocated.
  WriteText(dir_ / "deep.xml",
            "<project><boring name=\"T\"><NATURAL_EV_DATA><data><depth>9000.00</depth><ev>1</ev></data>"
            "</NATURAL_EV_DATA></boring></project>");
  // At scale 10 and 1200 dpi a 9000 m column is far too tall; the host must report it as an error
  // for T.png with status 1 and leave no file behind.
  const Result deep = Host({"render", (dir_ / "deep.xml").string(), "--out", (dir_ / "deep").string(), "--scale", "10",
                            "--dpi", "1200"});
  EXPECT_EQ(deep.status, 1);
  EXPECT_NE(deep.err.find("T.png を書き出せません: 画像が大きすぎます"), std::string::npos) << deep.err;
  EXPECT_FALSE(fs::exists(dir_ / "deep" / "T.png"));
}

TEST_F(HostCliTest, DumpsWhatTheAddonRead) {
  const Result result = Host({"dump", (kData / "tiny-project.xml").string(), "--boring", "T"});
  ASSERT_EQ(result.status, 0) << result.err;
  // dump prints what the add-on read as JSON: the potential log's depth and value pairs, and each
  // resistivity curve by name with its readings, all as text.
  EXPECT_NE(result.out.find(R"("entries":[["1.00","-30"],["2.00","20"]])"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(R"({"name":"ショート","readings":[["1.00","10.0"],["2.00","50.0"]]})"),
            std::string::npos)
      << result.out;
}

// Started through the dynamic loader, as a debugger or a wrapper may, on a project big
// enough that an earlier version restarted itself (and failed there).
TEST_F(HostCliTest, RunsWhenStartedThroughTheLoader) {
  // The x86-64 glibc dynamic loader; given a program as its argument, it loads and starts that
  // program.
  const fs::path loader = "/lib64/ld-linux-x86-64.so.2";
  if (!fs::exists(loader)) GTEST_SKIP() << "no " << loader << " here";
  const fs::path project = dir_ / "big.xml";
  {
    std::ofstream out(project, std::ios::binary);
    out << "<project><boring name=\"B\"><NATURAL_EV_DATA>\n";
    // 200,000 rows in 0.01 m steps: row i has depth i/100, then its tenths and hundredths digits,
    // so i = 199999 gives 1999.99, the last depth checked below.
    for (int i = 0; i < 200000; ++i) out << "<data><depth>" << i / 100 << "." << i % 100 / 10 << i % 10 << "</depth><ev>-1</ev></data>\n";
    out << "</NATURAL_EV_DATA></boring></project>\n";
  }
  // 8u << 20 is 8 MiB; the project must be larger than that for the case to count.
  ASSERT_GT(fs::file_size(project), 8u << 20);
  // The loader is the program that runs, and the host's own path becomes its first argument.
  const Result result = RunHost(loader.string(), {kHost, "dump", project.string()}, dir_);
  EXPECT_EQ(result.status, 0) << result.err;
  // The last row reached the output, so the whole file was read.
  EXPECT_NE(result.out.find(R"(["1999.99","-1"])"), std::string::npos);
}

TEST_F(HostCliTest, SavesAnUnchangedProjectAsTheBytesItRead) {
  // Three encodings of a project: the tiny one, Shift_JIS with CRLF line ends, and UTF-16LE with a
  // byte-order mark.
  for (const fs::path& project : {kData / "tiny-project.xml", kData / "projects" / "shift-jis-crlf.xml",
                                  kData / "projects" / "utf16le-bom.xml"}) {
    SCOPED_TRACE(project.filename().string());
    const fs::path out = dir_ / "out.xml";
    ASSERT_EQ(Host({"import", project.string(), "-o", out.string()}).status, 0);
    // An import with no borehole files changes nothing, so the saved file must equal the input
    // byte for byte, encoding and line ends included.
    EXPECT_EQ(ReadText(out), ReadText(project));
  }
}

TEST_F(HostCliTest, ImportsTheExampleFilesThroughTheViewerAndRendersThem) {
  const fs::path examples = fs::path(TEST_DATA_DIR) / ".." / ".." / "examples";
  const fs::path project = dir_ / "project.xml";
  fs::copy_file(examples / "project.xml", project);
  const std::string settings = (dir_ / "addons.json").string();
  std::vector<std::string> args = {"import", project.string(), "--settings", settings};
  // No.4 is left out on purpose, and No.5 gets the LAS file below.
  for (const char* name : {"No.1", "No.2", "No.3"}) {
    args.push_back(std::string(name) + "=" + (examples / (std::string(name) + ".csv")).string());
  }
  args.push_back("No.5=" + (examples / "No.5.las").string());
  const Result imported = Host(args);
  ASSERT_EQ(imported.status, 0) << imported.err;
  // Importing the shipped examples must produce no message at all.
  EXPECT_EQ(imported.err, "");

  const Result dumped = Host({"dump", project.string(), "--boring", "No.2"});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  // Both resistivity curves and the potential log of No.2 start at 0.00 m.
  EXPECT_NE(dumped.out.find(R"({"name":"ショート","readings":[["0.00",)"), std::string::npos) << dumped.out;
  EXPECT_NE(dumped.out.find(R"({"name":"ロング","readings":[["0.00",)"), std::string::npos);
  EXPECT_NE(dumped.out.find(R"("entries":[["0.00",)"), std::string::npos);
  // LAS in feet: the short and long normal in file order, the long one from 3 ft on,
  // the gamma ray left out.
  const Result las = Host({"dump", project.string(), "--boring", "No.5"});
  // 0.15 is half a foot (0.1524 m) rounded to two places, and 0.91 below is 3 ft (0.9144 m): the
  // depths were converted from feet to metres.
  EXPECT_NE(las.out.find(R"({"name":"SN","readings":[["0.00","92.5"],["0.15","81.2"],)"), std::string::npos) << las.out;
  EXPECT_NE(las.out.find(R"({"name":"LN","readings":[["0.91",)"), std::string::npos);
  EXPECT_NE(las.out.find(R"("entries":[["0.00","-22"],["0.15","-21"],)"), std::string::npos);
  EXPECT_EQ(las.out.find("GR"), std::string::npos);
  // No.4 is given no file here: its hand-entered potential log stays.
  EXPECT_NE(Host({"dump", project.string(), "--boring", "No.4"}).out.find(R"(["3.00","-25"])"), std::string::npos);

  // Rendering uses the same settings file the import used.
  const Result rendered = Host({"render", project.string(), "--out", (dir_ / "pictures").string(), "--settings", settings});
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  for (const char* name : {"No.1", "No.2", "No.3", "No.4"}) {
    // More than 1000 bytes only shows that a real picture was written for each of these four
    // boreholes.
    EXPECT_TRUE(fs::file_size(dir_ / "pictures" / (std::string(name) + ".png")) > 1000) << name;
  }
}

TEST_F(HostCliTest, ImportReportsEveryMessageAndKeepsBoreholesWithoutAUsableFile) {
  const fs::path project = dir_ / "p.xml";
  fs::copy_file(kData / "tiny-project.xml", project);
  // The viewer refuses this CSV with its header-definition message, which is matched in full
  // below.
  std::ofstream(dir_ / "bad.csv") << "ショート,ロング\n1.0,2\n";
  const Result result = Host({"import", project.string(), "T=" + (dir_ / "bad.csv").string(), "-o",
                              (dir_ / "out.xml").string(), "--settings", (dir_ / "addons.json").string()});
  // Status 1 for the file that could not be used, yet the project is still written to out.xml with
  // T's earlier resistivity of 50.0 kept.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find((dir_ / "bad.csv").string() + "のフォーマットは正しくありません(ヘッダー部の定義が間違っています)"),
            std::string::npos)
      << result.err;
  EXPECT_NE(ReadText(dir_ / "out.xml").find("<resistivity>50.0</resistivity>"), std::string::npos);
  // A borehole the project lacks, or an argument without an equals sign, is a usage error with
  // status 2.
  EXPECT_EQ(Host({"import", project.string(), "X=a.csv"}).status, 2);
  EXPECT_EQ(Host({"import", project.string(), "Tno-equals-sign"}).status, 2);
}

TEST_F(HostCliTest, ANoteOfWhatAFileLeftOutIsToldButIsNoFailure) {
  const fs::path project = dir_ / "p.xml";
  fs::copy_file(kData / "tiny-project.xml", project);
  // A LAS 2.0 file whose ILD curve has an empty unit, while RT is in ohm-metres and gives 12 at 2
  // m.
  std::ofstream(dir_ / "n.las") << "~V\nVERS. 2.0:\nWRAP. NO:\n~W\nNULL. -999.25:\n~C\nDEPT.M:\nILD. :deep\nRT.OHMM:\nSP.MV:\n"
                                   "~A\n1 5 10 -3\n2 6 12 -4\n";
  const Result result = Host({"import", project.string(), "T=" + (dir_ / "n.las").string(), "-o",
                              (dir_ / "out.xml").string(), "--settings", (dir_ / "addons.json").string()});
  // The note about the left-out ILD curve goes to standard error while the status stays 0, and
  // RT's 12.0 is stored.
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("の曲線「ILD」(単位なし)は単位が分からないため読み込みません"), std::string::npos) << result.err;
  EXPECT_NE(ReadText(dir_ / "out.xml").find("<resistivity>12.0</resistivity>"), std::string::npos);
}

// A file far larger than any log (here a sparse terabyte) is refused before it is read,
// with the viewer's message for a file it cannot read, and the other borehole lands.
TEST_F(HostCliTest, AHugeFileIsRefusedAndTheOthersAreImported) {
  const fs::path project = dir_ / "p.xml";
  WriteText(project, "<project><boring name=\"T\"/><boring name=\"U\"/></project>\n");
  const fs::path huge = dir_ / "huge.csv";
  WriteText(huge, "ショート,\n1.0,11\n");
  // 1 << 40 bytes is one terabyte; a file system that cannot hold a sparse file that size skips
  // the test.
  if (truncate(huge.c_str(), off_t{1} << 40) != 0) GTEST_SKIP() << "no sparse terabyte here";
  WriteText(dir_ / "good.csv", "ロング,\n1.0,22\n");
  const auto start = std::chrono::steady_clock::now();
  const Result result = Host({"import", project.string(), "T=" + huge.string(), "U=" + (dir_ / "good.csv").string(),
                              "-o", (dir_ / "out.xml").string(), "--settings", (dir_ / "addons.json").string()});
  // Reading a terabyte would take far longer than a minute, so finishing within 60 s shows the
  // file was refused unread.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "not read";
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(huge.string()), std::string::npos) << result.err;
  // U's value 22.0 was imported in spite of T's failure.
  EXPECT_NE(ReadText(dir_ / "out.xml").find("<resistivity>22.0</resistivity>"), std::string::npos);
}

TEST_F(HostCliTest, ReportsAnExceptionOutOfAnExportAndGoesOn) {
  const fs::path addons = dir_ / "throwing";
  fs::create_directories(addons);
  // The real data add-on is kept, while a viewer that throws from its exports is copied in under
  // the viewer's name Resistra.so.
  fs::copy_file(fs::path(ADDON_DIR) / "ResistraData.so", addons / "ResistraData.so");
  fs::copy_file(fs::path(ADDON_DIR) / "ThrowingViewer.so", addons / "Resistra.so");
  const fs::path project = dir_ / "project.xml";
  fs::copy_file(fs::path(TEST_DATA_DIR) / ".." / ".." / "examples" / "project.xml", project);
  const std::string settings = (dir_ / "addons.json").string();

  const Result rendered = Host({"render", project.string(), "--out", (dir_ / "pictures").string(), "--addons",
                                addons.string(), "--settings", settings});
  // Every borehole's failure is reported, not only the first, and the overall status is 1.
  EXPECT_EQ(rendered.status, 1);
  for (const char* name : {"No.1", "No.2", "No.3", "No.4"}) {
    EXPECT_NE(rendered.err.find(std::string("ボーリング ") + name + " の柱状図を描けません: draw_column failed"),
              std::string::npos)
        << rendered.err;
  }

  // none.csv does not exist; what is checked is the exception out of show_setting, after which the
  // project is still saved.
  const Result imported = Host({"import", project.string(), "No.1=" + (dir_ / "none.csv").string(), "-o",
                                (dir_ / "out.xml").string(), "--addons", addons.string(), "--settings", settings});
  EXPECT_EQ(imported.status, 1);
  EXPECT_NE(imported.err.find("show_setting failed"), std::string::npos) << imported.err;
  EXPECT_TRUE(fs::exists(dir_ / "out.xml")) << "the project is still saved";
}

// What a command prints must reach its place: a standard output that refuses it, as a
// full disk does, is a failure with a message, not a success.
TEST_F(HostCliTest, AStandardOutputThatCannotBeWrittenIsAFailure) {
  // The prefix sends the subshell's standard output to /dev/full, where every write fails for lack
  // of space; the host must end with status 1 and the message below.
  const Result full = Host({"dump", (kData / "tiny-project.xml").string()}, "exec >/dev/full; ");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("標準出力に書き込めません (ディスクの空きがありません)"), std::string::npos) << full.err;
  // Even the help text, status 0 otherwise, is a failure when it cannot be printed.
  const Result help = Host({"--help"}, "exec >/dev/full; ");
  EXPECT_EQ(help.status, 1) << help.err;
}

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory takes more than any limit here
// Running out of memory is said, the lock goes and the project stays as it was.
TEST_F(HostCliTest, RunningOutOfMemoryIsSaidAndChangesNothing) {
  const fs::path project = dir_ / "p.xml";
  fs::copy_file(kData / "tiny-project.xml", project);
  const std::string before = ReadText(project);
  {
    std::ofstream csv(dir_ / "big.csv");
    csv << "ショート,,ロング,\n";
    // 2,000,000 rows with two curves each, the depth built as in the loader test, enough to need
    // more memory than the limit below allows.
    for (int i = 0; i < 2000000; ++i) csv << i / 100 << "." << i % 100 / 10 << i % 10 << ",10," << i / 100 << ".00,20\n";
  }
  // ulimit -v caps the subshell's virtual memory at 1,200,000 KiB, about 1.2 GB.
  const Result result = Host({"import", project.string(), "T=" + (dir_ / "big.csv").string(), "--settings",
                              (dir_ / "none.json").string()},
                             "ulimit -v 1200000; ");
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("メモリが足りません"), std::string::npos) << result.err;
  // The project keeps its bytes, and its lock file .p.xml.lock is gone after the failure.
  EXPECT_EQ(ReadText(project), before);
  EXPECT_FALSE(fs::exists(dir_ / ".p.xml.lock"));
}
#endif

TEST_F(HostCliTest, AWriteErrorWhileSavingLeavesTheOldFileWhole) {
  const fs::path project = dir_ / "p.xml";
  fs::copy_file(kData / "tiny-project.xml", project);
  const std::string before = ReadText(project);
  std::ofstream csv(dir_ / "long.csv");
  csv << "ショート,\n";
  // 200 rows, so the saved project grows past the one-block limit set below.
  for (int i = 0; i < 200; ++i) csv << i << ".0,10\n";
  // Closed so the whole file is on disk before the host reads it.
  csv.close();
  // No file may grow beyond one block of the shell's limit, which the lock file stays
  // within and the imported project does not: its write fails, and the signal for it,
  // which the host ignores, does not kill it.
  const Result result = Host({"import", project.string(), "T=" + (dir_ / "long.csv").string(), "--settings",
                              (dir_ / "none.json").string()},
                             "ulimit -f 1; ");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("を書き込めません"), std::string::npos) << result.err;
  EXPECT_EQ(ReadText(project), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
  // 5 is p.xml, long.csv and the three files of captured output and status; any lock or temporary
  // file left behind would raise the count.
  EXPECT_EQ(entries, 5) << "only p.xml, long.csv and the captured output and status: no lock file left";
}

TEST_F(HostCliTest, WritesThroughLinksAndNeverOverAProtectedPicture) {
  // A project reached through a link: the real file gets the data, the link stays.
  fs::create_directories(dir_ / "real");
  fs::copy_file(kData / "tiny-project.xml", dir_ / "real" / "p.xml");
  // link.xml points at real/p.xml; importing through it must write the target and keep the link a
  // link.
  fs::create_symlink(dir_ / "real" / "p.xml", dir_ / "link.xml");
  std::ofstream(dir_ / "new.csv") << "ショート,\n1.0,77\n";
  const Result imported = Host({"import", (dir_ / "link.xml").string(), "T=" + (dir_ / "new.csv").string(),
                                "--settings", (dir_ / "addons.json").string()});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.xml"));
  EXPECT_NE(ReadText(dir_ / "real" / "p.xml").find("<resistivity>77.0</resistivity>"), std::string::npos);

  // A write-protected picture is not replaced.
  fs::create_directories(dir_ / "pictures");
  std::ofstream(dir_ / "pictures" / "T.png") << "the user's own picture";
  // 0444 makes the picture read-only for everyone; the host must report it and leave its bytes
  // alone.
  chmod((dir_ / "pictures" / "T.png").c_str(), 0444);
  const Result rendered = Host({"render", (kData / "tiny-project.xml").string(), "--out", (dir_ / "pictures").string(),
                                "--settings", (dir_ / "addons.json").string()});
  EXPECT_EQ(rendered.status, 1);
  EXPECT_NE(rendered.err.find((dir_ / "pictures" / "T.png").string() + " を書き込めません: 書き込み禁止"),
            std::string::npos)
      << rendered.err;
  EXPECT_EQ(ReadText(dir_ / "pictures" / "T.png"), "the user's own picture");
}

// Whether text is valid UTF-8 throughout.
bool IsUtf8(const std::string& text) {
  // Walks the text one encoded character at a time, so i always stands at a lead byte.
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four, anything else none. For example 0xE3 >> 4 is 14, so 3 bytes; 0xFF >> 3 is 31, so 0 and
    // the text is rejected.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text is invalid.
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      // Each following byte must have the form 10xxxxxx. In the Latin-1 case the lead 0xE9 asks
      // for three bytes, but the next is 't' (0x74), whose top bits are 01, so that name is not
      // UTF-8.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// File and folder names are the bytes the system gives: they work whatever they are, and
// a message shows what is not UTF-8 as U+FFFD.
TEST_F(HostCliTest, TakesFileNamesAsTheirBytes) {
  const struct {
    const char* what;
    std::string name;
    std::string locale;
  } cases[] = {
      {"Latin-1", "for\xE9t", ""},
      {"Shift_JIS", "\x83\x76\x83\x8D\x83\x57\x83\x46\x83\x4E\x83\x67", ""},
      {"EUC-JP under an EUC-JP locale", "\xA5\xD7\xA5\xED", "LC_ALL=ja_JP.EUC-JP "},
      {"a lone byte 0xFF", "\xFF", ""},
      {"UTF-8", "プロジェクト", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder, project, CSV and picture folder all carry the case's raw bytes in their names.
    const fs::path folder = dir_ / ("folder-" + c.name);
    fs::create_directories(folder);
    const fs::path project = folder / (c.name + ".xml");
    fs::copy_file(kData / "tiny-project.xml", project);
    WriteText(folder / (c.name + ".csv"), "ショート,\n1.0,77\n");
    const Result imported = Host({"import", project.string(), "T=" + (folder / (c.name + ".csv")).string(),
                                  "--settings", (dir_ / "none.json").string()},
                                 c.locale);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(ReadText(project).find("<resistivity>77.0</resistivity>"), std::string::npos);

    const fs::path pictures = folder / (c.name + "-pictures");
    const Result rendered = Host({"render", project.string(), "--out", pictures.string(), "--settings",
                                  (dir_ / "none.json").string()},
                                 c.locale);
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    // Standard output gives the picture's path as the same bytes, not converted to UTF-8.
    EXPECT_EQ(rendered.out, (pictures / "T.png").string() + "\n") << "the written file's bytes";
    EXPECT_TRUE(fs::exists(pictures / "T.png"));

    // A quoted value makes the viewer refuse the file, so the error message must name a path
    // holding these bytes.
    WriteText(folder / (c.name + "-bad.csv"), "ショート,\n1.0,\"7\"\n");
    const Result refused = Host({"import", project.string(), "T=" + (folder / (c.name + "-bad.csv")).string(),
                                 "--settings", (dir_ / "none.json").string()},
                                c.locale);
    EXPECT_EQ(refused.status, 1);
    // Standard error is valid UTF-8 whatever bytes the path holds.
    EXPECT_TRUE(IsUtf8(refused.err)) << refused.err;
    EXPECT_NE(refused.err.find("-bad.csvのフォーマットは正しくありません"), std::string::npos) << refused.err;
    // The three bytes are the UTF-8 form of U+FFFD: the message holds one exactly when the name is
    // not valid UTF-8, so a UTF-8 name is shown as it is.
    EXPECT_EQ(refused.err.find("\xEF\xBF\xBD") != std::string::npos, !IsUtf8(c.name)) << refused.err;
  }
}

// What a command writes to standard error when that is a terminal (a pseudo-terminal here).
std::string ErrorOnATerminal(const std::vector<std::string>& args) {
  int terminal = -1;
  // forkpty makes the child's standard input, output and error the slave side of a new
  // pseudo-terminal and hands the parent the master in terminal.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // Standard output goes away; standard error stays the terminal.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<std::string> all = {kHost};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // execv takes non-const char pointers; all stays alive until execv, and the data() pointers
    // with it.
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(kHost.c_str(), argv.data());
    // Reached only if execv failed; _exit leaves without running the test process's exit handlers
    // in the child.
    _exit(127);
  }
  std::string seen;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the child has gone
    seen.append(buffer, static_cast<size_t>(n));
  }
  // Reaps the child so no zombie is left; its status is not needed here.
  waitpid(child, nullptr, 0);
  close(terminal);
  return seen;
}

TEST_F(HostCliTest, ShowsProgressOnATerminalOnly) {
  const fs::path project = dir_ / "p.xml";
  fs::copy_file(kData / "tiny-project.xml", project);
  std::ofstream(dir_ / "a.csv") << "ショート,\n1.0,77\n";
  const std::vector<std::string> args = {"import", project.string(), "T=" + (dir_ / "a.csv").string(), "--settings",
                                         (dir_ / "none.json").string()};
  const Result piped = Host(args);
  EXPECT_EQ(piped.status, 0);
  // Piped standard error gets no progress at all.
  EXPECT_EQ(piped.err, "") << "scripts see nothing extra";

  const std::string terminal = ErrorOnATerminal(args);
  // On a terminal each progress line starts with a carriage return so it overwrites the last: one
  // while reading and one while saving, which counts boreholes, 1 of 1 here.
  EXPECT_NE(terminal.find("\r読み込み中 100% ("), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("\r保存中 100% (1 本 / 1 本"), std::string::npos) << terminal;
  // ESC [K is the ANSI erase-to-end-of-line sequence, sent after a carriage return to wipe the
  // progress line.
  EXPECT_NE(terminal.find("\r\x1B[K"), std::string::npos) << "the line is cleared at the end";
  EXPECT_NE(ReadText(project).find("<resistivity>77.0</resistivity>"), std::string::npos);
}

TEST_F(HostCliTest, RefusesBadInputWithAMessageAndTheRightStatus) {
  const std::string tiny = (kData / "tiny-project.xml").string();
  const fs::path malformed = dir_ / "bad.xml";
  std::ofstream(malformed) << "<project>\n<boring name=\"A\">\n</project>\n";
  const std::string before = ReadText(malformed);
  fs::create_directories(dir_ / "wrong");
  // An add-on that answers wrongly, put in place of the data add-on, so the host's check of it
  // fails.
  fs::copy_file(fs::path(ADDON_DIR) / "WrongAnswerAddon.so", dir_ / "wrong" / "ResistraData.so");
  // Opening a FIFO for reading waits for a writer, so this case would hang unless the host refuses
  // it by its type; the loop finishing shows that it does.
  mkfifo((dir_ / "fifo.xml").c_str(), 0644);  // no writer ever comes
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"unknown command", {"paint", tiny}, 2, "不明なコマンド"},
      {"unknown option", {"dump", tiny, "--colour"}, 2, "不明なオプション"},
      {"render without folder", {"render", tiny}, 2, "--out"},
      {"trace without borehole", {"trace", tiny}, 2, "--boring"},
      {"bad scale", {"render", tiny, "--out", dir_.string(), "--scale", "0"}, 2, "--scale"},
      {"unknown borehole", {"dump", tiny, "--boring", "X"}, 2, "ボーリング X がプロジェクトにありません"},
      {"missing project", {"dump", (dir_ / "none.xml").string()}, 1, "を開けません"},
      {"a FIFO for a project", {"dump", (dir_ / "fifo.xml").string()}, 1, "通常のファイルではありません"},
      {"a folder for a project", {"dump", dir_.string()}, 1, "フォルダです"},
      {"malformed project", {"import", malformed.string(), "-o", malformed.string()}, 1, "3 行"},
      {"refused add-on", {"dump", tiny, "--addons", (dir_ / "wrong").string()}, 1, "認証に失敗しました"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result result = Host(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // The malformed project, also named as its own output with -o, is not overwritten by the failed
  // import.
  EXPECT_EQ(ReadText(malformed), before);
  // --help alone succeeds with status 0.
  EXPECT_EQ(Host({"--help"}).status, 0);
}

TEST_F(HostCliTest, PrintsEveryBoreholeIntoOnePdfWithATitleBlockOnEachPage) {
  const fs::path project = ImportedExample();
  const std::string pdf = (dir_ / "all.pdf").string();
  const Result printed = Host({"print", project.string(), "-o", pdf, "--title", "第2工区"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, pdf + "\n");
  // At 1:100 an A4 page holds 23 m below the header and above the title block: No.1 (45
  // m) takes 2 pages, No.2 (63 m) 3, No.3 (80 m) 4, No.4 (33 m) 2, No.5 (43 m) 2.
  const std::string info = Poppler("pdfinfo '" + pdf + "'");
  // 13 pages is the sum 2 + 3 + 4 + 2 + 2 from the comment above.
  EXPECT_NE(info.find("Pages:           13\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info;
  const struct {
    const char* name;
    int pages;
  } boreholes[] = {{"No.1", 2}, {"No.2", 3}, {"No.3", 4}, {"No.4", 2}, {"No.5", 2}};
  // page counts across the whole document, while i counts within one borehole for its page i of n
  // label.
  int page = 0;
  for (const auto& b : boreholes) {
    for (int i = 1; i <= b.pages; ++i) {
      ++page;
      SCOPED_TRACE(std::string(b.name) + " page " + std::to_string(page));
      // pdftotext with -f and -l set to the same page extracts that page alone, and '-' sends it
      // to standard output.
      const std::string text = Poppler("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
      EXPECT_NE(text.find(std::string("ボーリング: ") + b.name), std::string::npos) << text;
      EXPECT_NE(text.find("ページ " + std::to_string(i) + " / " + std::to_string(b.pages)), std::string::npos) << text;
      EXPECT_NE(text.find("現場: 第2工区"), std::string::npos);
      EXPECT_NE(text.find("ファイル: 現場.xml"), std::string::npos);
      EXPECT_NE(text.find("縮尺 1/100"), std::string::npos);
    }
  }

  // The boreholes named, in their order, on A3 from 35 to 50 m: No.3 shows 35 to 50 m,
  // No.1 (45 m deep) 35 to 45 m, one page each; No.4 (33 m) lies above the range and is
  // left out. A site name of 200 characters is taken.
  std::string site;
  // 200 copies of one character, the longest title accepted; one more is refused below.
  for (int i = 0; i < 200; ++i) site += "名";
  const std::string a3 = (dir_ / "a3.pdf").string();
  const Result chosen = Host({"print", project.string(), "-o", a3, "--paper", "A3", "--from", "35", "--to", "50",
                              "--boring", "No.3", "--boring", "No.1", "--boring", "No.4", "--title", site});
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  const std::string a3info = Poppler("pdfinfo '" + a3 + "'");
  // No.4 is dropped, leaving one page each for No.3 and No.1, in the order given on the command
  // line rather than the project's order.
  EXPECT_NE(a3info.find("Pages:           2\n"), std::string::npos) << a3info;
  EXPECT_NE(a3info.find("(A3)"), std::string::npos) << a3info;
  const std::string first = Poppler("pdftotext -f 1 -l 1 '" + a3 + "' -");
  const std::string second = Poppler("pdftotext -f 2 -l 2 '" + a3 + "' -");
  EXPECT_NE(first.find("ボーリング: No.3"), std::string::npos) << first;
  EXPECT_NE(first.find("深度 35.00〜50.00 m"), std::string::npos) << first;
  EXPECT_NE(second.find("ボーリング: No.1"), std::string::npos) << second;
  // No.1 is 45 m deep, so its range ends at 45 rather than at the 50 asked.
  EXPECT_NE(second.find("深度 35.00〜45.00 m"), std::string::npos) << second;
  EXPECT_NE(chosen.err.find("No.4 は深度の範囲にかからない"), std::string::npos) << chosen.err;

  // Bad input: a message, the right status, and the file as it was.
  std::string longTitle = site + "名";
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } bad[] = {
      {{"--from", "90", "--to", "100"}, 1, "どのボーリングの柱状図"},
      {{"--from", "30", "--to", "10"}, 1, "逆か空"},
      {{"--from", "10", "--to", "10"}, 1, "逆か空"},
      {{"--paper", "B5"}, 1, "A4 か A3"},
      {{"--title", longTitle}, 1, "200 文字まで"},
      {{"--from", "ten"}, 2, "--from には深度 (m) を数で"},
      {{"--boring", "No.9"}, 2, "ボーリング No.9 がプロジェクトにありません"},
  };
  const fs::path kept = dir_ / "kept.pdf";
  for (const auto& c : bad) {
    SCOPED_TRACE(c.message);
    { std::ofstream(kept) << "before"; }
    // kept.pdf is rewritten with before just above for each case, so each case on its own must
    // leave it untouched.
    std::vector<std::string> args = {"print", project.string(), "-o", kept.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = Host(args);
    // Status 1 for values that cannot be printed, 2 for input that cannot be parsed or names an
    // unknown borehole.
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(ReadText(kept), "before");
  }
  // A print without -o is a usage error, status 2.
  const Result noOutput = Host({"print", project.string()});
  EXPECT_EQ(noOutput.status, 2);
  EXPECT_NE(noOutput.err.find("-o FILE.pdf が必要です"), std::string::npos) << noOutput.err;
  // A folder that cannot be written: a file stands where the folder should be.
  { std::ofstream(dir_ / "plain") << "x"; }
  // A regular file named plain stands where the folder of out.pdf would be, so the PDF cannot be
  // created.
  const Result unwritable = Host({"print", project.string(), "-o", (dir_ / "plain" / "out.pdf").string()});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("を書き込めません"), std::string::npos) << unwritable.err;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  // The sorted listing holds only what the tests made plus RunHost's three capture files: no
  // temporary or half-written PDF is left by any refused or failed print.
  EXPECT_EQ(left, (std::vector<std::string>{"a3.pdf", "all.pdf", "err.txt", "kept.pdf", "out.txt", "plain",
                                            "status.txt", "現場.xml"}));
}

// A BED file (2.10, UTF-8) of the borehole called name: four layers, two colours,
// three standard penetration tests (the last stopped at 15 cm: 50/15), a water level and
// a collar elevation of 12.35 m.
std::string BedFile(const std::string& name) {
  std::string layers;
  // The std::pair in the first element fixes the element type, so each structured binding gets two
  // C strings: the layer's bottom depth and its soil name.
  for (const auto& [bottom, soil] : {std::pair{"1.20", "盛土"}, {"3.50", "礫混じり砂"}, {"6.00", "シルト質粘土"},
                                     {"12.00", "泥岩"}}) {
    layers += std::string("<土質岩種区分><土質岩種区分_下端深度>") + bottom + "</土質岩種区分_下端深度><土質岩種区分_土質岩種区分1>" +
              soil + "</土質岩種区分_土質岩種区分1></土質岩種区分>\n";
  }
  std::string tests;
  // Each test has its start depth, total blows and total penetration in cm; the last, 50 blows
  // over 15 cm, is drawn as 50/15.
  for (const auto& [depth, blows, cm] : {std::tuple{"1.15", "4", "30"}, {"4.15", "17", "30"}, {"9.15", "50", "15"}}) {
    tests += std::string("<標準貫入試験><標準貫入試験_開始深度>") + depth + "</標準貫入試験_開始深度><標準貫入試験_合計打撃回数>" +
             blows + "</標準貫入試験_合計打撃回数><標準貫入試験_合計貫入量>" + cm + "</標準貫入試験_合計貫入量></標準貫入試験>\n";
  }
  // Raw string pieces joined around name, layers and tests; the collar elevation 12.35 is what the
  // elevation checks below count down from.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE ボーリング情報 SYSTEM "BED0210.DTD">
<ボーリング情報 DTD_version="2.10">
<標題情報>
 <調査基本情報><調査名>県道改良工事に伴う地質調査</調査名><ボーリング名>)" +
         name + R"(</ボーリング名></調査基本情報>
 <経度緯度情報><経度_度>139</経度_度><経度_分>41</経度_分><経度_秒>30.5</経度_秒>
  <緯度_度>35</緯度_度><緯度_分>41</緯度_分><緯度_秒>22.25</緯度_秒><測地系>1</測地系></経度緯度情報>
 <ボーリング基本情報><孔口標高>12.35</孔口標高></ボーリング基本情報>
</標題情報>
<コア情報>
)" + layers + R"(<色調><色調_下端深度>3.50</色調_下端深度><色調_色調名>暗灰</色調_色調名></色調>
<色調><色調_下端深度>12.00</色調_下端深度><色調_色調名>黄褐</色調_色調名></色調>
)" + tests + R"(<孔内水位><孔内水位_孔内水位>2.30</孔内水位_孔内水位></孔内水位>
</コア情報>
</ボーリング情報>
)";
}

TEST_F(HostCliTest, RenderAndPrintDrawTheGeologyOfTheBoreholesItMatches) {
  const fs::path project = ImportedExample();
  // No.1 by its exact name, No.2 by its full-width one; the others cannot be used.
  const fs::path bed = dir_ / "bed";
  fs::create_directories(bed);
  WriteText(bed / "BED0001.XML", BedFile("No.1"));
  // Full-width letters and digits in the BED name still match No.2, and a lower-case file name is
  // read as well.
  WriteText(bed / "bed0002.xml", BedFile("Ｎｏ．２"));
  // No.9 is not in the project: warned about, not fatal.
  WriteText(bed / "BED0009.XML", BedFile("No.9"));
  WriteText(bed / "broken.xml", "<ボーリング情報 DTD_version=\"2.10\">");
  WriteText(bed / "notes.txt", "not a BED file, not looked at");

  const fs::path plain = dir_ / "plain", drawn = dir_ / "drawn";
  // No.3 has no BED file, so this plain render is the reference for the pixel comparison further
  // down.
  const Result before = Host({"render", project.string(), "-o", plain.string(), "--boring", "No.3"});
  ASSERT_EQ(before.status, 0) << before.err;
  const Result rendered = Host({"render", project.string(), "-o", drawn.string(), "--boring", "No.1", "--boring",
                                "No.2", "--boring", "No.3", "--format", "pdf", "--geology", bed.string()});
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  // The warning names the file and the BED borehole name that matched nothing.
  EXPECT_NE(rendered.err.find((bed / "BED0009.XML").string() + " のボーリング名「No.9」に当たるボーリングがプロジェクトにない"),
            std::string::npos)
      << rendered.err;
  // A broken BED file is named in the warnings while the status stays 0.
  EXPECT_NE(rendered.err.find((bed / "broken.xml").string()), std::string::npos) << rendered.err;
  // notes.txt is not looked at, so its name never appears.
  EXPECT_EQ(rendered.err.find("notes.txt"), std::string::npos) << rendered.err;
  for (const char* name : {"No.1", "No.2"}) {
    SCOPED_TRACE(name);
    const std::string text = Poppler("pdftotext '" + (drawn / (std::string(name) + ".pdf")).string() + "' -");
    for (const char* shown : {"柱状図", "土質名", "N値", "盛土", "礫混じり砂", "シルト質粘土", "泥岩", "暗灰", "黄褐",
                              "2.30 m", "\n4\n", "\n17\n", "\n50/15\n"}) {
      // The N values are matched with a newline on each side so that 4 is not found inside another
      // number.
      EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    }
  }
  // A borehole without geology is drawn as ever, to the pixel.
  const Result after = Host({"render", project.string(), "-o", drawn.string(), "--boring", "No.3", "--geology",
                             bed.string()});
  ASSERT_EQ(after.status, 0) << after.err;
  // Byte-for-byte equality of the two PNGs.
  EXPECT_EQ(ReadText(drawn / "No.3.png"), ReadText(plain / "No.3.png"));

  // On paper the title block names the survey and the position.
  const std::string pdf = (dir_ / "printed.pdf").string();
  const Result printed = Host({"print", project.string(), "-o", pdf, "--boring", "No.1", "--geology", bed.string()});
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::string first = Poppler("pdftotext -f 1 -l 1 '" + pdf + "' -");
  EXPECT_NE(first.find("調査名: 県道改良工事に伴う地質調査"), std::string::npos) << first;
  // The title block gives latitude and longitude from the BED file in degrees, minutes and
  // seconds, with 測地系 1 shown as JGD2000.
  EXPECT_NE(first.find("位置: 北緯 35°41′22.25″ 東経 139°41′30.5″ (JGD2000)"), std::string::npos) << first;
  EXPECT_NE(first.find("礫混じり砂"), std::string::npos) << first;
  // On their tops unless asked: the sheet's 標高 column, but no elevation scale.
  EXPECT_EQ(first.find("標高(m)"), std::string::npos) << first;
  EXPECT_EQ(first.find("孔口標高"), std::string::npos) << first;

  // Asked, the depth axis gives the elevations too, and so does the title block.
  const Result elevated = Host({"print", project.string(), "-o", pdf, "--boring", "No.1", "--geology", bed.string(),
                                "--elevation", "--to", "5"});
  // With --to 5 the depths 0 to 5 m become elevations 12.35 down to 7.35, the collar elevation
  // minus the depth.
  ASSERT_EQ(elevated.status, 0) << elevated.err;
  const std::string onElevation = Poppler("pdftotext -f 1 -l 1 '" + pdf + "' -");
  for (const char* shown : {"標高(m)", "孔口標高 12.35 m", "標高 12.35〜7.35 m"}) {
    EXPECT_NE(onElevation.find(shown), std::string::npos) << shown << "\n" << onElevation;
  }
  const Result unasked = Host({"render", project.string(), "-o", drawn.string(), "--elevation"});
  // --elevation needs BED data from --geology or --pair; with neither it is a usage error.
  EXPECT_EQ(unasked.status, 2);
  EXPECT_NE(unasked.err.find("--elevation には --geology DIR か --pair NAME=FILE"), std::string::npos) << unasked.err;

  const Result missing = Host({"print", project.string(), "-o", pdf, "--geology", (dir_ / "none").string()});
  // A geology folder that does not exist is a failure with status 1, unlike a BED file inside one
  // that merely cannot be used.
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("ボーリング交換用データのフォルダ"), std::string::npos) << missing.err;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Each search restarts one character past the last hit, so overlapping matches count:
  // Count("aaa", "aa") is 2.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The window's pairs (a file without a borehole name), pairs by hand, and a folder as the
// field leaves it: each problem named once.
TEST_F(HostCliTest, RenderAndPrintUseThePairingFileAndPairsByHand) {
  const fs::path project = ImportedExample();
  const fs::path bed = dir_ / "bed";
  // A folder whose name looks like a BED file; it must be reported once, not read as one.
  fs::create_directories(bed / "sub.XML");
  std::string unnamed = BedFile("");
  // A colour ending at 0 m cannot be placed: left out, and said once.
  unnamed.replace(unnamed.find("<色調>"), 0, "<色調><色調_下端深度>0.00</色調_下端深度><色調_色調名>灰</色調_色調名></色調>");
  WriteText(bed / "BED0001.XML", unnamed);
  WriteText(bed / "BED0002.XML", BedFile(""));          // no name, paired by nothing
  WriteText(dir_ / "elsewhere.xml", BedFile("No.9"));     // paired by hand
  WriteText(bed / "BED\xE9.XML", BedFile("No.3"));        // a Latin-1 name: bytes, read all the same
  ASSERT_EQ(mkfifo((bed / "fifo.XML").c_str(), 0600), 0);
  // The pairing file beside 現場.xml ties No.1 to the nameless BED0001 by a path relative to the
  // project's folder.
  WriteText(dir_ / "現場.geology.json", R"({ "boreholes": { "No.1": "bed/BED0001.XML" } })");

  const fs::path drawn = dir_ / "drawn";
  // --pair gives No.2 the file whose own name is No.9, so the hand pairing wins over that name;
  // No.3 is found by name in the Latin-1 file.
  const Result rendered =
      Host({"render", project.string(), "-o", drawn.string(), "--format", "pdf", "--boring", "No.1", "--boring", "No.2",
            "--boring", "No.3", "--geology", bed.string(), "--pair", "No.2=" + (dir_ / "elsewhere.xml").string()});
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  for (const char* name : {"No.1", "No.2", "No.3"}) {
    SCOPED_TRACE(name);
    const std::string text = Poppler("pdftotext '" + (drawn / (std::string(name) + ".pdf")).string() + "' -");
    EXPECT_NE(text.find("礫混じり砂"), std::string::npos) << text;
  }
  const std::string& err = rendered.err;
  // The 0 m colour is reported exactly once, listed among the unused values of its file.
  EXPECT_EQ(Count(err, "で使わなかった値 (1 件):\n  色調 の 1 番目 (灰)は下端深度 0 m"), 1u) << err;
  EXPECT_EQ(Count(err, "BED0001.XML"), 1u) << err;  // its problem, and nothing else
  // BED0002 has no name and nothing pairs it: it is named once.
  EXPECT_EQ(Count(err, (bed / "BED0002.XML").string() + " にはボーリング名がない"), 1u) << err;
  EXPECT_EQ(Count(err, (bed / "fifo.XML").string()), 1u) << err;
  EXPECT_EQ(Count(err, (bed / "sub.XML").string()), 1u) << err;
  // The Latin-1 file name draws no message at all, so no replacement character for it appears.
  EXPECT_EQ(err.find("BED\xEF\xBF\xBD.XML"), std::string::npos) << err;

  const Result unknown = Host({"render", project.string(), "-o", drawn.string(), "--pair", "No.99=x.xml"});
  // A --pair naming a borehole the project lacks is a usage error, status 2.
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("--pair のボーリング No.99 がプロジェクトにありません"), std::string::npos) << unknown.err;
  const Result malformed = Host({"print", project.string(), "-o", (dir_ / "p.pdf").string(), "--pair", "No.1"});
  EXPECT_EQ(malformed.status, 2);
  EXPECT_NE(malformed.err.find("--pair は NAME=FILE の形です"), std::string::npos) << malformed.err;
}

TEST_F(HostCliTest, EveryCommandHasItsOwnHelp) {
  const std::string tiny = (kData / "tiny-project.xml").string();
  const struct {
    std::vector<std::string> args;
    const char* usage;   // the first line
    const char* option;  // one of the command's own options
  } cases[] = {
      {{"--help"}, "使い方: borehole-host [gui] [PROJECT] [OPTIONS]\n", "COMMAND --help"},
      {{"gui", "--help"}, "使い方: borehole-host [gui] [PROJECT] [OPTIONS]\n", "--addons DIR"},
      {{"dump", "--help"}, "使い方: borehole-host dump PROJECT", "--boring NAME"},
      {{"import", tiny, "-h"}, "使い方: borehole-host import PROJECT", "-o, --out OUT"},
      {{"render", "--help"}, "使い方: borehole-host render PROJECT", "--dpi N"},
      {{"trace", "--help", "--scale", "x"}, "使い方: borehole-host trace PROJECT", "--scale N"},
      {{"print", "--help"}, "使い方: borehole-host print PROJECT", "--title TEXT"},
  };
  for (const auto& c : cases) {
    // The label is the first one or two arguments, enough to tell the cases apart.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const Result result = Host(c.args);
    // Help from any command succeeds and writes only to standard output, even when other arguments
    // follow, such as the bad --scale value of the trace case.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind(c.usage, 0), 0u) << result.out;
    EXPECT_NE(result.out.find(c.option), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
  }
  // A usage error shows the help of the command it was made in.
  const Result wrong = Host({"render", tiny, "--out", dir_.string(), "--format", "gif"});
  // A bad value for render's --format gives status 2 and standard error holding the error, a blank
  // line, then render's own usage.
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err.rfind("borehole-host: 不明な形式: gif\n\n使い方: borehole-host render PROJECT", 0), 0u) << wrong.err;
}

TEST_F(HostCliTest, AProjectAloneOpensTheWindowWhichWithoutADisplaySaysSoInOneLine) {
  const std::string tiny = (kData / "tiny-project.xml").string();
  // Unsetting the platform and display variables leaves the window no display to connect to.
  const std::string noDisplay = "unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY; ";
  // A project alone, gui with a project, and no arguments at all each try to open the window.
  const std::vector<std::string> commandLines[] = {{tiny}, {"gui", tiny}, {}};
  for (const auto& args : commandLines) {
    SCOPED_TRACE(args.empty() ? "no argument" : args[0]);
    const Result result = Host(args, noDisplay);
    EXPECT_EQ(result.status, 1);
    // The whole of standard error is this one line, and standard output stays empty.
    EXPECT_EQ(result.err, "borehole-host: 画面 (ディスプレイ) に接続できないため、ウィンドウを開けません\n");
    EXPECT_EQ(result.out, "");
  }
  // A word that names neither a command nor a file is a mistyped command.
  const Result typo = Host({"dupm"}, noDisplay);
  // dupm names neither an existing file nor a command, so it is a mistyped command with status 2
  // rather than an attempt to open a window.
  EXPECT_EQ(typo.status, 2);
  EXPECT_NE(typo.err.find("不明なコマンド: dupm"), std::string::npos) << typo.err;
}

}  // namespace
