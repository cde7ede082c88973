// The main window on Win32: two file-name boxes with their browse buttons,
// the log that comparison runs append to, and the compare and exit buttons.
// The controls come from the form resource "TFORM1"; the form only wires
// them to the engine, as the Qt window does on Linux.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app_win32/dialog_template.h"
#include "app_win32/open_wav_dialog.h"
#include "window/run_controller.h"

class TForm1 {
 public:
  // Builds the window from "TFORM1" in `module`, then fires FormCreate.
  // Throws std::runtime_error when the window cannot be made.
  explicit TForm1(HINSTANCE module);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND handle() const { return window_; }
  // Shows the window centred on the screen, the focus in file1.
  void show();

  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND file1 = nullptr;
  HWND file2 = nullptr;
  HWND log_view = nullptr;
  HWND execute_button = nullptr;
  HWND cancel_button = nullptr;
  HWND file_1_ref = nullptr;
  HWND file_2_ref = nullptr;
  // The one file-open dialog, shared by both browse buttons.
  OpenWavDialog OpenDialog;

  void file_1_refClick();
  void file_2_refClick();
  void cancel_buttonClick();
  void execute_buttonClick();
  void FormCreate();

 private:
  struct Placed {
    HWND control;
    RECT at_96_dpi;
  };

  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void command(int id);
  void close();
  // Sizes the window, places every control and sets the fonts for `dpi`.
  void lay_out(UINT dpi);

  DialogTemplate form_;
  HWND window_ = nullptr;
  std::vector<Placed> placed_;
  HFONT form_font_ = nullptr;
  HFONT log_font_ = nullptr;
  HWND last_focus_ = nullptr;

  // Whether a run is under way, and a close asked for during one.
  wavtwin::RunController runs_;
};

// The one window, set by start-up.
extern TForm1* Form1;
