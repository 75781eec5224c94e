/*
 * Drives a progress dialog for a long task that runs either on a worker thread (RunAside) or on
 * the caller's thread (RunHere). Both hand the task a Progress callback that goes to Step. Step
 * calls the test hook and then throws TaskCancelled once cancelled_ is set. Show updates the
 * dialog, processes events and picks up clicks on 中止. cancelled_ is atomic because a worker thread
 * reads it while the GUI thread writes it.
 */
#include "host/gui/TaskProgress.h"

#include <QCoreApplication>
#include <future>

namespace {

// The dialog's range is 0 to 1000, so progress is shown in tenths of a percent.
constexpr int kSteps = 1000;
constexpr auto kEvery = std::chrono::milliseconds(50);

// A function-local static, shared by every TaskProgress.
TaskProgress::Progress& StepHook() {
  static TaskProgress::Progress hook;
  return hook;
}

}  // namespace

TaskProgress::TaskProgress(QWidget* parent, const QString& label)
    : dialog_(label, QStringLiteral("中止"), 0, kSteps, parent) {
  dialog_.setObjectName(QStringLiteral("TaskProgress"));
  dialog_.setWindowTitle(QStringLiteral("ボーリング柱状図"));
  dialog_.setWindowModality(Qt::WindowModal);
  dialog_.setMinimumDuration(500);
  dialog_.setAutoClose(false);
  // With these off, reaching the maximum neither hides nor resets the dialog.
  dialog_.setAutoReset(false);
  dialog_.setValue(0);
  // 中止 counts from the click, not from the next look at the dialog.
  QObject::connect(&dialog_, &QProgressDialog::canceled, [this] { cancelled_ = true; });
}

void TaskProgress::SetStepHook(Progress hook) { StepHook() = std::move(hook); }

void TaskProgress::Step(size_t done, size_t total) {
  if (StepHook()) StepHook()(done, total);
  if (cancelled_) throw TaskCancelled();
}

void TaskProgress::Show(size_t done, size_t total) {
  // 250 done of 1000 shows 250; a total of 0 shows 0 and avoids dividing by zero.
  dialog_.setValue(total == 0 ? 0 : static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kSteps));
  QCoreApplication::processEvents();
  if (dialog_.wasCanceled()) cancelled_ = true;
}

void TaskProgress::RunAside(const std::function<void(const Progress&)>& task) {
  // Written by the worker and read by the GUI thread, so both are atomic.
  std::atomic<size_t> done = 0, total = 0;
  std::future<void> running = std::async(std::launch::async, [&] {
    task([&](size_t stepDone, size_t stepTotal) {
      done = stepDone;
      total = stepTotal;
      Step(stepDone, stepTotal);
    });
  });
  while (running.wait_for(kEvery) != std::future_status::ready) Show(done, total);
  running.get();  // a task that ended is done, even when 中止 came too late to stop it
}

void TaskProgress::RunHere(const std::function<void(const Progress&)>& task) {
  task([this](size_t done, size_t total) {
    const auto now = std::chrono::steady_clock::now();
    // Updates the dialog at most every 50 ms; last_ starts at the clock's epoch, so the first step
    // always shows.
    if (now - last_ >= kEvery) {
      last_ = now;
      Show(done, total);
    }
    Step(done, total);
  });
}
