// The import dialog on the offscreen platform, driven through its real widgets: the
// hook answers the open-file dialog and the Yes/No box and clicks the buttons. The
// data objects it writes into are made by the real ResistraData.so.
#include "viewer/dialogs/Loadrsdatadialog.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "host/addons/AddonLibrary.h"
#include "hostapi/Additionaldatastore.h"
#include "hostapi/Boringlogdata.h"
#include "tests/FormDesign.h"
#include "tests/TempFolder.h"
#include "tests/TestStore.h"
#include "tests/VclTestSupport.h"
#include "viewer/Viewerdata.h"

namespace {

using Lines = std::vector<std::string>;

// Codes handed to the library's create_data for the potential object and for the resistivity-log
// object; Register expects each back as the success answer.
constexpr uint32_t kPotentialCode = 0x1000100;
constexpr uint32_t kResistivityCode = 0x1000101;

// One host borehole: Data's store points at Store, whose map owns the library-made objects.
// Potential and Logs point into those objects and stay null when none was registered. TearDown
// hands every object in the map back to destroy_data.
struct TestBorehole {
  TBoringLogData Data;
  TestStore Store;
  TNaturalEvLogData* Potential = nullptr;
  TResistraDatas* Logs = nullptr;
};

// The host's side: its boreholes and the accessor over them.
std::vector<std::unique_ptr<TestBorehole>> boreholes;
// An index the accessor refuses to fetch, and one it answers with the wrong borehole.
int32_t unfetchable = -1;
int32_t misanswered = -1;

// Follows the accessor protocol the dialog calls: index -1 asks for the count, and any other index
// answers that index with the borehole written to out, or -1 when the borehole cannot be given.
// With three boreholes, -1 gives 3, 3 gives -1, and 1 writes boreholes[1] and gives 1. The
// misanswered index instead writes boreholes[0] and gives 0, matching neither the index nor the
// borehole asked for.
int32_t Accessor(int32_t index, TBoringLogData** out) {
  if (index == -1) return static_cast<int32_t>(boreholes.size());
  if (index < 0 || static_cast<size_t>(index) >= boreholes.size() || index == unfetchable) return -1;
  if (index == misanswered) {
    *out = &boreholes[0]->Data;
    return 0;
  }
  *out = &boreholes[static_cast<size_t>(index)]->Data;
  return index;
}

// The caption of a button or panel; empty for other controls.
String CaptionOf(const TControl& control) {
  // Only these three control kinds carry a caption here; every other control yields the empty
  // string the design table expects for it.
  if (auto* button = dynamic_cast<const TButton*>(&control)) return button->GetCaption();
  if (auto* button = dynamic_cast<const TSpeedButton*>(&control)) return button->GetCaption();
  if (auto* panel = dynamic_cast<const TPanel*>(&control)) return panel->GetCaption();
  return String();
}

int32_t count_answer = 0;
// Ignores the index and never writes out, so every call, the count query included, answers
// count_answer; with 0 or -1 the dialog has no borehole to show.
int32_t CountingAccessor(int32_t, TBoringLogData**) { return count_answer; }

// One borehole's data as text: "SP depth:mV ..." and one line per log.
Lines State(const TestBorehole& borehole) {
  // The potential line lists depth and value per entry, none for NO_VALUE; each log adds a line
  // led by its name. Depths print with two decimals and resistivities with one, so TDepth(50000)
  // shows 0.50 and a stored value of 990 shows 99.0, as in kInitial. A missing object gives no
  // line, so a borehole without a potential starts at its logs.
  Lines out;
  if (borehole.Potential != nullptr) {
    std::string line = "SP";
    for (const TDepthIntObject& entry : borehole.Potential->Datas)
      line += " " + ToUtf8(entry.Depth.GetText()) + ":" +
              (entry.Value == NO_VALUE ? std::string("none") : std::to_string(entry.Value));
    out.push_back(line);
  }
  if (borehole.Logs != nullptr) {
    for (const TResistraData& log : borehole.Logs->Logs) {
      std::string line = ToUtf8(log.Name);
      for (const TResistraLog& reading : log.Datas)
        line += " " + ToUtf8(reading.Depth.GetText()) + ":" + ToUtf8(reading.Resistivity.GetText());
      out.push_back(line);
    }
  }
  return out;
}

// What every borehole holds before an import.
const Lines kInitial = {"SP 0.50:7", "旧ログ 0.50:99.0"};
// For boreholes added with with_potential false, which hold only the resistivity object.
const Lines kInitialWithoutPotential = {"旧ログ 0.50:99.0"};

class ImportDialogTest : public ::testing::Test {
 protected:
  // Loads the real library once for the suite and binds its two exports; it stays loaded until
  // after the last TearDown, so every object it made is destroyed while its code is still there.
  static void SetUpTestSuite() {
    library_ = std::make_unique<AddonLibrary>(std::string(ADDON_DIR) + "/ResistraData.so");
    library_->Bind("create_data", create_data_);
    library_->Bind("destroy_data", destroy_data_);
  }
  static void TearDownTestSuite() { library_.reset(); }

  // Every test starts with Accessor installed; a test may swap it, and TearDown uninstalls it.
  void SetUp() override { SetDataAccesser(&Accessor); }

  // The boreholes and the two indexes are shared namespace state, so each test resets them; each
  // object goes back to destroy_data through the map slot holding it before the boreholes are
  // dropped.
  void TearDown() override {
    SetDataAccesser(nullptr);
    unfetchable = misanswered = -1;
    for (const auto& borehole : boreholes)
      for (auto& [name, object] : borehole->Store.Objects) destroy_data_(&object);
    boreholes.clear();
  }

  // Registers a new object of ResistraData.so under key.
  static void Register(TestBorehole& borehole, uint32_t code, const String& key) {
    TBasicAdditionalData* object = nullptr;
    // A successful create_data answers the code it was given; anything else stops the setup
    // instead of leaving a null object in the store.
    if (create_data_(code, &object) != static_cast<int32_t>(code)) throw std::runtime_error("create_data failed");
    borehole.Store.Objects[key] = object;
  }

  // A borehole holding kInitial, in objects that ResistraData.so made and the viewer's
  // lookups find.
  TestBorehole& AddBorehole(const String& name, bool with_potential = true) {
    auto borehole = std::make_unique<TestBorehole>();
    borehole->Data.BoringName = name;
    borehole->Data.AdditionalDataStore = &borehole->Store;
    // Held at once, so that TearDown destroys whatever was made.
    boreholes.push_back(std::move(borehole));
    TestBorehole& b = *boreholes.back();
    if (with_potential) {
      Register(b, kPotentialCode, u"NATURAL_EV_DATA");
      // Found through Data's store under the key just registered, as the viewer finds it; the
      // entry added next gives the SP 0.50:7 line of kInitial.
      b.Potential = GetNaturalEvLogData(&b.Data);
      if (b.Potential == nullptr) throw std::runtime_error("no potential object found");
      TDepthIntObject entry;
      entry.Depth = TDepth(50000);
      entry.Value = 7;
      b.Potential->Datas.push_back(entry);
    }
    Register(b, kResistivityCode, u"RS_LOGGING_DATA");
    b.Logs = GetResistraDatas(&b.Data);
    if (b.Logs == nullptr) throw std::runtime_error("no resistivity object found");
    TResistraData log;
    log.Name = u"旧ログ";
    TResistraLog reading;
    reading.Depth = TDepth(50000);
    // Held in tenths, so it reads back as 99.0 next to depth 0.50.
    reading.Resistivity.Value = 990;
    log.Datas.push_back(reading);
    b.Logs->Logs.push_back(log);
    return b;
  }

  void AddBoreholes(int n) {
    // Names run B-1 to B-n, so boreholes[i] appears on grid row i + 1 below the header.
    for (int i = 1; i <= n; ++i) AddBorehole(u"B-" + FromUtf8(std::to_string(i)));
  }

  // Runs the dialog as the settings dialog does; act works on the shown form. Answers
  // what RunLoadDataDialog answered.
  bool Run(const std::function<void(TLoadRSDataDialog&)>& act) {
    // The hook stands in for the modal loop: it runs act on the shown dialog and answers mrCancel.
    // The tests expect true whenever the form was shown, whatever its buttons did, and false when
    // it was never shown.
    handler_.on_form = [&act](TForm& form) {
      auto* dialog = dynamic_cast<TLoadRSDataDialog*>(&form);
      EXPECT_NE(dialog, nullptr);
      if (dialog != nullptr) act(*dialog);
      return mrCancel;
    };
    return RunLoadDataDialog(&owner_);
  }

  // Clicks the borehole name of grid row row, as the user selects a row.
  static void SelectRow(TLoadRSDataDialog& dialog, int32_t row) {
    TAdvStringGrid& grid = Find<TAdvStringGrid>(dialog, u"BoringSheet");
    // Column 1 is the name column; the assertion confirms the click moved the current row, which
    // adding and deleting files work on.
    ClickCell(grid, 1, row);
    ASSERT_EQ(grid.GetRow(), row);
  }

  static void Click(TLoadRSDataDialog& dialog, const String& name) {
    // A name that no TButton carries is looked up as a TSpeedButton instead.
    if (auto* button = dynamic_cast<TButton*>(dialog.FindComponent(name)))
      button->Click();
    else
      Find<TSpeedButton>(dialog, name).Click();
  }

  // Clicks "検層データの追加" and chooses files in the open-file dialog.
  void AddFiles(TLoadRSDataDialog& dialog, const std::vector<String>& files) {
    // The list is captured by value because the hook stays installed after AddFiles returns and a
    // later click on the add button reuses it; answering mrOk hands the list over as chosen.
    handler_.on_open = [files](TOpenDialog&, std::vector<String>& chosen) {
      chosen = files;
      return mrOk;
    };
    Click(dialog, u"AddDataButton");
  }

  // The file column of every borehole row, as shown.
  static Lines FileCells(TLoadRSDataDialog& dialog) {
    Lines out;
    // Row 0 is the header, so rows start at 1; column 2 shows only the file name, while FilePaths
    // keeps the full path.
    for (int32_t row = 1; row < dialog.BoringSheet->GetRowCount(); ++row)
      out.push_back(ToUtf8(dialog.BoringSheet->GetCells(2, row)));
    return out;
  }

  static Lines Names(TLoadRSDataDialog& dialog) {
    Lines out;
    for (int32_t row = 1; row < dialog.BoringSheet->GetRowCount(); ++row)
      out.push_back(ToUtf8(dialog.BoringSheet->GetCells(1, row)));
    return out;
  }

  Lines Messages() const {
    Lines out;
    for (const std::string& entry : handler_.log)
      if (entry.rfind("message:", 0) == 0) out.push_back(entry);
    return out;
  }

  static inline std::unique_ptr<AddonLibrary> library_;
  // Typed after the library's exported declarations and filled by Bind in SetUpTestSuite.
  static inline decltype(&::create_data) create_data_ = nullptr;
  static inline decltype(&::destroy_data) destroy_data_ = nullptr;

  ScriptedHandler handler_;
  // Declared after handler_, so the scope gets a built handler and ends before the handler is
  // destroyed; while it lives the dialog's boxes and file dialogs reach handler_.
  TInteractionScope scope_{&handler_};
  // The owner RunLoadDataDialog is given; the design test checks the dialog is owned by it.
  TForm owner_{nullptr};
  TempFolder folder_;
};

// Each case expects one message and no form entry in the log: no accessor at all gives one text,
// and a count of 0 or below gives another.
TEST_F(ImportDialogTest, WithoutAccessorOrBoreholesTheDialogIsNotShown) {
  const struct {
    const char* name;
    DataAccesser accesser;
    int32_t count;
    std::string message;
  } cases[] = {
      {"no accessor", nullptr, 0, "アドオンの連携機能が正しく機能していません。恐れ入りますがご連絡ください"},
      {"no borehole", &CountingAccessor, 0, "柱状図を読み込んでいないためデータを設定できません"},
      {"a negative count", &CountingAccessor, -1, "柱状図を読み込んでいないためデータを設定できません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    handler_.log.clear();
    SetDataAccesser(c.accesser);
    count_answer = c.count;
    EXPECT_FALSE(Run([](TLoadRSDataDialog&) {}));
    EXPECT_EQ(handler_.log, Lines{"message:" + c.message});
  }
}

TEST_F(ImportDialogTest, TheFormShowsAsDesigned) {
  AddBoreholes(4);
  // A name with a space and a circled digit checks that names show as given.
  boreholes[1]->Data.BoringName = u"B-2 中央①";
  QImage picture;
  QRect selected;  // the name cell of the selected row, in the picture
  bool ran = false;
  EXPECT_TRUE(Run([&](TLoadRSDataDialog& dialog) {
    ran = true;
    ExpectDialogDesign(dialog, u"LoadRSDataDialog", u"電気検層データの読み込み", 525, 300);
    EXPECT_EQ(dialog.GetOwner(), &owner_);

    const struct {
      const char16_t* name;
      const char16_t* caption;
      int32_t left, top, width, height;
      bool on_panel;
    } controls[] = {
        {u"BoringSheet", u"", 0, 0, 377, 300, false},
        {u"Panel1", u"", 377, 0, 148, 300, false},
        {u"AddDataButton", u"検層データの追加", 6, 16, 131, 33, true},
        {u"DeleteDataButton", u"検層データの削除", 6, 64, 131, 33, true},
        {u"UpButton", u"", 6, 120, 35, 33, true},
        {u"DownButton", u"", 6, 159, 35, 33, true},
        {u"ApplyButton", u"読み込み", 46, 216, 91, 33, true},
        {u"CancelButton", u"キャンセル", 46, 255, 91, 33, true},
    };
    // Each control's bounds, caption and parent: the grid and Panel1 sit on the form, the buttons
    // on Panel1 in panel coordinates.
    for (const auto& c : controls) {
      SCOPED_TRACE(ToUtf8(c.name));
      const TControl& control = Find<TControl>(dialog, c.name);
      EXPECT_EQ((std::vector<int32_t>{control.GetLeft(), control.GetTop(), control.GetWidth(), control.GetHeight()}),
                (std::vector<int32_t>{c.left, c.top, c.width, c.height}));
      EXPECT_EQ(CaptionOf(control), c.caption);
      EXPECT_EQ(control.GetParent(),
                c.on_panel ? static_cast<TWinControl*>(dialog.Panel1) : static_cast<TWinControl*>(&dialog));
    }
    EXPECT_EQ(dialog.Panel1->GetAlign(), alClient);
    EXPECT_EQ(dialog.Panel1->GetBevelOuter(), bvNone);
    EXPECT_EQ(dialog.Panel1->GetTabOrder(), 1);
    EXPECT_EQ(dialog.CancelButton->GetModalResult(), mrCancel);
    EXPECT_EQ(dialog.AddDataButton->GetModalResult(), mrNone);
    EXPECT_EQ(dialog.ApplyButton->GetModalResult(), mrNone);
    for (const auto& [button, hint] :
         {std::pair{dialog.UpButton, u"上に移動"}, std::pair{dialog.DownButton, u"下に移動"}}) {
      EXPECT_EQ(button->GetHint(), hint);
      EXPECT_FALSE(button->GetShowHint());
      EXPECT_EQ(button->GetGlyph().size(), QSize(18, 18));
    }
    EXPECT_NE(dialog.UpButton->GetGlyph(), dialog.DownButton->GetGlyph());

    const TAdvStringGrid& grid = *dialog.BoringSheet;
    EXPECT_EQ(grid.GetAlign(), alLeft);
    EXPECT_EQ(grid.GetTabOrder(), 0);
    EXPECT_EQ(grid.GetColCount(), 3);
    EXPECT_EQ(grid.GetFixedCols(), 1);
    EXPECT_EQ(grid.GetFixedRows(), 1);
    // Four borehole rows under the header row.
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ((std::vector<int32_t>{grid.GetColWidths(0), grid.GetColWidths(1), grid.GetColWidths(2)}),
              (std::vector<int32_t>{20, 136, 194}));
    EXPECT_EQ(grid.GetRowHeights(0), 22);
    EXPECT_EQ(grid.GetOptions(),
              static_cast<TGridOptions>(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing |
                                        goRowSelect));
    EXPECT_EQ(grid.GetScrollBars(), ssBoth);
    EXPECT_TRUE(grid.GetBandsActive());
    EXPECT_EQ(grid.GetFixedFont()->GetColor(), clNavy);
    EXPECT_EQ(grid.GetSelectionColor(), RGB(38, 160, 218));
    EXPECT_EQ(grid.GetSelectionTextColor(), clWhite);
    EXPECT_EQ(grid.GetGridLineColor(), RGB(171, 171, 171));
    EXPECT_EQ((Lines{ToUtf8(grid.GetCells(0, 0)), ToUtf8(grid.GetCells(1, 0)), ToUtf8(grid.GetCells(2, 0))}),
              (Lines{"", "ボーリン孔名", "検層データ名"}));
    // OnShow filled the rows and put the cursor on the first borehole's name.
    EXPECT_EQ(Names(dialog), (Lines{"B-1", "B-2 中央①", "B-3", "B-4"}));
    // OnShow also gives every borehole row an empty file cell and an empty path slot.
    EXPECT_EQ(FileCells(dialog), Lines(4));
    EXPECT_EQ(dialog.FilePaths, std::vector<String>(4));
    EXPECT_EQ(grid.GetCol(), 1);
    EXPECT_EQ(grid.GetRow(), 1);

    const TOpenDialog& open = Find<TOpenDialog>(dialog, u"OpenCsvDialog");
    EXPECT_EQ(open.GetTitle(), u"電気検層データファイルの指定");
    EXPECT_EQ(open.GetDefaultExt(), u"csv");
    EXPECT_EQ(open.GetFilter(), u"電気検層データ(*.csv)|*.csv|LAS検層データ(*.las)|*.las|すべてのファイル(*.*)|*.*");
    EXPECT_EQ(open.GetOptions(), static_cast<TOpenOptions>(ofHideReadOnly | ofAllowMultiSelect | ofPathMustExist |
                                                           ofFileMustExist | ofEnableSizing));

    // The picture, with a file on the second row and the third row selected.
    SelectRow(dialog, 2);
    AddFiles(dialog, {u"/data/電気検層_B2.csv"});
    SelectRow(dialog, 3);
    const QRect cell = grid.CellRect(1, 3);
    // CellRect is in grid coordinates; mapping its corner to the dialog lines it up with the grab
    // of the whole dialog.
    selected = QRect(grid.GetWidget()->mapTo(dialog.GetWidget(), cell.topLeft()), cell.size());
    picture = dialog.GetWidget()->grab().toImage();
  }));
  ASSERT_TRUE(ran);
  ASSERT_FALSE(picture.isNull());
  // LOADRS_PICTURE_DIR comes from the build; the picture is kept for looking at, and the checks
  // below test it directly.
  const QString path = QStringLiteral(LOADRS_PICTURE_DIR "/import_dialog.png");
  ASSERT_TRUE(picture.save(path)) << path.toStdString();
  EXPECT_EQ(picture.size(), QSize(525, 300));
  // Navy arrows on the speed buttons, the selected row in its colour.
  const auto count = [&picture](const QRect& area, const QColor& colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += picture.pixelColor(x, y) == colour;
    return n;
  };
  // Up and Down sit at left 6 on Panel1, which starts at x 377; more than 30 navy pixels in each
  // button's area shows an arrow is drawn.
  EXPECT_GT(count(QRect(377 + 6, 120, 35, 33), QColor(0, 0, 0x80)), 30);
  EXPECT_GT(count(QRect(377 + 6, 159, 35, 33), QColor(0, 0, 0x80)), 30);
  // More than half the selected name cell in the selection colour shows the current row is drawn
  // selected.
  EXPECT_GT(count(selected, QColor(38, 160, 218)), selected.width() * selected.height() / 2);
}

TEST_F(ImportDialogTest, RowsWhoseBoreholeCannotBeFetchedStayWithoutName) {
  AddBoreholes(3);
  // The accessor refuses index 1, so the second row gets no name but still its path slot.
  unfetchable = 1;
  EXPECT_TRUE(Run([](TLoadRSDataDialog& dialog) {
    EXPECT_EQ(Names(dialog), (Lines{"B-1", "", "B-3"}));
    EXPECT_EQ(dialog.FilePaths.size(), 3u);
  }));
}

TEST_F(ImportDialogTest, AddedFilesFillTheCurrentRowAndTheRowsBelow) {
  AddBoreholes(3);
  EXPECT_TRUE(Run([this](TLoadRSDataDialog& dialog) {
    SelectRow(dialog, 2);
    // The open-file dialog lists its choice by name, whatever the order of picking.
    AddFiles(dialog, {u"/d/c.csv", u"/d/a.csv", u"/d/b.csv"});
    // The current row 2 takes a.csv and row 3 takes b.csv; c.csv finds no row below and is
    // dropped, and the cursor stays on row 2.
    EXPECT_EQ(FileCells(dialog), (Lines{"", "a.csv", "b.csv"}));
    EXPECT_EQ(dialog.FilePaths, (std::vector<String>{u"", u"/d/a.csv", u"/d/b.csv"}));
    EXPECT_EQ(dialog.BoringSheet->GetRow(), 2);

    // Cancelled: nothing changes.
    handler_.on_open = nullptr;
    // With no hook the open dialog is still logged but chooses nothing, as the second open entry
    // in the log shows.
    Click(dialog, u"AddDataButton");
    EXPECT_EQ(FileCells(dialog), (Lines{"", "a.csv", "b.csv"}));
    EXPECT_EQ(dialog.FilePaths, (std::vector<String>{u"", u"/d/a.csv", u"/d/b.csv"}));
    EXPECT_EQ(Names(dialog), (Lines{"B-1", "B-2", "B-3"}));
  }));
  EXPECT_EQ(handler_.log,
            (Lines{"form:LoadRSDataDialog", "open:電気検層データファイルの指定", "open:電気検層データファイルの指定"}));
}

TEST_F(ImportDialogTest, UpDownAndDeleteMoveOnlyTheFiles) {
  AddBoreholes(3);
  EXPECT_TRUE(Run([this](TLoadRSDataDialog& dialog) {
    SelectRow(dialog, 1);
    AddFiles(dialog, {u"/d/a.csv"});
    SelectRow(dialog, 3);
    AddFiles(dialog, {u"/d/c.csv"});
    // Up and Down swap only the file between the current row and its neighbour and move the cursor
    // with it; at the first or last row they do nothing. Delete always asks Yes/No naming the
    // borehole, even on a row without a file, and only Yes empties the current row's file. Names
    // never move.
    const struct {
      const char* step;
      int32_t select;  // row clicked first
      const char16_t* button;
      TModalResult answer;  // to the delete question
      Lines files;
      int32_t row;  // current row afterwards
    } steps[] = {
        {"up on the first row", 1, u"UpButton", mrNone, {"a.csv", "", "c.csv"}, 1},
        {"down on the last row", 3, u"DownButton", mrNone, {"a.csv", "", "c.csv"}, 3},
        {"up on the third row", 3, u"UpButton", mrNone, {"a.csv", "c.csv", ""}, 2},
        {"down on the first row", 1, u"DownButton", mrNone, {"c.csv", "a.csv", ""}, 2},
        {"delete answered no", 2, u"DeleteDataButton", mrNo, {"c.csv", "a.csv", ""}, 2},
        {"delete answered yes", 2, u"DeleteDataButton", mrYes, {"c.csv", "", ""}, 2},
        {"delete on a row without file", 3, u"DeleteDataButton", mrYes, {"c.csv", "", ""}, 3},
    };
    for (const auto& s : steps) {
      SCOPED_TRACE(s.step);
      SelectRow(dialog, s.select);
      handler_.on_confirm = [&s](const String&, TMsgDlgType type, TMsgDlgButtons buttons) {
        EXPECT_EQ(type, mtConfirmation);
        EXPECT_EQ(buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));
        return s.answer;
      };
      Click(dialog, s.button);
      EXPECT_EQ(FileCells(dialog), s.files);
      std::vector<String> paths;
      for (const std::string& name : s.files) paths.push_back(name.empty() ? String() : u"/d/" + FromUtf8(name));
      EXPECT_EQ(dialog.FilePaths, paths);
      EXPECT_EQ(dialog.BoringSheet->GetRow(), s.row);
      EXPECT_EQ(Names(dialog), (Lines{"B-1", "B-2", "B-3"}));
    }
    // Row 0 is the header and 4 lies past the last row, so neither swap happens.
    EXPECT_FALSE(dialog.SwapWithPreviousRow(0));
    EXPECT_FALSE(dialog.SwapWithPreviousRow(4));
  }));
  // Three deletes, three questions, each naming the current row's borehole.
  Lines confirms;
  for (const std::string& entry : handler_.log)
    if (entry.rfind("confirm:", 0) == 0) confirms.push_back(entry);
  EXPECT_EQ(confirms, (Lines{"confirm:B-2のファイル設定を削除します", "confirm:B-2のファイル設定を削除します",
                             "confirm:B-3のファイル設定を削除します"}));
}

TEST_F(ImportDialogTest, TabReachesEveryControlAndTheGridShowsItsFocus) {
  AddBoreholes(2);
  Lines visited;
  QImage focused, unfocused;  // the current row, with the focus in the grid and elsewhere
  EXPECT_TRUE(Run([&](TLoadRSDataDialog& dialog) {
    AddFiles(dialog, {u"/d/a.csv"});
    TAdvStringGrid& grid = *dialog.BoringSheet;
    grid.SetFocus();
    // The name and file cells of row 1, grabbed with the focus in the grid and again with it on
    // AddDataButton, to compare how the row is drawn.
    const QRect row = grid.CellRect(1, 1).united(grid.CellRect(2, 1));
    focused = grid.GetWidget()->grab(row).toImage();
    // Records the focused control before each of eight Tab presses: the seven controls in order,
    // then the grid again.
    for (int i = 0; i < 8; ++i) {
      QWidget* focus = QApplication::focusWidget();
      std::string name = "?";
      for (int32_t c = 0; c < dialog.GetComponentCount(); ++c) {
        // Maps the focused Qt widget back to the component that owns it; ? stays when none
        // matches.
        if (auto* control = dynamic_cast<TControl*>(dialog.GetComponent(c)); control && control->GetWidget() == focus)
          name = ToUtf8(control->GetName());
      }
      visited.push_back(name);
      if (name == "AddDataButton") unfocused = grid.GetWidget()->grab(row).toImage();
      // Space on DownButton moves a.csv from row 1 to row 2 and the cursor with it, which the
      // checks after the loop confirm.
      if (name == "DownButton") QTest::keyClick(focus, Qt::Key_Space);  // the file goes a row down
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(FileCells(dialog), (Lines{"", "a.csv"}));
    EXPECT_EQ(grid.GetRow(), 2);
  }));
  EXPECT_EQ(visited, (Lines{"BoringSheet", "AddDataButton", "DeleteDataButton", "UpButton", "DownButton",
                            "ApplyButton", "CancelButton", "BoringSheet"}));
  // A dotted frame in the selection's text colour (white) runs round the row.
  const auto white = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == Qt::white;
    return n;
  };
  ASSERT_FALSE(focused.isNull());
  ASSERT_FALSE(unfocused.isNull());
  // The dotted focus frame adds white pixels to the grab taken with the focus in the grid; more
  // than half the row's width of extra white shows it is there.
  EXPECT_GT(white(focused), white(unfocused) + focused.width() / 2);
  focused.save(QStringLiteral(LOADRS_PICTURE_DIR "/import_dialog_grid_focus.png"));
}

TEST_F(ImportDialogTest, CancelAndApplyWithoutFilesChangeNothing) {
  // A one-reading CSV with a UTF-8 mark, chosen twice in the second case so rows 1 and 2 both get
  // it before Cancel.
  const String file = FromUtf8(folder_.Write("a.csv", "\xEF\xBB\xBFショート\n1,10"));
  const struct {
    const char* name;
    bool choose;
    const char16_t* button;
  } cases[] = {{"apply without files", false, u"ApplyButton"}, {"cancel after choosing", true, u"CancelButton"}};
  AddBoreholes(2);
  AddBorehole(u"B-3", false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool closed = false;
    EXPECT_TRUE(Run([&](TLoadRSDataDialog& dialog) {
      if (c.choose) AddFiles(dialog, {file, file});
      Click(dialog, c.button);
      // Either the dialog is no longer modal or a modal result was set, so the click closed it.
      closed = !dialog.IsModal() || dialog.GetModalResult() != mrNone;
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(State(*boreholes[0]), kInitial);
    EXPECT_EQ(State(*boreholes[1]), kInitial);
    EXPECT_EQ(State(*boreholes[2]), kInitialWithoutPotential);
    EXPECT_EQ(Messages(), Lines{});
  }
}

TEST_F(ImportDialogTest, ApplyWritesEachFileIntoItsBorehole) {
  AddBoreholes(2);
  AddBorehole(u"B-3", false);
  AddBorehole(u"B-4");
  AddBorehole(u"B-5");
  const std::string bom = "\xEF\xBB\xBF";
  const std::vector<String> files = {
      // Potential in whole millivolts, truncated; a blank potential has no value; a
      // column without points gives no log.
      FromUtf8(folder_.Write("1.csv", bom +
                                 "ショート,,空,,ロング,,自然電位\n"
                                 "1.00,120.56,,,1.00,85,1.00,-12.5\n"
                                 "2.00,210,,,,,2.00,3.99\n"
                                 "3.00,5,,,,,3.00,   \n")),
      // No potential column: the potential stays.
      FromUtf8(folder_.Write("2.csv", bom + "ロング,,ショート\n1,10,1,20\n")),
      // No potential object: the potential column is not even converted.
      FromUtf8(folder_.Write("3.csv", bom + "ショート,,自然電位\n1,30,1,-4\n2,40,2,x\n")),
      FromUtf8(folder_.Write("5.csv", bom + "ショート\n1,50\n")),
  };
  EXPECT_TRUE(Run([&](TLoadRSDataDialog& dialog) {
    // Rows 1 to 3 get the first three files from the starting row; row 4 gets none and row 5 gets
    // 5.csv.
    AddFiles(dialog, {files[0], files[1], files[2]});
    SelectRow(dialog, 5);
    AddFiles(dialog, {files[3]});
    // The host hands over another borehole for the fifth row.
    misanswered = 4;
    Click(dialog, u"ApplyButton");
  }));
  // In 1.csv, -12.5 becomes -12 and 3.99 becomes 3, and the resistivity 120.56 is cut to 120.5;
  // the 旧ログ log is gone, replaced by the file's logs in file order.
  EXPECT_EQ(State(*boreholes[0]),
            (Lines{"SP 1.00:-12 2.00:3 3.00:none", "ショート 1.00:120.5 2.00:210.0 3.00:5.0", "ロング 1.00:85.0"}));
  EXPECT_EQ(State(*boreholes[1]), (Lines{"SP 0.50:7", "ロング 1.00:10.0", "ショート 1.00:20.0"}));
  EXPECT_EQ(State(*boreholes[2]), (Lines{"ショート 1.00:30.0 2.00:40.0"}));
  EXPECT_EQ(State(*boreholes[3]), kInitial);
  EXPECT_EQ(State(*boreholes[4]), kInitial);
  EXPECT_EQ(Messages(), Lines{});
}

// A socket in the file system: stat finds a file, open refuses it, also for root.
class SocketFile {
 public:
  explicit SocketFile(const String& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = ToUtf8(path);
    // At most size - 1 bytes are copied, so the last byte of the value-initialised address stays
    // zero and sun_path stays terminated even for a long name.
    std::memcpy(address.sun_path, name.c_str(), std::min(name.size() + 1, sizeof address.sun_path - 1));
    // Bound stays false when either the socket or bind fails, which the test asserts against.
    bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~SocketFile() {
    if (fd_ >= 0) close(fd_);
  }
  SocketFile(const SocketFile&) = delete;
  SocketFile& operator=(const SocketFile&) = delete;
  bool Bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

TEST_F(ImportDialogTest, FilesThatCannotBeUsedLeaveTheirBoreholesAsTheyWere) {
  const std::string bom = "\xEF\xBB\xBF";
  // Each row gets its own borehole, file and expected message ending; rows with an empty tail must
  // change their borehole and the rest must keep kInitial.
  const struct {
    const char* name;
    std::string text;  // file contents; empty: made by the test below
    std::string tail;  // of the row's message; empty: the file is used
  } rows[] = {
      {"01-header.csv", bom + "A,B\n1,10\n", "のフォーマットは正しくありません(ヘッダー部の定義が間違っています)"},
      {"02-good.csv", bom + "ショート,,自然電位\n1,10,1,5\n", ""},
      {"03-quote.csv", bom + "ショート\n1,10\n2,\"20\"\n", "のフォーマットは正しくありません(\"が入っています)"},
      {"04-resistivity.csv", bom + "自然電位,,ショート\n1,5,1,10\n2,6,2,1O\n", "の3行目、ショートの数値を変換できません(1O)"},
      {"05-potential.csv", bom + "ショート,,自然電位\n1,10,1,5\n\n2,20,2,-\n", "の4行目、自然電位の数値を変換できません(-)"},
      {"06-depth.csv", bom + "ショート\n1,10\n2m,20\n", "の3行目、ショートの数値を変換できません(2m)"},
      {"07-no-data.csv", bom + "ショート\n", "はデータがありません"},
      {"08-removed.csv", bom + "ショート\n1,10\n", "が見つかりません"},
      {"09-socket.csv", "", "が見つかりません"},
      {"10-folder.csv", "", "が見つかりません"},
      {"11-good.csv", bom + "ロング\n1,30\n", ""},
      // Tab-separated: one name, one field per line, not a single reading.
      {"12-tabs.csv", "ショート\tロング\n1\t10\t20\n", "はデータがありません"},
      {"13-header-only-line.csv", bom + "ショート,,ロング\n\n", "はデータがありません"},
      {"14-control.csv", bom + "ショ\x01ト\n1,10\n", "の1行目に使用できない文字(制御文字)があります"},
      {"15-nul.csv", bom + std::string("ショート\n1,1\0", 17), "の2行目に使用できない文字(制御文字)があります"},
      {"16-fifo.csv", "", "が見つかりません"},
      // UTF-8 without a mark, as editors write it today.
      {"17-utf8.csv", "自然電位,,ショート\n1,-8,1,40\n", ""},
      // EUC-JP without a mark: ショート,,自然電位, and its potential goes where it belongs.
      {"18-euc-jp.csv", "\xA5\xB7\xA5\xE7\xA1\xBC\xA5\xC8,,\xBC\xAB\xC1\xB3\xC5\xC5\xB0\xCC\n1,10,1,-5\n", ""},
      // 電位 in EUC-JP is ﾅﾅｰﾌ in Shift_JIS, as plausible.
      {"19-either.csv", "\xC5\xC5\xB0\xCC\n1,10\n",
       "の文字コードがShift_JISかEUC-JPか判別できません(Shift_JISなら「ﾅﾅｰﾌ」、EUC-JPなら「電位」になります。"
       "UTF-8で保存し直してください)"},
      {"20-surrogate.csv", std::string("\xFF\xFE" "A\0\n\0" "1\0,\0\x00\xDC", 12), "の2行目にUTF-16として読めない文字があります"},
  };
  // Named so that the open-file dialog lists them in row order in every locale.
  std::vector<String> paths;
  for (const auto& row : rows) {
    AddBorehole(u"B-" + FromUtf8(row.name));
    // Rows with empty text only get a path: 09-socket.csv becomes a socket and 16-fifo.csv a FIFO
    // below, and 10-folder.csv becomes a folder after being chosen.
    paths.push_back(FromUtf8(row.text.empty() ? folder_.PathOf(row.name) : folder_.Write(row.name, row.text)));
  }
  SocketFile socket_file(paths[8]);
  ASSERT_TRUE(socket_file.Bound());
  // A named pipe at the path of 16-fifo.csv; the expected message reports it like a missing file.
  ASSERT_EQ(mkfifo(ToUtf8(paths[15]).c_str(), 0600), 0);
  EXPECT_TRUE(Run([&](TLoadRSDataDialog& dialog) {
    AddFiles(dialog, paths);
    // Gone, or replaced by a folder, after being chosen.
    std::filesystem::remove(ToUtf8(paths[7]));
    // Done after AddFiles, so the change comes between choosing and Apply.
    std::filesystem::create_directory(ToUtf8(paths[9]));
    Click(dialog, u"ApplyButton");
  }));
  Lines messages;
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    if (rows[i].tail.empty()) {
      EXPECT_NE(State(*boreholes[i]), kInitial);
    } else {
      EXPECT_EQ(State(*boreholes[i]), kInitial);
      messages.push_back("message:" + ToUtf8(paths[i]) + rows[i].tail);
    }
  }
  // Good rows: 02 with its potential, 11 without a potential column so SP keeps 0.50:7, 17 in
  // UTF-8 without a mark and 18 in EUC-JP, both with the potential going to SP.
  EXPECT_EQ(State(*boreholes[1]), (Lines{"SP 1.00:5", "ショート 1.00:10.0"}));
  EXPECT_EQ(State(*boreholes[10]), (Lines{"SP 0.50:7", "ロング 1.00:30.0"}));
  EXPECT_EQ(State(*boreholes[16]), (Lines{"SP 1.00:-8", "ショート 1.00:40.0"}));
  EXPECT_EQ(State(*boreholes[17]), (Lines{"SP 1.00:-5", "ショート 1.00:10.0"}));
  // One plain message per unusable file, in row order, and none for the others.
  EXPECT_EQ(Messages(), messages);
}

TEST_F(ImportDialogTest, LasFilesAreChosenByTheirContentAndImportedLikeCsv) {
  const std::string las = "~V\nVERS. 2.0:\n~C\nDEPT.M:\nRT.OHMM:\nSP.MV:\n~A\n";
  // The example file from the examples folder, two levels above TEST_DATA_DIR.
  const String example = FromUtf8((std::filesystem::path(TEST_DATA_DIR) / ".." / ".." / "examples" / "No.5.las").string());
  const struct {
    const char* name;
    String path;
    std::string tail;  // of the row's message; empty: none
    bool used;
  } rows[] = {
      {"the example", example, "", true},
      {"LAS named .csv", FromUtf8(folder_.Write("2-las.csv", las + "1 10 -3.5\n")), "", true},
      {"CSV named .las", FromUtf8(folder_.Write("3-csv.las", "\xEF\xBB\xBFショート\n1,20\n")), "", true},
      {"a layout error", FromUtf8(folder_.Write("4-count.las", las + "1 10 -3\n2 20\n")),
       "の9行目のフォーマットは正しくありません(曲線3本に対して値が2個あります)", false},
      {"a value that does not convert", FromUtf8(folder_.Write("5-value.las", las + "1 10 -3\n2 2O -4\n")),
       "の9行目、RTの数値を変換できません(2O)", false},
      {"~W first and a curve left out with a note: used all the same",
       FromUtf8(folder_.Write("6-note.las", "~W\nNULL. -999.25:\n~V\nVERS. 2.0:\n~C\nDEPT.M:\nSPBL.MV:\nRT.OHMM:\nSP.MV:\n"
                                            "~A\n1 5 10 -3\n")),
       "の曲線「SPBL」は自然電位として読み込みません(自然電位はSPか自然電位という名前の曲線です)", true},
  };
  std::vector<String> paths;
  for (const auto& row : rows) {
    AddBorehole(u"B-" + FromUtf8(row.name));
    paths.push_back(row.path);
  }
  std::vector<TMsgDlgType> noteTypes;
  handler_.on_confirm = [&noteTypes](const String&, TMsgDlgType type, TMsgDlgButtons buttons) {
    EXPECT_EQ(buttons, static_cast<TMsgDlgButtons>(mbOK));
    noteTypes.push_back(type);
    return mrOk;
  };
  EXPECT_TRUE(Run([&](TLoadRSDataDialog& dialog) {
    for (size_t i = 0; i < paths.size(); ++i) {
      // Adding fills the current row, so each file gets its own row by selecting it first.
      SelectRow(dialog, static_cast<int32_t>(i) + 1);
      AddFiles(dialog, {paths[i]});
    }
    Click(dialog, u"ApplyButton");
  }));
  // The example in feet: readings every half foot, the long normal from 3 ft on.
  const Lines example_state = State(*boreholes[0]);
  ASSERT_EQ(example_state.size(), 3u);
  // Depths are in feet: 0.5 ft is 0.1524 m and shows 0.15, 1 ft shows 0.30, and 3 ft is 0.9144 m
  // and shows 0.91.
  EXPECT_TRUE(example_state[0].starts_with("SP 0.00:-22 0.15:-21 0.30:-19 ")) << example_state[0];
  EXPECT_TRUE(example_state[1].starts_with("SN 0.00:92.5 0.15:81.2 ")) << example_state[1];
  EXPECT_TRUE(example_state[1].ends_with(" 42.51:101.2 42.67:115.3")) << example_state[1];
  EXPECT_TRUE(example_state[2].starts_with("LN 0.91:")) << example_state[2];
  // The LAS named .csv reads as LAS and the CSV named .las as CSV, so the content decides and not
  // the extension.
  EXPECT_EQ(State(*boreholes[1]), (Lines{"SP 1.00:-3", "RT 1.00:10.0"}));
  EXPECT_EQ(State(*boreholes[2]), (Lines{"SP 0.50:7", "ショート 1.00:20.0"}));
  // Row 6 is used despite its note: SPBL is left out and SP gives the potential.
  EXPECT_EQ(State(*boreholes[5]), (Lines{"SP 1.00:-3", "RT 1.00:10.0"}));
  Lines messages, notes;
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    if (!rows[i].used) {
      EXPECT_EQ(State(*boreholes[i]), kInitial);
    }
    if (rows[i].tail.empty()) continue;
    // A file read with a note gets an information box, not the failure's plain one.
    (rows[i].used ? notes : messages).push_back((rows[i].used ? "confirm:" : "message:") + ToUtf8(paths[i]) + rows[i].tail);
  }
  EXPECT_EQ(Messages(), messages);
  Lines confirmed;
  for (const std::string& entry : handler_.log)
    if (entry.rfind("confirm:", 0) == 0) confirmed.push_back(entry);
  EXPECT_EQ(confirmed, notes);
  // Every note came as an information box with OK alone.
  EXPECT_EQ(noteTypes, std::vector<TMsgDlgType>(notes.size(), mtInformation));
}

}  // namespace
