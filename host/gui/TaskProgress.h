#pragma once

#include <QProgressDialog>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>

#include "host/gui/Room.h"

class QWidget;

// The user stopped a long task of the window's.
class TaskCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "中止しました"; }
};

// How far a long task of the window's has come: Qt's progress dialog with a cancel
// button, shown when the task takes longer than half a second, while the window paints
// and answers.
class TaskProgress {
 public:
  // Told how far the task has come; raises TaskCancelled once it is to stop.
  using Progress = std::function<void(size_t done, size_t total)>;

  TaskProgress(QWidget* parent, const QString& label);

  // Runs task on a thread of its own while this thread paints and answers, and raises
  // what the task raised, TaskCancelled when it was cancelled before it ended. For tasks that call the
  // data add-on alone (reading and saving a project): the viewer may paint meanwhile.
  void RunAside(const std::function<void(const Progress&)>& task);
  // Runs task on this thread, which paints and answers at each step. For tasks that
  // draw through the viewer, which may be called from one thread only.
  void RunHere(const std::function<void(const Progress&)>& task);
  void Cancel() { cancelled_ = true; }

  // Called at every step of every task, on the task's thread, before it looks for 中止:
  // lets a test hold a task at a known point, whatever the machine's speed. Empty by default.
  static void SetStepHook(Progress hook);

 private:
  // Shows how far the task is, lets the window paint, and takes a click on 中止.
  void Show(size_t done, size_t total);
  // What the task reports at each step: the hook, then 中止 raised as TaskCancelled.
  void Step(size_t done, size_t total);

  QProgressDialog dialog_;
  std::atomic<bool> cancelled_ = false;
  std::chrono::steady_clock::time_point last_;
};
