/*
 * Shows message boxes, error reports and the open-file dialog. Each entry point first asks the
 * installed interaction handler, if there is one: a valid answer is returned as is, mrNone falls
 * through to the real Qt box or dialog, and any other answer throws EInvalidOperation. Two
 * function-local statics hold state for the session: the default folder for open dialogs and, for
 * each filter string, the filter index last chosen, which Execute reads before showing the dialog
 * and writes after.
 */
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <QApplication>
#include <QCollator>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Interaction.h"
#include "platform/vcl/Qtbridge.h"

namespace {

// The window a box or dialog belongs to: the modal form on top, if any.
QWidget* ActiveWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// Shared by every open dialog for the session; set by SetDefaultDir and used only when a dialog
// has no initial folder of its own.
String& DefaultDir() {
  static String dir;
  return dir;
}

// The filter pair last chosen, by filter, for the session: a user who picked LAS files
// once finds LAS files offered the next time.
std::map<String, int32_t>& ChosenFilters() {
  static std::map<String, int32_t> chosen;
  return chosen;
}

QString ApplicationTitle() { return QGuiApplication::applicationDisplayName(); }

void RunPlainBox(const String& text, QMessageBox::Icon icon) {
  if (TInteractionHandler* handler = GetInteractionHandler()) {
    const TModalResult answer = handler->Message(text);
    // Only OK is a valid answer to a plain box; mrNone leaves it to the real box.
    if (answer == mrOk) return;
    if (answer != mrNone)
      throw EInvalidOperation(u"メッセージボックスへの応答が正しくありません");
  }
  QMessageBox box(icon, ApplicationTitle(), ToQ(text), QMessageBox::Ok, ActiveWindow());
  box.exec();
}

struct BoxButton {
  TMsgDlgBtn button;
  TModalResult result;
  const char16_t* caption;
  QMessageBox::ButtonRole role;
};

// In the order the platform lays them out.
constexpr BoxButton kBoxButtons[] = {
    {mbYes, mrYes, u"はい(&Y)", QMessageBox::YesRole},
    {mbNo, mrNo, u"いいえ(&N)", QMessageBox::NoRole},
    {mbOK, mrOk, u"OK", QMessageBox::AcceptRole},
    {mbCancel, mrCancel, u"キャンセル", QMessageBox::RejectRole},
};

}  // namespace

void ShowMessage(const String& text) { RunPlainBox(text, QMessageBox::NoIcon); }

TModalResult MessageDlg(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int32_t) {
  // When none of the four known buttons is asked for, OK alone is offered.
  if ((buttons & (mbYes | mbNo | mbOK | mbCancel)) == 0) buttons = mbOK;
  if (TInteractionHandler* handler = GetInteractionHandler()) {
    const TModalResult answer = handler->Confirm(text, type, buttons);
    if (answer != mrNone) {
      // The handler's answer must match a button that was asked for; for example, mrNo with only
      // mbYes and mbCancel throws.
      for (const BoxButton& b : kBoxButtons)
        if ((buttons & b.button) != 0 && b.result == answer) return answer;
      throw EInvalidOperation(u"メッセージボックスへの応答が正しくありません");
    }
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title = ApplicationTitle();
  switch (type) {
    case mtWarning: icon = QMessageBox::Warning; title = QString::fromUtf16(u"警告"); break;
    case mtError: icon = QMessageBox::Critical; title = QString::fromUtf16(u"エラー"); break;
    case mtInformation: icon = QMessageBox::Information; title = QString::fromUtf16(u"情報"); break;
    case mtConfirmation: icon = QMessageBox::Question; title = QString::fromUtf16(u"確認"); break;
    case mtCustom: break;
  }
  QMessageBox box(icon, title, ToQ(text), QMessageBox::NoButton, ActiveWindow());
  std::vector<std::pair<QAbstractButton*, TModalResult>> added;
  for (const BoxButton& b : kBoxButtons)
    if ((buttons & b.button) != 0)
      added.emplace_back(box.addButton(QString::fromUtf16(b.caption), b.role), b.result);
  box.exec();
  for (const auto& [button, result] : added)
    if (box.clickedButton() == button) return result;
  // When none of the added buttons was clicked, the result is mrCancel.
  return mrCancel;
}

String ExceptionMessage(std::exception_ptr error) {
  try {
    // Rethrowing is how the stored exception's type is inspected: platform exceptions give their
    // own message, standard ones their what() text read as UTF-8, and anything else a fixed text.
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return FromUtf8(e.what());
  } catch (...) {
    return u"処理中に予期しない例外が発生しました";
  }
}

void ShowException(std::exception_ptr error) noexcept {
  String text;
  try {
    text = ExceptionMessage(error);
    RunPlainBox(text, QMessageBox::Critical);
  } catch (...) {
    // If showing the box fails, the message goes to stderr instead, so nothing escapes this
    // noexcept function; text is still empty if the message itself could not be made.
    std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
  }
}

// ---------------------------------------------------------------- TOpenDialog

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

void TOpenDialog::SetDefaultDir(const String& dir) { DefaultDir() = dir; }
TOpenDialog::~TOpenDialog() = default;

std::vector<std::pair<String, String>> TOpenDialog::ParseFilter(const String& filter) {
  std::vector<String> parts;
  size_t start = 0;
  // An empty filter yields no parts. Otherwise each bar splits, so "Text|*.txt|All|*.*" gives four
  // parts, and a trailing bar gives an empty last part.
  while (start <= filter.size() && !filter.empty()) {
    const size_t bar = filter.find(u'|', start);
    parts.push_back(filter.substr(start, bar == String::npos ? String::npos : bar - start));
    if (bar == String::npos) break;
    start = bar + 1;
  }
  std::vector<std::pair<String, String>> pairs;
  // Parts pair up as description and patterns; an odd last part is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

bool TOpenDialog::Execute() {
  const bool multi = (options_ & ofAllowMultiSelect) != 0;
  // Unless filter_index_set_ is true, the index last chosen with the same filter string replaces
  // filter_index_.
  if (!filter_index_set_) {
    const auto chosen = ChosenFilters().find(filter_);
    if (chosen != ChosenFilters().end()) filter_index_ = chosen->second;
  }
  if (TInteractionHandler* handler = GetInteractionHandler()) {
    std::vector<String> chosen;
    const TModalResult answer = handler->OpenDialog(*this, chosen);
    if (answer == mrCancel) return false;
    // OK must come with at least one file; OK with none, like any answer other than mrNone,
    // throws.
    if (answer == mrOk && !chosen.empty()) {
      Accept(std::move(chosen));
      return true;
    }
    if (answer != mrNone) throw EInvalidOperation(u"ファイル選択ダイアログへの応答が正しくありません");
  }

  const QString title = title_.empty() ? QString::fromUtf16(u"開く") : ToQ(title_);
  QFileDialog dialog(ActiveWindow(), title);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (multi)
    dialog.setFileMode(QFileDialog::ExistingFiles);
  else
    dialog.setFileMode((options_ & ofFileMustExist) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QStringList filters;
  for (const auto& [description, patterns] : ParseFilter(filter_)) {
    // Semicolons become spaces, as Qt separates patterns that way; for example, "Text|*.txt;*.log"
    // becomes the entry "Text (*.txt *.log)".
    QString qpatterns = ToQ(patterns).replace(u';', u' ');
    QString qdescription = ToQ(description);
    // Qt reads the patterns from the last parentheses; add them unless already there.
    if (!qdescription.endsWith(QStringLiteral("(%1)").arg(qpatterns)))
      qdescription += QStringLiteral(" (%1)").arg(qpatterns);
    filters << qdescription;
  }
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // filter_index_ is one-based; an index out of range leaves Qt's default filter selected.
    if (filter_index_ >= 1 && filter_index_ <= filters.size()) dialog.selectNameFilter(filters[filter_index_ - 1]);
  }
  if (!default_ext_.empty()) dialog.setDefaultSuffix(ToQ(default_ext_));
  if (!initial_dir_.empty()) {
    dialog.setDirectory(ToQ(initial_dir_));
  } else if (!DefaultDir().empty()) {
    dialog.setDirectory(ToQ(DefaultDir()));
  }
  if (!file_name_.empty()) dialog.selectFile(ToQ(file_name_));
  dialog.setSizeGripEnabled((options_ & ofEnableSizing) != 0);
  if (dialog.exec() != QDialog::Accepted) return false;

  std::vector<String> chosen;
  for (const QString& path : dialog.selectedFiles()) chosen.push_back(FromQ(path));
  if (chosen.empty()) return false;
  // The choice is stored only when Qt reports one of the offered filters, and it is remembered
  // under this exact filter string.
  const qsizetype selected = filters.indexOf(dialog.selectedNameFilter());
  if (selected >= 0) {
    filter_index_ = static_cast<int32_t>(selected) + 1;
    ChosenFilters()[filter_] = filter_index_;
  }
  Accept(std::move(chosen));
  return true;
}

void TOpenDialog::Accept(std::vector<String> files) {
  // Without multi-select, only the first file is kept.
  if ((options_ & ofAllowMultiSelect) == 0) files.resize(1);
  // Qt hands the selection over in the order it was picked; the dialog lists by name,
  // compared the way its file-system model sorts.
  QCollator collator;
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(files.begin(), files.end(), [&collator](const String& a, const String& b) {
    const QString qa = ToQ(a), qb = ToQ(b);
    // Names compare numerically and without regard to case, so a2.las sorts before A10.las; equal
    // names fall back to comparing the full paths.
    const int by_name = collator.compare(QFileInfo(qa).fileName(), QFileInfo(qb).fileName());
    return by_name != 0 ? by_name < 0 : collator.compare(qa, qb) < 0;
  });
  file_name_ = files.front();
  files_ = std::move(files);
}
