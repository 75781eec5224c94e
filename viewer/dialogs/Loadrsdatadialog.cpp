/*
 * Runs the import of resistivity and potential logs into the host's boreholes. RunLoadDataDialog
 * stores the host's accessor in dialogAccesser and shows the dialog modally. FormShow gives each
 * borehole a grid row and an empty FilePaths entry, entry i belonging to grid row fixed + i. The
 * add, delete, up and down buttons change the file column and FilePaths together so that this
 * pairing holds. The apply button reads each chosen file (LAS or CSV, by content), converts it
 * through ConvertColumns and moves the result into the borehole's potential and resistivity
 * objects.
 */
#include "viewer/dialogs/Loadrsdatadialog.h"

#include <memory>
#include <optional>
#include <utility>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "hostapi/Boringlogdata.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "viewer/Viewerdata.h"
#include "viewer/dialogs/Lasfile.h"
#include "viewer/dialogs/Resistivityconversion.h"
#include "viewer/dialogs/Resistivitycsv.h"
#include "viewer/dialogs/Formdesign.h"

namespace {

// The accessor RunLoadDataDialog fetched; FormShow and ApplyFiles use it.
DataAccesser dialogAccesser = nullptr;

// The first two are shown by RunLoadDataDialog before any dialog exists; the two tails follow a
// borehole name or a path.
constexpr char16_t kNoAccesserMessage[] =
    u"アドオンの連携機能が正しく機能していません。恐れ入りますがご連絡ください";
constexpr char16_t kNoBoreholeMessage[] = u"柱状図を読み込んでいないためデータを設定できません";
constexpr char16_t kDeleteQuestionTail[] = u"のファイル設定を削除します";
constexpr char16_t kMissingFileTail[] = u"が見つかりません";

// Column 0 is the fixed, 20-pixel margin column.
constexpr int32_t kNameCol = 1;
constexpr int32_t kFileCol = 2;

// The accessor called with -1 and no out pointer answers the borehole count; 0 without an
// accessor, so FormShow then builds one empty row.
int32_t BoreholeCount() { return dialogAccesser == nullptr ? 0 : dialogAccesser(-1, nullptr); }

// An 18 x 18 arrow in navy on a transparent ground.
QImage ArrowGlyph(bool up) {
  // The up arrow is a triangle from y 2 to 10 on a 6 x 6 stem from y 10 to 16; the down arrow
  // mirrors it about y 9.
  QImage glyph(18, 18, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  QPainter painter(&glyph);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0x80));
  if (up) {
    painter.drawPolygon(QPolygon({QPoint(9, 2), QPoint(16, 10), QPoint(2, 10)}));
    painter.drawRect(6, 10, 6, 6);
  } else {
    painter.drawPolygon(QPolygon({QPoint(9, 16), QPoint(16, 8), QPoint(2, 8)}));
    painter.drawRect(6, 2, 6, 6);
  }
  return glyph;
}

// The control gets form as owner and parent as its visual parent, then its design bounds.
template <class T>
T* AddControl(TForm* form, TWinControl* parent, const String& name, int32_t left, int32_t top, int32_t width,
              int32_t height) {
  T* control = NewControl<T>(form, parent, name);
  control->SetBounds(left, top, width, height);
  return control;
}

// Reads and converts the file at path, CSV or LAS, for the targets; false, after a message, when it
// cannot be used.
bool ConvertFile(const String& path, TImportTargets targets, TConvertedFile& file) {
  // Checked first so that a missing file gets the "not found" message rather than the unreadable
  // one.
  if (!FileExists(path)) {
    ShowMessage(path + kMissingFileTail);
    return false;
  }
  TFileBytes bytes;
  // Only an open error becomes a message here.
  try {
    bytes = ReadRegularFileBytes(path);
  } catch (const EFOpenError&) {
    ShowMessage(UnreadableMessage(path));
    return false;
  }
  // The content decides, not the name: a LAS file starts with its version section.
  std::vector<TCsvLogColumn> columns;
  const bool read = IsLasFile(bytes.View()) ? ReadLasFileBytes(path, bytes.View(), columns)
                                            : ReadResistivityCsvBytes(path, bytes.View(), columns);
  // The reader has already shown its own message.
  if (!read) return false;
  // A returned text means failure; the caller then ignores file.
  if (const std::optional<String> message = ConvertColumns(path, columns, targets, file)) {
    ShowMessage(*message);
    return false;
  }
  return true;
}

}  // namespace

TLoadRSDataDialog::TLoadRSDataDialog(TComponent* owner) : TForm(owner) {
  DesignDialog(*this, u"LoadRSDataDialog", u"電気検層データの読み込み", 525, 300);
  // FormShow runs on every showing, so the grid is rebuilt from the host each time.
  OnShow = [this](TObject* sender) { FormShow(sender); };

  // The grid takes 377 pixels on the left and the panel the remaining 148 of the form's 525.
  BoringSheet = AddControl<TAdvStringGrid>(this, this, u"BoringSheet", 0, 0, 377, 300);
  BoringSheet->SetAlign(alLeft);
  BoringSheet->SetColCount(3);
  // A header plus one row; FormShow sets the real count.
  BoringSheet->SetRowCount(2);
  BoringSheet->SetFixedCols(1);
  BoringSheet->SetFixedRows(1);
  BoringSheet->SetColWidths(0, 20);
  BoringSheet->SetColWidths(kNameCol, 136);
  BoringSheet->SetColWidths(kFileCol, 194);
  BoringSheet->SetRowHeights(0, 22);
  // Row selection makes GetRow the selected row; without an editing option the cells change only
  // through the buttons.
  BoringSheet->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goRowSelect);
  BoringSheet->SetScrollBars(ssBoth);
  BoringSheet->SetBandsActive(true);
  BoringSheet->GetFixedFont()->SetColor(clNavy);
  BoringSheet->SetSelectionColor(RGB(38, 160, 218));
  BoringSheet->SetSelectionTextColor(clWhite);
  BoringSheet->SetGridLineColor(RGB(171, 171, 171));
  BoringSheet->SetCells(kNameCol, 0, u"ボーリン孔名");
  BoringSheet->SetCells(kFileCol, 0, u"検層データ名");
  BoringSheet->SetTabOrder(0);

  Panel1 = AddControl<TPanel>(this, this, u"Panel1", 377, 0, 148, 300);
  Panel1->SetAlign(alClient);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetTabOrder(1);

  AddDataButton = AddControl<TButton>(this, Panel1, u"AddDataButton", 6, 16, 131, 33);
  AddDataButton->SetCaption(u"検層データの追加");
  AddDataButton->OnClick = [this](TObject* sender) { AddDataButtonClick(sender); };

  DeleteDataButton = AddControl<TButton>(this, Panel1, u"DeleteDataButton", 6, 64, 131, 33);
  DeleteDataButton->SetCaption(u"検層データの削除");
  DeleteDataButton->OnClick = [this](TObject* sender) { DeleteDataButtonClick(sender); };

  UpButton = AddControl<TSpeedButton>(this, Panel1, u"UpButton", 6, 120, 35, 33);
  UpButton->SetHint(u"上に移動");
  UpButton->SetGlyph(ArrowGlyph(true));
  UpButton->OnClick = [this](TObject* sender) { UpButtonClick(sender); };

  DownButton = AddControl<TSpeedButton>(this, Panel1, u"DownButton", 6, 159, 35, 33);
  DownButton->SetHint(u"下に移動");
  DownButton->SetGlyph(ArrowGlyph(false));
  DownButton->OnClick = [this](TObject* sender) { DownButtonClick(sender); };

  ApplyButton = AddControl<TButton>(this, Panel1, u"ApplyButton", 46, 216, 91, 33);
  ApplyButton->SetCaption(u"読み込み");
  ApplyButton->OnClick = [this](TObject* sender) { ApplyButtonClick(sender); };

  // Closing through this button skips ApplyFiles.
  CancelButton = AddControl<TButton>(this, Panel1, u"CancelButton", 46, 255, 91, 33);
  CancelButton->SetCaption(u"キャンセル");
  CancelButton->SetModalResult(mrCancel);

  // Several files chosen at once fill consecutive rows in AddDataButtonClick.
  OpenCsvDialog = new TOpenDialog(this);
  OpenCsvDialog->SetName(u"OpenCsvDialog");
  OpenCsvDialog->SetTitle(u"電気検層データファイルの指定");
  OpenCsvDialog->SetDefaultExt(u"csv");
  OpenCsvDialog->SetFilter(u"電気検層データ(*.csv)|*.csv|LAS検層データ(*.las)|*.las|すべてのファイル(*.*)|*.*");
  OpenCsvDialog->SetOptions(ofHideReadOnly | ofAllowMultiSelect | ofPathMustExist | ofFileMustExist |
                            ofEnableSizing);
}

TLoadRSDataDialog::~TLoadRSDataDialog() = default;

// With one fixed row, grid row 1 is entry 0; the placeholder row shown when the host has no
// borehole has no entry and gives -1.
int32_t TLoadRSDataDialog::EntryOf(int32_t row) const {
  const int32_t fixed = BoringSheet->GetFixedRows();
  if (row < fixed || row >= BoringSheet->GetRowCount()) return -1;
  const int32_t entry = row - fixed;
  return static_cast<size_t>(entry) < FilePaths.size() ? entry : -1;
}

void TLoadRSDataDialog::FormShow(TObject*) {
  const int32_t count = BoreholeCount();
  const int32_t fixed = BoringSheet->GetFixedRows();
  // Paths chosen before an earlier close are dropped.
  FilePaths.clear();
  // One empty row stays when the host has none, so that the header stays fixed.
  BoringSheet->SetRowCount(fixed + (count > 0 ? count : 1));
  // Leftover names and files from an earlier showing are cleared.
  for (int32_t row = fixed; row < BoringSheet->GetRowCount(); ++row) {
    BoringSheet->SetCells(kNameCol, row, String());
    BoringSheet->SetCells(kFileCol, row, String());
  }
  for (int32_t i = 0; i < count; ++i) {
    FilePaths.emplace_back();
    TBoringLogData* borehole = nullptr;
    // A borehole the accessor does not give keeps a blank name but still has its entry.
    if (dialogAccesser(i, &borehole) >= 0 && borehole != nullptr)
      BoringSheet->SetCells(kNameCol, fixed + i, borehole->BoringName);
  }
  // Selecting the first borehole row gives the buttons a valid target at once.
  BoringSheet->SetCol(kNameCol);
  BoringSheet->SetRow(fixed);
}

void TLoadRSDataDialog::AddDataButtonClick(TObject*) {
  const bool chosen = OpenCsvDialog->Execute();
  // Focus goes back to the form after the file dialog, whether or not files were chosen.
  SetFocus();
  if (!chosen) return;
  const int32_t row = BoringSheet->GetRow();
  const int32_t entry = EntryOf(row);
  if (entry < 0) return;
  const std::vector<String>& files = OpenCsvDialog->GetFiles();
  for (size_t j = 0; j < files.size(); ++j) {
    // File j goes to the jth row from the selected one; extra files are dropped. Example: four
    // boreholes (rows 1 to 4), row 3 selected, three files: rows 3 and 4 get files, and the third
    // stops at row 5.
    const int32_t target = row + static_cast<int32_t>(j);
    const size_t target_entry = static_cast<size_t>(entry) + j;
    if (target >= BoringSheet->GetRowCount() || target_entry >= FilePaths.size()) break;
    // The grid shows only the file name; FilePaths keeps the full path.
    BoringSheet->SetCells(kFileCol, target, ExtractFileName(files[j]));
    FilePaths[target_entry] = files[j];
  }
}

void TLoadRSDataDialog::DeleteDataButtonClick(TObject*) {
  const int32_t row = BoringSheet->GetRow();
  const int32_t entry = EntryOf(row);
  if (entry < 0) return;
  const String question = BoringSheet->GetCells(kNameCol, row) + kDeleteQuestionTail;
  if (MessageDlg(question, mtConfirmation, mbYes | mbNo, 0) != mrYes) return;
  // ApplyFiles then skips this borehole, leaving its data as they are.
  BoringSheet->SetCells(kFileCol, row, String());
  FilePaths[static_cast<size_t>(entry)].clear();
}

bool TLoadRSDataDialog::SwapWithPreviousRow(int32_t row) {
  // The header and the first borehole row have no borehole row above them. EntryOf also rejects
  // rows past the entries, so entry - 1 is always valid here. Names stay put; only the files move.
  if (row <= BoringSheet->GetFixedRows()) return false;
  const int32_t entry = EntryOf(row);
  if (entry < 0) return false;
  std::swap(FilePaths[static_cast<size_t>(entry) - 1], FilePaths[static_cast<size_t>(entry)]);
  const String above = BoringSheet->GetCells(kFileCol, row - 1);
  BoringSheet->SetCells(kFileCol, row - 1, BoringSheet->GetCells(kFileCol, row));
  BoringSheet->SetCells(kFileCol, row, above);
  return true;
}

void TLoadRSDataDialog::UpButtonClick(TObject*) {
  const int32_t row = BoringSheet->GetRow();
  // The selection follows the moved file.
  if (SwapWithPreviousRow(row)) BoringSheet->SetRow(row - 1);
}

void TLoadRSDataDialog::DownButtonClick(TObject*) {
  // Moving down is the same exchange seen from the row below. Example: with row 2 selected, rows 2
  // and 3 swap and row 3 becomes selected.
  const int32_t row = BoringSheet->GetRow() + 1;
  if (SwapWithPreviousRow(row)) BoringSheet->SetRow(row);
}

void TLoadRSDataDialog::ApplyButtonClick(TObject*) {
  // The dialog closes even when some files failed; each failure has shown its message.
  ApplyFiles();
  Close();
}

void TLoadRSDataDialog::ApplyFiles() {
  // Entry i matches accessor index i because FormShow built FilePaths in accessor order.
  for (size_t i = 0; i < FilePaths.size(); ++i) {
    const String& path = FilePaths[i];
    if (path.empty()) continue;
    const auto index = static_cast<int32_t>(i);
    TBoringLogData* borehole = nullptr;
    // The borehole counts only when the accessor answers with the index asked for.
    if (dialogAccesser == nullptr || dialogAccesser(index, &borehole) != index) continue;
    TNaturalEvLogData* potential = GetNaturalEvLogData(borehole);
    TResistraDatas* logs = GetResistraDatas(borehole);
    if (potential == nullptr && logs == nullptr) continue;

    TConvertedFile file;
    // Only the data objects the borehole has become targets, and ConvertColumns skips columns for
    // the others.
    if (!ConvertFile(path, {potential != nullptr, logs != nullptr}, file)) continue;
    if (potential != nullptr && file.Potential) potential->Datas = std::move(*file.Potential);
    // The logs are replaced wholesale, even by an empty list when the file held only a potential
    // column.
    if (logs != nullptr) logs->Logs = std::move(file.Logs);
  }
}

bool RunLoadDataDialog(TForm* owner) {
  // Stored before the dialog is built, because FormShow and ApplyFiles read it.
  dialogAccesser = GetDataAccesser();
  if (dialogAccesser == nullptr) {
    ShowMessage(kNoAccesserMessage);
    return false;
  }
  if (dialogAccesser(-1, nullptr) <= 0) {
    ShowMessage(kNoBoreholeMessage);
    return false;
  }
  // The dialog is destroyed when ShowModal returns.
  const auto dialog = std::make_unique<TLoadRSDataDialog>(owner);
  dialog->ShowModal();
  return true;
}
