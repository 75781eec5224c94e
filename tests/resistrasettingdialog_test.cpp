// The settings dialog on the offscreen platform, driven through its real buttons by the
// interaction hook, against the library's settings record and a borehole whose data
// store the test fills.
#include "viewer/dialogs/Resistrasettingdialog.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "hostapi/Additionaldatastore.h"
#include "logdata/Datakinds.h"
#include "platform/rtl/IntConvert.h"
#include "tests/FormDesign.h"
#include "tests/TestStore.h"
#include "tests/VclTestSupport.h"
#include "viewer/Resistrasettingdata.h"
#include "viewer/Viewerdata.h"
#include "viewer/dialogs/Loadrsdatadialog.h"

namespace {

// Records one call the settings dialog makes to the import function. It holds the owner form
// passed in and whether that owner was modal at the moment of the call, so a test can check that
// the import ran from inside the open dialog.
struct ImportCall {
  TForm* owner;
  bool ownerModal;
};
// Calls seen by RunLoadDataDialog. SetUp clears it for each test and the Load test clears it again
// for each loop case, so its size counts the calls of a single dialog run.
std::vector<ImportCall> importCalls;
// Value RunLoadDataDialog returns. The Load test runs once with false and once with true and
// expects the same outcome both times.
bool importAnswer = false;

}  // namespace

// Linked in place of the viewer's own definition (the linker takes no archive member
// for a symbol the test already defines), so the settings dialog's call is seen here
// whatever the import dialog does.
bool RunLoadDataDialog(TForm* owner) {
  // IsModal is read during the call, while the settings dialog is still shown. A null owner is
  // recorded as not modal and is never dereferenced.
  importCalls.push_back({owner, owner != nullptr && owner->IsModal()});
  return importAnswer;
}

namespace {

// Largest maximum the dialog must accept. The text 2147483648, one above it, must be refused.
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
// Log entry the scripted handler writes for the message box shown when OK is pressed with a
// maximum that is not accepted. Tests compare the whole log, so a second message, or none, fails.
const std::string kNotPositive = "message:比抵抗最大値が0以下です";

using Record = std::pair<bool, int32_t>;  // ShowLog, MaxResistivity

// Writes both fields of the library's settings record. The dialog reads this record when it opens
// and writes it only on a valid OK.
void SetRecord(Record record) {
  GetSettingData()->ShowLog = record.first;
  GetSettingData()->MaxResistivity = record.second;
}

// Reads the record back in the same pair order as SetRecord, so results compare directly with
// EXPECT_EQ against Record values.
Record CurrentRecord() { return {GetSettingData()->ShowLog, GetSettingData()->MaxResistivity}; }

// What the dialog's controls show: check mark and maximum text.
std::pair<bool, std::string> Shown(TForm& form) {
  // Looks the controls up by name on the form the handler receives, rather than through a pointer
  // the test keeps.
  return {Find<TCheckBox>(form, u"LogViewCheck").GetChecked(),
          ToUtf8(Find<TEdit>(form, u"MaxResistivityEdit").GetText())};
}

// Fixture for every dialog test. The scoped handler answers each form the code shows through
// on_form and logs what was shown. SetUp resets the shared record and the import call list, so
// tests do not depend on their order.
class SettingDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Baseline that every test expects to survive unless a valid OK stores new values. It matches
    // the designed check mark and the designed edit text 100.
    SetRecord({true, 100});
    importCalls.clear();
  }

  // Declared before scope, so it is built first and destroyed last, while scope still holds its
  // address.
  ScriptedHandler handler;
  // Installs the handler for the fixture's lifetime, so modal shows inside a test go to
  // handler.on_form instead of waiting for a user.
  TInteractionScope scope{&handler};
};

TEST_F(SettingDialogTest, TheFormIsBuiltAsDesigned) {
  // The dialog is built without an owner and never shown, so the values checked are the designed
  // ones and no record has been loaded.
  TResistraSettingDialog dialog(nullptr);
  // Checks the form's name, caption and size 380 by 167. The picture test expects its grab to have
  // the same size.
  ExpectDialogDesign(dialog, u"ResistraSettingDialog", u"電気検層-設定画面", 380, 167);

  // Labels size themselves to their text: width and height -1 are not checked.
  const struct {
    const char16_t* name;
    const char16_t* parent;
    const char16_t* text;
    int32_t left, top, width, height;
    bool visible;
    int32_t tabOrder;  // -1: not a windowed control
  } rows[] = {
      {u"LoadButton", u"ResistraSettingDialog", u"電気検層結果の取り込み", 6, 120, 161, 33, true, 1},
      {u"MakeDummyButton", u"ResistraSettingDialog", u"ダミーデータ作成", 6, 159, 161, 33, false, 2},
      {u"ResistraSettringPanel", u"ResistraSettingDialog", u"", 0, 0, 380, 105, true, 0},
      {u"ResistraDataLabel", u"ResistraSettringPanel", u"見かけ比抵抗の設定", 8, 16, -1, -1, true, -1},
      {u"LogViewCheck", u"ResistraSettringPanel", u"比抵抗値を対数表示(&L)", 22, 35, 203, 17, true, 0},
      {u"MaxResistivityEdit", u"ResistraSettringPanel", u"100", 111, 69, 58, 21, true, 1},
      {u"MaxResistivityLabel", u"ResistraSettringPanel", u"比抵抗最大値:", 24, 72, -1, -1, true, -1},
      {u"MaxResistivityUnitLabel", u"ResistraSettringPanel", u"Ω-m", 175, 72, -1, -1, true, -1},
      {u"ApplyButton", u"ResistraSettingDialog", u"Ok", 200, 120, 75, 33, true, 3},
      {u"CancelButton", u"ResistraSettingDialog", u"キャンセル", 297, 120, 75, 33, true, 4},
  };
  // This count guard keeps rows[i] in range. One component more or fewer fails here instead of
  // shifting every later row.
  ASSERT_EQ(dialog.GetComponentCount(), static_cast<int32_t>(std::size(rows)));
  for (int32_t i = 0; i < dialog.GetComponentCount(); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(ToUtf8(row.name));
    // Components come in the order the class declares them.
    auto* control = dynamic_cast<TControl*>(dialog.GetComponent(i));
    // Every component must be a control. A component of any other kind fails here before its
    // fields are read.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetName(), row.name);
    ASSERT_NE(control->GetParent(), nullptr);
    EXPECT_EQ(control->GetParent()->GetName(), row.parent);
    // At most one of the casts below succeeds for each control. For any other kind of control the
    // text stays empty, which matches only a row whose text is empty.
    String text;
    if (auto* button = dynamic_cast<TButton*>(control)) text = button->GetCaption();
    if (auto* label = dynamic_cast<TLabel*>(control)) text = label->GetCaption();
    if (auto* check = dynamic_cast<TCheckBox*>(control)) text = check->GetCaption();
    if (auto* edit = dynamic_cast<TEdit*>(control)) text = edit->GetText();
    if (auto* panel = dynamic_cast<TPanel*>(control)) text = panel->GetCaption();
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(control->GetLeft(), row.left);
    EXPECT_EQ(control->GetTop(), row.top);
    // A negative width marks the labels that size themselves to their text, so their
    // font-dependent size is left unchecked.
    if (row.width >= 0) {
      EXPECT_EQ(control->GetWidth(), row.width);
      EXPECT_EQ(control->GetHeight(), row.height);
    }
    EXPECT_EQ(control->GetVisible(), row.visible);
    // Labels carry tabOrder -1 and are skipped here, because the cast to a reference would throw
    // bad_cast for a non-windowed control. Tab orders count within each parent: in the panel 0 and
    // 1, on the form 0 to 4.
    if (row.tabOrder >= 0) {
      EXPECT_EQ(dynamic_cast<TWinControl&>(*control).GetTabOrder(), row.tabOrder);
    }
  }
  EXPECT_EQ(dialog.ResistraSettringPanel->GetAlign(), alTop);
  EXPECT_EQ(dialog.ResistraSettringPanel->GetBevelOuter(), bvNone);
  EXPECT_EQ(dialog.ResistraSettringPanel->GetBevelKind(), bkTile);
  EXPECT_EQ(dialog.ResistraSettringPanel->GetBevelEdges(), TBevelEdges{beBottom});
  EXPECT_TRUE(dialog.LogViewCheck->GetChecked());
  EXPECT_EQ(dialog.MaxResistivityEdit->GetAlignment(), taRightJustify);
  EXPECT_TRUE(dialog.MaxResistivityEdit->GetNumbersOnly());
  // Cancel closes by its designed modal result alone, with no handler code needed.
  EXPECT_EQ(dialog.CancelButton->GetModalResult(), mrCancel);
  EXPECT_EQ(dialog.ApplyButton->GetModalResult(), mrNone);  // it closes only when the value is good
}

// Each case sets a record that differs from the design, or holds an extreme value, and then
// cancels at once. Only the values the dialog loaded on opening are seen.
TEST_F(SettingDialogTest, OpeningShowsTheRecordNotTheDesignedValues) {
  const struct {
    Record record;
    std::pair<bool, std::string> shown;
  } cases[] = {
      {{false, 37}, {false, "37"}},
      {{true, kInt32Max}, {true, "2147483647"}},
      {{false, -5}, {false, "-5"}},  // the host's settings may hold anything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.second);
    SetRecord(c.record);
    // The lambda captures c by reference. It runs inside RunSettingDialog within the same
    // iteration, so the reference stays valid.
    handler.on_form = [&](TForm& form) {
      EXPECT_EQ(Shown(form), c.shown);
      return mrCancel;
    };
    // Cancel still yields true, so RunSettingDialog's result does not tell whether anything was
    // stored.
    EXPECT_TRUE(RunSettingDialog(nullptr));
    // Only the form entry is logged: opening with a negative maximum raises no message.
    EXPECT_EQ(handler.log, std::vector<std::string>{"form:ResistraSettingDialog"});
    // Cleared so that the next case's comparison starts from an empty log.
    handler.log.clear();
  }
}

TEST_F(SettingDialogTest, OkWithAMaximumThatIsNotAPositiveInt32ComplainsAndStaysOpen) {
  // The cases cover zero and a negative number, empty text, letters, digits followed by a letter,
  // and one past each int32 bound.
  for (const char16_t* text : {u"0", u"-5", u"", u"abc", u"12a", u"2147483648", u"-2147483649"}) {
    SCOPED_TRACE(ToUtf8(text));
    handler.log.clear();
    handler.on_form = [&](TForm& form) {
      // The check box is changed as well, so a partial store of ShowLog alone would show up in
      // CurrentRecord.
      Find<TCheckBox>(form, u"LogViewCheck").SetChecked(false);
      Find<TEdit>(form, u"MaxResistivityEdit").SetText(text);
      // The click runs the dialog's own OK code. The scripted handler logs the message box that
      // code raises and returns to it.
      Find<TButton>(form, u"ApplyButton").Click();
      EXPECT_TRUE(form.IsModal());
      EXPECT_TRUE(form.GetWidget()->isVisible());
      // The record still holds SetUp's values, even though the check box was cleared before the
      // click.
      EXPECT_EQ(CurrentRecord(), Record(true, 100));
      // The Cancel click sets the form's modal result, so the handler returns mrNone instead of
      // choosing a result of its own.
      Find<TButton>(form, u"CancelButton").Click();
      return mrNone;
    };
    EXPECT_TRUE(RunSettingDialog(nullptr));
    EXPECT_EQ(CurrentRecord(), Record(true, 100));
    // Exactly one complaint per attempt, after the form entry.
    EXPECT_EQ(handler.log, (std::vector<std::string>{"form:ResistraSettingDialog", kNotPositive}));
  }
}

// For each way of closing, the test resets the record, changes both controls and closes the
// dialog. It then reopens the dialog to check that the controls show whatever the record now
// holds.
TEST_F(SettingDialogTest, OnlyOkStoresAndEveryWayOfClosingAnswersTrue) {
  const struct {
    const char* what;
    bool check;
    const char16_t* text;
    const char16_t* button;  // null: the window is closed
    Record stored;
  } cases[] = {
      {"Ok", false, u"250", u"ApplyButton", {false, 250}},
      {"Ok with the largest int32", true, u"2147483647", u"ApplyButton", {true, kInt32Max}},
      {"Cancel", false, u"250", u"CancelButton", {true, 100}},
      {"window closed", false, u"250", nullptr, {true, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetRecord({true, 100});
    handler.log.clear();
    handler.on_form = [&](TForm& form) {
      Find<TCheckBox>(form, u"LogViewCheck").SetChecked(c.check);
      Find<TEdit>(form, u"MaxResistivityEdit").SetText(c.text);
      // Returning mrCancel without any click stands for closing the window by its frame.
      if (c.button == nullptr) return mrCancel;
      Find<TButton>(form, c.button).Click();
      // A result other than mrNone is what ends the modal loop. OK's designed result is mrNone, so
      // its handler must set a result when the value is valid.
      EXPECT_NE(form.GetModalResult(), mrNone) << "the dialog did not close";
      return mrNone;
    };
    EXPECT_TRUE(RunSettingDialog(nullptr));
    EXPECT_EQ(CurrentRecord(), c.stored);
    // A valid value raises no message, and neither do Cancel or closing the window.
    EXPECT_EQ(handler.log, std::vector<std::string>{"form:ResistraSettingDialog"});

    // Reopening starts from the record.
    handler.on_form = [&](TForm& form) {
      // IntToStr gives the text expected in the edit: 2147483647 after the largest int32 is
      // stored, 100 after Cancel.
      EXPECT_EQ(Shown(form), std::make_pair(c.stored.first, ToUtf8(IntToStr(c.stored.second))));
      return mrCancel;
    };
    EXPECT_TRUE(RunSettingDialog(nullptr));
  }
}

// The import runs once under each answer. Each time the dialog must stay open and the record must
// stay untouched, whatever the import returns.
TEST_F(SettingDialogTest, LoadButtonRunsTheImportOwnedByTheDialogWhichStaysOpen) {
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    importAnswer = answer;
    importCalls.clear();
    TForm* shown = nullptr;
    handler.on_form = [&](TForm& form) {
      // Kept so the owner the import received can be compared with the form that was shown.
      shown = &form;
      Find<TButton>(form, u"LoadButton").Click();
      EXPECT_TRUE(form.IsModal());
      // Load sets no modal result, so the settings dialog keeps running after the import returns.
      EXPECT_EQ(form.GetModalResult(), mrNone);
      return mrCancel;
    };
    EXPECT_TRUE(RunSettingDialog(nullptr));
    ASSERT_EQ(importCalls.size(), 1u);
    // The import is owned by the settings form that was shown, which was modal at the time of the
    // call.
    EXPECT_EQ(importCalls[0].owner, shown);
    EXPECT_TRUE(importCalls[0].ownerModal);
    EXPECT_EQ(CurrentRecord(), Record(true, 100));
  }
}

// ---------------------------------------------------------------- demonstration data

using Potentials = std::vector<std::pair<int32_t, int32_t>>;  // depth Value, mV
// A resistivity log reduced to its name and raw integer depth and value pairs, so whole data sets
// compare with == and print readably on failure.
struct Log {
  std::string name;
  std::vector<std::pair<int32_t, int32_t>> readings;  // depth Value, resistivity Value
  bool operator==(const Log&) const = default;
};

// gtest finds this overload by argument lookup and uses it to print Log values in failure
// messages.
void PrintTo(const Log& log, std::ostream* os) {
  *os << log.name << ":";
  for (const auto& [depth, value] : log.readings) *os << " " << depth << "=" << value;
}

// Flattens the potentials to raw depth and value integers in their stored order. Decimals are
// checked separately.
Potentials PotentialsOf(const TNaturalEvLogData& data) {
  Potentials values;
  for (const TDepthIntObject& entry : data.Datas) values.emplace_back(entry.Depth.Value, entry.Value);
  return values;
}

// Copies each log and its readings in stored order, so the order the demonstration writes is
// checked as well.
std::vector<Log> LogsOf(const TResistraDatas& data) {
  std::vector<Log> logs;
  for (const TResistraData& log : data.Logs) {
    Log copy{ToUtf8(log.Name), {}};
    for (const TResistraLog& reading : log.Datas) copy.readings.emplace_back(reading.Depth.Value, reading.Resistivity.Value);
    logs.push_back(copy);
  }
  return logs;
}

// Old data the demonstration must replace entirely. It includes NO_VALUE entries, an empty log
// with an empty name, and readings out of depth order, so a merge or a partial overwrite would
// differ from the dummy data.
const Potentials kOldPotentials = {{50000, 7}, {150000, NO_VALUE}};
const std::vector<Log> kOldLogs = {{"旧", {{100000, 55}}}, {"", {}}, {"旧2", {{200000, NO_VALUE}, {100000, 3}}}};

// Depths in 10 µm, resistivities in tenths of Ω-m.
const Potentials kDummyPotentials = {{100000, -5}, {200000, 5},  {300000, -15}, {450000, -5},
                                     {600000, 20}, {700000, 11}, {800000, -2},  {900000, -25}};
// The two logs expected after the dummy button is clicked. With the units above, depth 100000 is 1
// m and resistivity 1000 is 100.0 Ω-m.
const std::vector<Log> kDummyLogs = {
    {"ショート",
     {{100000, 1000}, {200000, 2000}, {300000, 5000}, {450000, 6000}, {600000, 3000}, {700000, 1000}, {800000, 2000},
      {900000, 1000}}},
    {"ロング",
     {{110000, 800}, {220000, 2500}, {300000, 5400}, {450000, 3200}, {620000, 4800}, {700000, 1500}, {830000, 2500},
      {910000, 1200}}},
};

// Adds a borehole whose additional data store is the test's store. Objects are found only through
// the keys put into store.Objects, and SetCurrentData decides whether the dialog sees a borehole
// at all.
class DummyDataTest : public SettingDialogTest {
 protected:
  void SetUp() override {
    SettingDialogTest::SetUp();
    // The store pointer is set before any test makes this borehole current.
    borehole.AdditionalDataStore = &store;
    FillOldData();
  }
  // Clears the current borehole, so no later test sees this fixture's borehole after it is
  // destroyed.
  void TearDown() override { SetCurrentData(nullptr); }

  // Rebuilds both objects from the old constants. The loop test calls it for each case, because an
  // earlier case may already have overwritten them.
  void FillOldData() {
    potentials.Datas.clear();
    resistivities.Logs.clear();
    for (const auto& [depth, value] : kOldPotentials) {
      TDepthIntObject entry;
      entry.Depth = TDepth(depth);
      entry.Value = value;
      potentials.Datas.push_back(entry);
    }
    for (const Log& old : kOldLogs) {
      TResistraData log;
      log.Name = FromUtf8(old.name);
      for (const auto& [depth, value] : old.readings) {
        TResistraLog reading;
        reading.Depth = TDepth(depth);
        reading.Resistivity.Value = value;
        log.Datas.push_back(reading);
      }
      resistivities.Logs.push_back(log);
    }
  }

  // Clicks the hidden button in a shown dialog, which must stay open, then cancels.
  void ClickMakeDummy() {
    // The button is hidden by design, but Click still runs its handler.
    handler.on_form = [](TForm& form) {
      Find<TButton>(form, u"MakeDummyButton").Click();
      EXPECT_TRUE(form.IsModal());
      EXPECT_EQ(form.GetModalResult(), mrNone);
      return mrCancel;
    };
    EXPECT_TRUE(RunSettingDialog(nullptr));
    // No message is raised, even when an object or the borehole is missing.
    EXPECT_EQ(handler.log, std::vector<std::string>{"form:ResistraSettingDialog"});  // nothing raised
  }

  TestStore store;
  TBoringLogData borehole;
  // The names given here are the keys the tests put into store.Objects.
  TNaturalEvLogData potentials{u"NATURAL_EV_DATA", kNaturalEvCode};
  TResistraDatas resistivities{u"RS_LOGGING_DATA", kResistraCode};
};

TEST_F(DummyDataTest, ReplaceTheCurrentBoreholesPotentialsAndLogsExactly) {
  store.Objects[u"NATURAL_EV_DATA"] = &potentials;
  store.Objects[u"RS_LOGGING_DATA"] = &resistivities;
  SetCurrentData(&borehole);
  ClickMakeDummy();
  EXPECT_EQ(PotentialsOf(potentials), kDummyPotentials);
  EXPECT_EQ(LogsOf(resistivities), kDummyLogs);
  for (const TResistraData& log : resistivities.Logs) {
    for (const TResistraLog& reading : log.Datas) {
      // Depths are stored with five decimals, so 100000 reads as 1.00000. Resistivities are stored
      // with one decimal, so 1000 reads as 100.0.
      EXPECT_EQ(reading.Depth.Decimals, 5);
      EXPECT_EQ(reading.Resistivity.Decimals, 1);
    }
  }
  // The demonstration changes no setting.
  EXPECT_EQ(CurrentRecord(), Record(true, 100));
}

TEST_F(DummyDataTest, NothingIsWrittenWithoutAPotentialObjectAndNoLogsWithoutAResistivityObject) {
  const struct {
    const char* what;
    bool current, withPotentials, withLogs;
    Potentials potentialsAfter;
    std::vector<Log> logsAfter;
  } cases[] = {
      {"no potential object", true, false, true, kOldPotentials, kOldLogs},
      {"no resistivity object: the potentials are still written", true, true, false, kDummyPotentials, kOldLogs},
      {"no current borehole", false, true, true, kOldPotentials, kOldLogs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FillOldData();
    handler.log.clear();
    // Cleared for each case, so an object registered by an earlier case is not found.
    store.Objects.clear();
    if (c.withPotentials) store.Objects[u"NATURAL_EV_DATA"] = &potentials;
    if (c.withLogs) store.Objects[u"RS_LOGGING_DATA"] = &resistivities;
    SetCurrentData(c.current ? &borehole : nullptr);
    ClickMakeDummy();
    EXPECT_EQ(PotentialsOf(potentials), c.potentialsAfter);
    EXPECT_EQ(LogsOf(resistivities), c.logsAfter);
  }
}

// ---------------------------------------------------------------- picture

TEST_F(SettingDialogTest, PictureShowsTheJapaneseTextAtTheDesignedGeometry) {
  // A record that differs from the design, with the box unchecked and a maximum of 250, so the
  // picture shows loaded values.
  SetRecord({false, 250});
  QImage picture;
  handler.on_form = [&picture](TForm& form) {
    // The widget is rendered while the dialog is shown, so the picture has its final layout.
    picture = form.GetWidget()->grab().toImage();
    return mrCancel;
  };
  // A real owner, so the test can check at the end that deleting the dialog removes it from the
  // owner's components.
  TForm owner(nullptr);
  // Shown through ShowModal instead of RunSettingDialog, so the test keeps the dialog pointer for
  // the geometry checks after the dialog has closed.
  auto* dialog = new TResistraSettingDialog(&owner);
  dialog->ShowModal();
  ASSERT_FALSE(picture.isNull());
  // SETTING_PICTURE_DIR is a string literal joined with the file name. A failed save fails the
  // test and prints the path.
  const QString path = QStringLiteral(SETTING_PICTURE_DIR "/resistra_setting_dialog.png");
  ASSERT_TRUE(picture.save(path)) << path.toStdString();

  EXPECT_EQ(picture.size(), QSize(380, 167));
  const QFont font = dialog->GetWidget()->font();
  EXPECT_EQ(font.pixelSize(), 13);
  const QFontMetrics metrics(font);
  // Each character the dialog shows must be in the chosen font, or it would be drawn as a missing
  // glyph. A failure prints the font family and the code point.
  for (char32_t c : std::u32string_view(U"電気検層設定画面結果の取り込みダミーデータ作成見かけ比抵抗値を対数表示最大Ωキャンセル")) {
    EXPECT_TRUE(metrics.inFontUcs4(c)) << QFontInfo(font).family().toStdString() << " " << static_cast<uint32_t>(c);
  }
  // Maps a control's origin into dialog coordinates, so controls inside the panel are compared at
  // form positions. The edit sits at 111,69 because the panel sits at 0,0.
  const auto at = [dialog](TControl* control) { return control->GetWidget()->mapTo(dialog->GetWidget(), QPoint(0, 0)); };
  EXPECT_EQ(at(dialog->ApplyButton), QPoint(200, 120));
  EXPECT_EQ(at(dialog->CancelButton), QPoint(297, 120));
  EXPECT_EQ(at(dialog->LoadButton), QPoint(6, 120));
  EXPECT_EQ(at(dialog->MaxResistivityEdit), QPoint(111, 69));
  EXPECT_EQ(at(dialog->LogViewCheck), QPoint(22, 35));
  EXPECT_FALSE(dialog->MakeDummyButton->GetWidget()->isVisible());
  // The unit label's text is drawn: dark pixels inside its rectangle.
  const QRect unit(at(dialog->MaxResistivityUnitLabel), dialog->MaxResistivityUnitLabel->GetWidget()->size());
  int dark = 0;
  for (int y = unit.top(); y <= unit.bottom(); ++y)
    for (int x = unit.left(); x <= unit.right(); ++x) dark += picture.pixelColor(x, y).lightness() < 100;
  // More than 10 dark pixels means the unit text was drawn, not only the background.
  EXPECT_GT(dark, 10);
  delete dialog;
  // After the delete, the owner holds no components.
  EXPECT_EQ(owner.GetComponentCount(), 0);
}

}  // namespace
