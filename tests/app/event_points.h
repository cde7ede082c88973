// Counts the points at which a comparison run lets the window handle its
// events, across nested runs, and acts at chosen ones, as a user clicking
// while the window responds would. One posted event is handled at each
// point: Qt leaves an event posted while it handles events for its next
// round.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <map>

class EventPoints : public QObject {
 public:
  // Acts at the `n`th point from now, counting from 1.
  void at(int n, std::function<void()> act) { acts_[n] = std::move(act); }
  // Starts counting; call just before the click that starts the run.
  void start() { post(); }
  int reached() const { return reached_; }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != tick) return QObject::event(event);
    ++reached_;
    post();
    if (auto act = acts_.find(reached_); act != acts_.end()) act->second();
    return true;
  }

 private:
  static constexpr QEvent::Type tick = QEvent::User;
  void post() { QCoreApplication::postEvent(this, new QEvent(tick)); }

  std::map<int, std::function<void()>> acts_;
  int reached_ = 0;
};
