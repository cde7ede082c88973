// The window operations of a comparison run on Qt: lines go to the log view,
// pending events are handled by the application, and error boxes are modal
// message boxes over the window.
#pragma once

#include <string>

#include "log/window_ops.h"

class QPlainTextEdit;
class QWidget;

class QtWindowOps : public wavtwin::WindowOps {
 public:
  QtWindowOps(QPlainTextEdit& log, QWidget* box_owner) : log_(log), box_owner_(box_owner) {}

  void add_line(const std::string& line) override;
  void process_messages() override;
  void message_box(const std::string& text, const std::string& caption,
                   wavtwin::BoxIcon icon) override;

 private:
  QPlainTextEdit& log_;
  QWidget* box_owner_;
};
