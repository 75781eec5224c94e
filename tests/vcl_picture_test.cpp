// A sample form with every kind of control, drawn to a PNG in the build folder for a
// person to look at, with the checks a picture allows a program to make.

#include <string_view>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/vcl/AdvStringGrid.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/VclTestSupport.h"

namespace {

// Draws an 18×18 glyph: a solid dark blue triangle on a transparent ground, pointing up or down.
// The down triangle mirrors the up one about the middle row (3 and 14, 12 and 5, each pair summing
// to 17), so the two glyphs differ only in direction.
QImage Arrow(bool up) {
  QImage glyph(18, 18, QImage::Format_ARGB32);
  // A newly made QImage holds uninitialised pixels, so without this fill the area around the
  // triangle would show whatever was in memory.
  glyph.fill(Qt::transparent);
  QPainter painter(&glyph);
  // With no pen only the brush paints, so no outline widens the triangle past its three points.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0x80));
  painter.drawPolygon(up ? QPolygon({QPoint(9, 3), QPoint(16, 12), QPoint(2, 12)})
                         : QPolygon({QPoint(9, 14), QPoint(16, 5), QPoint(2, 5)}));
  return glyph;
}

// Creates a control owned by the form but placed in the given parent, so a control inside a panel
// still belongs to the form. Left and top are relative to the parent, as the mapTo checks at the
// end of the test show.
template <class T>
T* Add(TForm& form, TWinControl* parent, const String& name, int32_t left, int32_t top, int32_t width,
       int32_t height) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace

TEST(Picture, SampleFormRendersJapaneseTextAtItsGeometry) {
  TForm form(nullptr);
  form.SetName(u"SampleForm");
  form.SetCaption(u"電気検層データの読み込み");
  // The grabbed picture is expected to have exactly this client size, 525×300.
  form.SetClientWidth(525);
  form.SetClientHeight(300);
  form.GetFont()->SetName(u"MS UI Gothic");
  // A height of -13 is expected to come out as a 13-pixel font, which the test checks after the
  // picture is taken.
  form.GetFont()->SetHeight(-13);
  form.GetFont()->SetCharset(SHIFTJIS_CHARSET);

  TAdvStringGrid* grid = Add<TAdvStringGrid>(form, &form, u"BoringSheet", 0, 0, 377, 165);
  grid->SetColCount(3);
  // The column widths 20 + 136 + 194 = 350 fit inside the grid's 377 pixels, so all three columns
  // show in the picture.
  grid->SetColWidths(0, 20);
  grid->SetColWidths(1, 136);
  grid->SetColWidths(2, 194);
  grid->SetRowHeights(0, 22);
  grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goRowSelect);
  grid->SetBandsActive(true);
  grid->GetFixedFont()->SetColor(clNavy);
  grid->SetSelectionColor(RGB(38, 160, 218));
  grid->SetSelectionTextColor(clWhite);
  grid->SetGridLineColor(RGB(171, 171, 171));
  grid->SetCells(1, 0, u"ボーリン孔名");
  grid->SetCells(2, 0, u"検層データ名");
  // Five rows: the header row 0 plus four data rows, which the loop below fills at rows 1 to 4.
  grid->SetRowCount(5);
  const char16_t* names[] = {u"B-1 北側", u"B-2 中央", u"B-3 南側", u"B-4 ①"};
  for (int32_t i = 0; i < 4; ++i) grid->SetCells(1, i + 1, names[i]);
  grid->SetCells(2, 2, u"電気検層_B2.csv");
  // Row 2 is the one that also has a file name, so selecting it puts the selection colours and
  // both kinds of text into the picture.
  grid->SetRow(2);

  // Starting at x 377 with width 148, the panel ends at 525, the client width, so it meets the
  // grid's right edge, and alRight keeps it on that side.
  TPanel* side = Add<TPanel>(form, &form, u"Panel1", 377, 0, 148, 300);
  side->SetAlign(alRight);
  side->SetBevelOuter(bvNone);
  Add<TButton>(form, side, u"AddDataButton", 6, 16, 131, 33)->SetCaption(u"検層データの追加");
  Add<TButton>(form, side, u"DeleteDataButton", 6, 64, 131, 33)->SetCaption(u"検層データの削除");
  Add<TSpeedButton>(form, side, u"UpButton", 6, 120, 35, 33)->SetGlyph(Arrow(true));
  Add<TSpeedButton>(form, side, u"DownButton", 6, 159, 35, 33)->SetGlyph(Arrow(false));
  Add<TButton>(form, side, u"ApplyButton", 46, 216, 91, 33)->SetCaption(u"読み込み");
  Add<TButton>(form, side, u"CancelButton", 46, 255, 91, 33)->SetCaption(u"キャンセル");

  // The settings part below the grid: panel with a bottom bevel, label, check box,
  // digits-only edit.
  TPanel* settings = Add<TPanel>(form, &form, u"SettingPanel", 0, 170, 377, 105);
  settings->SetBevelOuter(bvNone);
  settings->SetBevelKind(bkTile);
  settings->SetBevelEdges(beBottom);
  // Labels are given zero size. The dark-pixel check at the end only passes if the shown label
  // covers its drawn text.
  Add<TLabel>(form, settings, u"ResistraDataLabel", 8, 16, 0, 0)->SetCaption(u"見かけ比抵抗の設定");
  auto* check = Add<TCheckBox>(form, settings, u"LogViewCheck", 22, 35, 203, 17);
  check->SetCaption(u"比抵抗値を対数表示(&L)");
  check->SetChecked(true);
  auto* edit = Add<TEdit>(form, settings, u"MaxResistivityEdit", 111, 69, 58, 21);
  edit->SetAlignment(taRightJustify);
  edit->SetNumbersOnly(true);
  edit->SetText(u"100");
  Add<TLabel>(form, settings, u"MaxResistivityLabel", 24, 72, 0, 0)->SetCaption(u"比抵抗最大値:");
  Add<TLabel>(form, settings, u"MaxResistivityUnitLabel", 175, 72, 0, 0)->SetCaption(u"Ω-m");

  // on_form runs while the form is shown modally. It grabs the widget into picture and answers
  // mrOk, so ShowModal returns without anyone at the screen.
  ScriptedHandler handler;
  TInteractionScope scope(&handler);
  QImage picture;
  handler.on_form = [&picture](TForm& shown) {
    picture = shown.GetWidget()->grab().toImage();
    return mrOk;
  };
  form.ShowModal();
  ASSERT_FALSE(picture.isNull());
  // VCL_PICTURE_DIR is a string literal joined to the file name at compile time. The path is
  // printed if the save fails.
  const QString path = QStringLiteral(VCL_PICTURE_DIR "/vcl_sample_form.png");
  ASSERT_TRUE(picture.save(path)) << path.toStdString();

  EXPECT_EQ(picture.size(), QSize(525, 300));
  // The form's font resolves to an installed Japanese font that has the glyphs shown.
  const QFont font = form.GetWidget()->font();
  EXPECT_EQ(font.pixelSize(), 13);
  // The resolved family must start with the prefix checked here, and the actual family is printed
  // on failure.
  EXPECT_TRUE(QFontInfo(font).family().startsWith(QStringLiteral("IPA"))) << QFontInfo(font).family().toStdString();
  const QFontMetrics metrics(font);
  // Each character used in the captions must be present in the resolved font. A missing one is
  // printed as its code point number.
  for (char32_t c : std::u32string_view(U"見かけ比抵抗の設定読み込みキャンセル孔名Ω①")) {
    EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<uint32_t>(c);
  }
  // Controls sit where they were put, inside their parents.
  EXPECT_EQ(Find<TButton>(form, u"ApplyButton").GetWidget()->mapTo(form.GetWidget(), QPoint(0, 0)),
            QPoint(377 + 46, 216));
  // Positions add up through the parents. The Apply button maps to 377 + 46 = 423, 216 because its
  // panel sits at 377, 0. The edit maps to 111, 170 + 69 = 239 through the settings panel at 0,
  // 170.
  EXPECT_EQ(edit->GetWidget()->mapTo(form.GetWidget(), QPoint(0, 0)), QPoint(111, 170 + 69));
  // The label's text is drawn: dark pixels inside its rectangle on the button-face ground.
  const QRect label_rect(Find<TLabel>(form, u"ResistraDataLabel").GetWidget()->mapTo(form.GetWidget(), QPoint(0, 0)),
                         Find<TLabel>(form, u"ResistraDataLabel").GetWidget()->size());
  // Counts pixels inside the label's rectangle, in form coordinates, whose lightness is below 100
  // of 255. More than 20 means glyph strokes were drawn on the lighter ground.
  int dark = 0;
  for (int y = label_rect.top(); y <= label_rect.bottom(); ++y)
    for (int x = label_rect.left(); x <= label_rect.right(); ++x) dark += picture.pixelColor(x, y).lightness() < 100;
  EXPECT_GT(dark, 20);
}
