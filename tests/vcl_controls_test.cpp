// Controls on a form: the digits-only edit, Tab order, alignment, panel bevels,
// auto-sized labels, check boxes, hints and who destroys what.

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/VclTestSupport.h"

namespace {

// Creates a control whose owner is always the form but whose parent can be another control, such
// as a panel, so that ownership (who deletes it) and parenting (where it sits and is laid out) can
// be tested apart. The name is set before the parent.
template <class T>
T* Add(TForm& form, TWinControl* parent, const String& name) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetParent(parent);
  return control;
}

}  // namespace

TEST(Edit, NumbersOnlyLetsOnlyDigitsBeTypedOrPasted) {
  TForm form(nullptr);
  TEdit* edit = Add<TEdit>(form, &form, u"MaxResistivityEdit");
  auto* line = static_cast<QLineEdit*>(edit->GetWidget());

  QTest::keyClicks(line, QStringLiteral("1a2-3."));
  EXPECT_EQ(edit->GetText(), u"1a2-3.");  // an ordinary edit takes anything

  // Cleared first so the digits typed next start from an empty text rather than being appended to
  // the letters already accepted.
  edit->SetText(u"");
  edit->SetNumbersOnly(true);
  edit->SetAlignment(taRightJustify);
  QTest::keyClicks(line, QStringLiteral("1a2-3."));
  EXPECT_EQ(edit->GetText(), u"123");
  // The third entry checks that a leading space alone is enough to refuse the whole paste.
  for (const char16_t* refused : {u"9x", u"４", u" 7"}) {  // a paste with a non-digit is refused whole
    line->insert(QString::fromUtf16(refused));
    EXPECT_EQ(edit->GetText(), u"123");
  }
  // Inserted at the cursor, which is still at the end after the refused pastes, so the text
  // becomes 12345.
  line->insert(QStringLiteral("45"));
  EXPECT_EQ(edit->GetText(), u"12345");
  EXPECT_TRUE(line->alignment() & Qt::AlignRight);

  edit->SetText(u"-5");  // the program may set any text
  EXPECT_EQ(edit->GetText(), u"-5");
}

// The expected walk is: the panel has order 0, so Tab starts inside it with Check (0) and then
// Edit (1). It then goes to LoadButton (1), skips the hidden MakeDummyButton (2), and visits
// ApplyButton (3) and CancelButton (4). The sixth entry shows it wrapping back to Check.
TEST(Form, TabFollowsTabOrdersThroughNestedControlsAndSkipsHiddenOnes) {
  TForm form(nullptr);
  form.SetName(u"TabForm");
  TButton* load = Add<TButton>(form, &form, u"LoadButton");
  TButton* dummy = Add<TButton>(form, &form, u"MakeDummyButton");
  TPanel* panel = Add<TPanel>(form, &form, u"Panel");
  TButton* apply = Add<TButton>(form, &form, u"ApplyButton");
  TButton* cancel = Add<TButton>(form, &form, u"CancelButton");
  TEdit* edit = Add<TEdit>(form, panel, u"Edit");
  TCheckBox* check = Add<TCheckBox>(form, panel, u"Check");
  // Created in another order than the Tab order, as a designer may leave them.
  cancel->SetTabOrder(4);
  apply->SetTabOrder(3);
  dummy->SetTabOrder(2);
  load->SetTabOrder(1);
  panel->SetTabOrder(0);
  check->SetTabOrder(0);
  edit->SetTabOrder(1);
  dummy->SetVisible(false);
  EXPECT_EQ(panel->GetTabOrder(), 0);
  EXPECT_EQ(cancel->GetTabOrder(), 4);

  ScriptedHandler handler;
  TInteractionScope scope(&handler);
  std::vector<String> visited;
  // Runs while the modal form is shown. Each of the six rounds records the focused control and
  // then presses Tab, so the first entry shows where focus starts. Returning mrOk ends ShowModal.
  handler.on_form = [&](TForm& shown) {
    for (int i = 0; i < 6; ++i) {
      QWidget* focus = QApplication::focusWidget();
      // Only controls owned by the shown form are searched. A focused widget that matches none of
      // them adds nothing, which would make the vector shorter than expected.
      for (int32_t c = 0; c < shown.GetComponentCount(); ++c)
        if (auto* control = dynamic_cast<TControl*>(shown.GetComponent(c)); control && control->GetWidget() == focus)
          visited.push_back(control->GetName());
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    return mrOk;
  };
  form.ShowModal();
  EXPECT_EQ(visited, (std::vector<String>{u"Check", u"Edit", u"LoadButton", u"ApplyButton", u"CancelButton",
                                          u"Check"}));
}

// Traced from a 525 by 300 client area: alTop keeps its height of 40 and takes the full width.
// alLeft keeps its width of 377 and takes the remaining height, 300 - 40 = 260. alClient gets what
// is left, 525 - 377 = 148 wide by 260 high.
TEST(Form, AlignedControlsShareTheClientAreaAndFollowItsSize) {
  TForm form(nullptr);
  form.SetClientWidth(525);
  form.SetClientHeight(300);
  TPanel* top = Add<TPanel>(form, &form, u"Top");
  top->SetBounds(0, 0, 100, 40);
  top->SetAlign(alTop);
  TPanel* left = Add<TPanel>(form, &form, u"Left");
  left->SetBounds(0, 0, 377, 300);
  left->SetAlign(alLeft);
  TPanel* rest = Add<TPanel>(form, &form, u"Rest");
  rest->SetAlign(alClient);
  TButton* fixed = Add<TButton>(form, rest, u"Fixed");
  fixed->SetBounds(6, 16, 131, 33);

  const auto bounds = [](TControl* c) {
    return std::vector<int32_t>{c->GetLeft(), c->GetTop(), c->GetWidth(), c->GetHeight()};
  };
  EXPECT_EQ(bounds(top), (std::vector<int32_t>{0, 0, 525, 40}));
  EXPECT_EQ(bounds(left), (std::vector<int32_t>{0, 40, 377, 260}));
  EXPECT_EQ(bounds(rest), (std::vector<int32_t>{377, 40, 148, 260}));

  form.Show();
  // After the resize to 600 by 340, Top is 600 wide. Left is 340 - 40 = 300 high, and Rest is 600
  // - 377 = 223 wide. Fixed is not aligned, so it keeps its bounds inside Rest.
  form.GetWidget()->resize(600, 340);  // as the user would
  EXPECT_EQ(form.GetClientWidth(), 600);
  EXPECT_EQ(bounds(top), (std::vector<int32_t>{0, 0, 600, 40}));
  EXPECT_EQ(bounds(left), (std::vector<int32_t>{0, 40, 377, 300}));
  EXPECT_EQ(bounds(rest), (std::vector<int32_t>{377, 40, 223, 300}));
  EXPECT_EQ(bounds(fixed), (std::vector<int32_t>{6, 16, 131, 33}));
  EXPECT_EQ(fixed->GetWidget()->geometry(), QRect(6, 16, 131, 33));

  top->SetVisible(false);  // a hidden aligned control gives its place up
  // With Top hidden, Left starts at the top edge and takes the full height of 340.
  EXPECT_EQ(bounds(left), (std::vector<int32_t>{0, 0, 377, 340}));
  form.Hide();
}

// The panel has no outer bevel, so its only border is the tiled bevel on the bottom edge. Rows 58
// and 59 of the 60-row panel belong to the border, and row 57 is the last client row.
TEST(Panel, BevelKindBorderOnOneEdgeLiesOutsideTheClientArea) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  TPanel* panel = Add<TPanel>(form, &form, u"Panel");
  panel->SetBounds(0, 0, 200, 60);
  panel->SetBevelOuter(bvNone);
  panel->SetBevelKind(bkTile);
  panel->SetBevelEdges(beBottom);
  TPanel* filler = Add<TPanel>(form, panel, u"Filler");
  filler->SetAlign(alClient);
  filler->SetBevelOuter(bvNone);
  filler->SetColor(clWhite);

  // The border takes the two bottom rows; the client area is what is left.
  EXPECT_EQ(filler->GetWidget()->geometry(), QRect(0, 0, 200, 58));
  const QImage image = panel->GetWidget()->grab().toImage();
  const QColor face = ColorToQColor(clBtnFace, panel->GetWidget()->palette());
  EXPECT_EQ(image.pixelColor(100, 57), Qt::white);  // client
  EXPECT_NE(image.pixelColor(100, 58), face);       // groove: dark line ...
  EXPECT_LT(image.pixelColor(100, 58).lightness(), image.pixelColor(100, 59).lightness());  // ... then light
}

// The width and height are given as 0. Auto-size must grow them to fit the caption, but it keeps
// Left and Top.
TEST(Label, AutoSizeFollowsTheTextAndAFontSetOnTheParentLater) {
  TForm form(nullptr);
  TLabel* label = Add<TLabel>(form, &form, u"Label");
  label->SetBounds(8, 16, 0, 0);
  label->SetCaption(u"見かけ比抵抗の設定");
  const int32_t small_width = label->GetWidth();
  form.GetFont()->SetName(u"MS UI Gothic");
  // A negative height asks for a character height of 26 pixels, which is why the label must end up
  // at least 26 high.
  form.GetFont()->SetHeight(-26);
  EXPECT_GT(label->GetWidth(), small_width);
  EXPECT_GE(label->GetHeight(), 26);
  EXPECT_EQ(label->GetLeft(), 8);
  EXPECT_EQ(label->GetTop(), 16);
}

// Setting Checked from code must not fire OnClick. Click() flips the mark from true to false and
// fires the handler once.
TEST(CheckBox, SettingTheMarkRunsNoHandlerAndAClickToggles) {
  TForm form(nullptr);
  TCheckBox* check = Add<TCheckBox>(form, &form, u"LogViewCheck");
  check->SetCaption(u"比抵抗値を対数表示(&L)");
  int clicks = 0;
  check->OnClick = [&](TObject*) { ++clicks; };
  check->SetChecked(true);
  EXPECT_EQ(clicks, 0);
  check->Click();
  EXPECT_FALSE(check->GetChecked());
  EXPECT_EQ(clicks, 1);
}

// The hint reaches the Qt tooltip only while ShowHint is in effect. At first no ShowHint is set
// anywhere, so the tooltip stays empty. Turning it on for the form lights up the button through
// the panel, and the button's own false overrides what it would inherit.
TEST(Control, HintsShowOnlyWhereShowHintIsOnOrInherited) {
  TForm form(nullptr);
  TPanel* panel = Add<TPanel>(form, &form, u"Panel");
  TSpeedButton* up = Add<TSpeedButton>(form, panel, u"UpButton");
  up->SetHint(u"上に移動");
  EXPECT_TRUE(up->GetWidget()->toolTip().isEmpty());
  form.SetShowHint(true);
  EXPECT_EQ(up->GetWidget()->toolTip(), QString::fromUtf16(u"上に移動"));
  up->SetShowHint(false);
  EXPECT_TRUE(up->GetWidget()->toolTip().isEmpty());
}

TEST(SpeedButton, ShowsItsGlyphTakesTheFocusByTabOnlyAndClicks) {
  TForm form(nullptr);
  TSpeedButton* down = Add<TSpeedButton>(form, &form, u"DownButton");
  down->SetBounds(6, 159, 35, 33);
  // An 18 by 18 image filled with transparent pixels, so only its size is checked.
  QImage glyph(18, 18, QImage::Format_ARGB32);
  glyph.fill(Qt::transparent);
  down->SetGlyph(glyph);
  EXPECT_EQ(down->GetGlyph().size(), QSize(18, 18));
  EXPECT_EQ(down->GetWidget()->focusPolicy(), Qt::TabFocus);  // a click leaves the focus where it was
  int clicks = 0;
  down->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, down);
    ++clicks;
  };
  down->Click();
  EXPECT_EQ(clicks, 1);
}

// Run under the sanitizers, these catch double deletes between owners, parents and Qt.
TEST(Component, OwnersParentsAndEarlyDeletesNeverDeleteTwice) {
  // The form owns four components: Panel, InPanel, LabelInPanel and Owned. InOwned belongs to the
  // owned form, and the stranger has no owner, so neither is counted.
  auto* form = new TForm(nullptr);
  TPanel* panel = Add<TPanel>(*form, form, u"Panel");
  Add<TButton>(*form, panel, u"InPanel");
  Add<TLabel>(*form, panel, u"LabelInPanel");
  auto* owned_form = new TForm(form);
  owned_form->SetName(u"Owned");
  Add<TButton>(*owned_form, owned_form, u"InOwned");
  auto* stranger = new TButton(nullptr);  // owned by no one, parented on the panel
  stranger->SetParent(panel);
  EXPECT_EQ(form->GetComponentCount(), 4);
  EXPECT_EQ(form->FindComponent(u"Owned"), owned_form);
  EXPECT_EQ(form->FindComponent(u"InOwned"), nullptr);  // owned by the other form

  // Deleting InPanel takes it out of the form's component list (4 to 3). It also leaves the
  // panel's controls, which drop from three (InPanel, LabelInPanel, the stranger) to two.
  delete form->FindComponent(u"InPanel");  // leaves owner and parent
  EXPECT_EQ(form->GetComponentCount(), 3);
  EXPECT_EQ(panel->GetControlCount(), 2);

  delete form;  // destroys the panel with its children (the stranger too) and the owned form
}
