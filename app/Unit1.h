// The main window: two file-name boxes with their browse buttons, the log
// that comparison runs append to, and the compare and exit buttons. The
// controls come from Unit1.ui; the form only wires them to the engine.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/sample_buffer.h"
#include "ui_Unit1.h"
#include "wav/wave_info.h"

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
  const unsigned char* skip_silence(const unsigned char* buf, std::uint64_t length,
                                    std::int64_t frame_bytes);
  void report_bad_format();
  void report_open_error(const std::string& name);

  // Runs under way, nested ones included. While there is one, a request to
  // close is remembered and carried out when the outermost run returns.
  int runs_under_way_ = 0;
  bool close_requested_ = false;
};

// The one window, set by start-up.
extern TForm1* Form1;
