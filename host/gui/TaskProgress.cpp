#include "host/gui/TaskProgress.h"

#include <QCoreApplication>

namespace {

constexpr int kSteps = 1000;
constexpr auto kEvery = std::chrono::milliseconds(50);

}  // namespace

TaskProgress::TaskProgress(QWidget* parent, const QString& label)
    : dialog_(label, QStringLiteral("中止"), 0, kSteps, parent) {
  dialog_.setObjectName(QStringLiteral("TaskProgress"));
  dialog_.setWindowTitle(QStringLiteral("ボーリング柱状図"));
  dialog_.setWindowModality(Qt::WindowModal);
  dialog_.setMinimumDuration(500);
  dialog_.setAutoClose(false);
  dialog_.setAutoReset(false);
  dialog_.setValue(0);
}

void TaskProgress::Step(size_t done, size_t total) {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ >= kEvery) {
    last_ = now;
    dialog_.setValue(total == 0 ? kSteps : static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kSteps));
    // Paints the window and the dialog and takes the user's clicks, the cancel button's too.
    QCoreApplication::processEvents();
  }
  if (cancelled_ || dialog_.wasCanceled()) throw TaskCancelled();
}
