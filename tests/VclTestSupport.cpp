/*
 * Backs the shared test helpers. A gtest global environment opens one QApplication before the
 * first test and closes it after the last. Each ScriptedHandler override logs its window, then
 * defers to its callback or a fixed default. ClickCell sends a real left click to whatever widget
 * lies under a cell's centre.
 */
#include "tests/VclTestSupport.h"

#include <memory>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/vcl/AdvStringGrid.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // A platform already set in the environment is kept; otherwise offscreen lets the tests run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  // QApplication needs argc and argv to stay valid for as long as it lives, so they are members
  // here, not locals of SetUp.
  int argc_ = 1;
  char name_[9] = "vcl_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

TModalResult ScriptedHandler::ModalForm(TForm& form) {
  log.push_back("form:" + ToUtf8(form.GetName()));
  return on_form ? on_form(form) : mrCancel;
}

TModalResult ScriptedHandler::Message(const String& text) {
  log.push_back("message:" + ToUtf8(text));
  return mrOk;
}

TModalResult ScriptedHandler::Confirm(const String& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  log.push_back("confirm:" + ToUtf8(text));
  return on_confirm ? on_confirm(text, type, buttons) : mrNo;
}

TModalResult ScriptedHandler::OpenDialog(TOpenDialog& dialog, std::vector<String>& files) {
  log.push_back("open:" + ToUtf8(dialog.GetTitle()));
  return on_open ? on_open(dialog, files) : mrCancel;
}

std::pair<QWidget*, QPoint> GridMouseTarget(const TAdvStringGrid& grid, const QPoint& at) {
  QWidget* widget = grid.GetWidget();
  // With no child at the point, the grid widget itself receives the click, and the point is mapped
  // into the chosen widget's coordinates.
  QWidget* target = widget->childAt(at);
  if (target == nullptr) target = widget;
  return {target, target->mapFrom(widget, at)};
}

void ClickCell(const TAdvStringGrid& grid, int32_t col, int32_t row) {
  const auto [target, at] = GridMouseTarget(grid, grid.CellRect(col, row).center());
  QTest::mouseClick(target, Qt::LeftButton, {}, at);
}
