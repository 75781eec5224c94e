// The window on a big project, as a user starts it with the project named: when the
// window first paints, and when the project's borehole list is shown, each printed as
// seconds since the epoch so that the calling script measures from the process's start;
// then the process's peak memory (kB).
//
//   window_bench PROJECT SETTINGS   (SETTINGS: the add-ons' settings file, need not exist)
#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "host/Heap.h"
#include "host/gui/MainForm.h"

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The first paint of any widget of the window.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && at == 0) {
      if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == window_) at = Now();
    }
    return QObject::eventFilter(watched, event);
  }
  double at = 0;

 private:
  QWidget* window_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_bench PROJECT SETTINGS\n");
    return 2;
  }
  PrepareHeap();  // as the program does
  QApplication application(argc, argv);
  Session session(ADDON_DIR, true, argv[2]);
  MainForm form(session);
  QWidget* window = form.GetWidget();
  FirstPaint paint(window);
  application.installEventFilter(&paint);
  form.Show();
  double listed = 0;
  bool opened = false;
  // As the program does: the window paints first, the project follows.
  QTimer::singleShot(0, window, [&] {
    opened = form.OpenProject(QString::fromLocal8Bit(argv[1]));
    listed = Now();
  });
  // Ends once both are seen (a project read at once may come before the first paint).
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (listed != 0 && paint.at != 0) QApplication::quit();
  });
  poll.start(10);
  QApplication::exec();
  const int rows = window->findChild<QListWidget*>() ? window->findChild<QListWidget*>()->count() : -1;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  if (!opened || paint.at == 0) {
    std::fprintf(stderr, "window_bench: opened %d, painted %d\n", opened, paint.at != 0);
    return 1;
  }
  std::printf("%.3f %.3f %d %ld\n", paint.at, listed, rows, usage.ru_maxrss);
  return 0;
}
