#pragma once

#include <QProgressDialog>
#include <QString>
#include <chrono>
#include <cstddef>
#include <exception>

#include "host/gui/Room.h"

class QWidget;

// The user stopped a long task of the window's.
class TaskCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "中止しました"; }
};

// How far a long task of the window's (opening, saving) has come: Qt's progress dialog
// with a cancel button, shown when the task takes longer than half a second. Each step
// lets the window paint and answer; the task runs on the window's thread, as the
// add-ons are only ever called there.
class TaskProgress {
 public:
  TaskProgress(QWidget* parent, const QString& label);

  // Raises TaskCancelled once the user has cancelled, or Cancel was called.
  void Step(size_t done, size_t total);
  void Cancel() { cancelled_ = true; }

 private:
  QProgressDialog dialog_;
  bool cancelled_ = false;
  std::chrono::steady_clock::time_point last_;
};
