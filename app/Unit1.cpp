#include "app/Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include "app/exception_box.h"
#include "app/file_name_drop.h"
#include "app/japanese_faces.h"
#include "app/open_wav_dialog.h"
#include "app/qt_window_ops.h"
#include "log/log_printer.h"

using namespace wavtwin;

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  substitute_japanese_faces();
  setupUi(this);
  // Fixed size with a minimise button and a close box, but no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                  QGuiApplication::primaryScreen()->availableGeometry()));
  OpenDialog = new OpenWavDialog(this);
  new FileNameDrop(file1);
  new FileNameDrop(file2);
  FormCreate();
}

void TForm1::FormCreate() {
  reporting_exceptions([this] {
    // Qt has taken its own options out of the command line by now.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) file1->setText(args.at(1));
    if (args.size() > 2) file2->setText(args.at(2));
  });
}

void TForm1::file_1_refClick() {
  reporting_exceptions([this] {
    if (OpenDialog->execute()) file1->setText(OpenDialog->file_name());
  });
}

void TForm1::file_2_refClick() {
  reporting_exceptions([this] {
    if (OpenDialog->execute()) file2->setText(OpenDialog->file_name());
  });
}

void TForm1::cancel_buttonClick() {
  reporting_exceptions([this] { close(); });
}

void TForm1::execute_buttonClick() {
  const bool close_now = runs_.compare([this] {
    reporting_exceptions([this] {
      QtWindowOps window(*log_view, this);
      run_logged(file1->text().toStdString(), file2->text().toStdString(), window);
    });
  });
  if (close_now) close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (runs_.close_asked()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Esc left unhandled by a name box or a button presses exit; the log view
  // keeps it, as a multi-line box does.
  if (event->key() == Qt::Key_Escape && focusWidget() != log_view) {
    cancel_button->click();
    return;
  }
  QWidget::keyPressEvent(event);
}
