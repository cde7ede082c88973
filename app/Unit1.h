// The main window: two file-name boxes with their browse buttons, the log
// that comparison runs append to, and the compare and exit buttons. The
// controls come from Unit1.ui; the form only wires them to the run: the
// compare handler gives both names to run_logged, whose log printer writes
// the lines and shows the boxes through the window's QtWindowOps.
#pragma once

#include <QWidget>

#include "ui_Unit1.h"
#include "window/run_controller.h"

class OpenWavDialog;

class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  // The one file-open dialog, shared by both browse buttons.
  OpenWavDialog* OpenDialog;

 public slots:
  void file_1_refClick();
  void file_2_refClick();
  void cancel_buttonClick();
  void execute_buttonClick();
  void FormCreate();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Whether a run is under way, and a close asked for during one.
  wavtwin::RunController runs_;
};

// The one window, set by start-up.
extern TForm1* Form1;
