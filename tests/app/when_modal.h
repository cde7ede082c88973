// Acts on each modal window that comes up (an error box, the file dialog),
// from inside the event loop that shows it, as a user would: read it, then
// close it. A test that expects a box and gets none fails on `seen`.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class WhenModal : public QObject {
 public:
  explicit WhenModal(std::function<void(QWidget*)> act)
      : act_(std::move(act)), handled_(QApplication::activeModalWidget()) {
    connect(&poll_, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal == handled_) return;
      handled_ = modal;
      ++seen;
      act_(modal);
    });
    poll_.start(5);
  }

  int seen = 0;

 private:
  std::function<void(QWidget*)> act_;
  QPointer<QWidget> handled_;  // the one up when watching began is not new
  QTimer poll_;
};
