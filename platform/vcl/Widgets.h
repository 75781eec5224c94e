#pragma once

// Internal: a plain widget that reports its events to the control that owns it.

#include <functional>

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWidget>

class ContainerWidget : public QWidget {
 public:
  explicit ContainerWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
      : QWidget(parent, flags) {}

  std::function<void()> on_resize;
  std::function<void()> on_show;
  // Return false to keep the window open.
  std::function<bool()> on_close;
  // Esc that no control inside took; return false when it does nothing here.
  std::function<bool()> on_escape;
  std::function<void(QPainter&)> on_paint;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (on_resize) on_resize();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (!event->spontaneous() && on_show) on_show();
  }
  void closeEvent(QCloseEvent* event) override {
    if (on_close && !on_close()) event->ignore();
    else QWidget::closeEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && on_escape && on_escape()) {
      event->accept();
      return;
    }
    QWidget::keyPressEvent(event);
  }
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (on_paint) {
      QPainter painter(this);
      on_paint(painter);
    }
  }
};

// A label that reports font changes, so that an auto-sized label follows a font set on
// its parent after it was created.
class LabelWidget : public QLabel {
 public:
  std::function<void()> on_font_change;

 protected:
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && on_font_change) on_font_change();
  }
};
