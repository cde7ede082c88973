// Exceptions are shown in the standard error box and the window goes on,
// whether a handler's work or the event dispatch let them out; the
// program's icon.

#include "app/application.h"

#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "app/Unit1.h"
#include "app/exception_box.h"
#include "tests/app/when_modal.h"
#include "tests/app/window_pair.h"

using namespace wavtwin;

namespace {

// What the standard error box showed, each time it came up; the test
// closes it as a user would.
struct ShownBoxes : WhenModal {
  ShownBoxes()
      : WhenModal([this](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          QVERIFY(box != nullptr);
          texts << box->text();
          captions << box->windowTitle();
          icons << box->icon();
          box->button(QMessageBox::Ok)->click();
        }) {}
  QStringList texts;
  QStringList captions;
  QList<int> icons;
};

// Something that fails while Qt dispatches an event to it.
class Failing : public QObject {
 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("ディスクが外れました");
    return QObject::event(event);
  }
};

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void exception_in_handler_work_is_shown_and_window_goes_on() {
    WindowPair pair;
    TForm1 form;
    form.file1->setText(qt(pair.original));
    form.file2->setText(qt(pair.copy));
    form.show();
    ShownBoxes boxes;
    reporting_exceptions([] { throw std::runtime_error("ディスクが外れました"); });

    QCOMPARE(boxes.texts, QStringList{"ディスクが外れました"});
    QCOMPARE(boxes.captions, QStringList{"application_test"});
    QCOMPARE(boxes.icons, QList<int>{QMessageBox::Critical});
    QVERIFY(form.isVisible());
    QTest::keyClick(form.file1, Qt::Key_Return);
    QCOMPARE(log_lines(*form.log_view), pair.reference_lines());
  }

  void exception_out_of_event_dispatch_is_shown() {
    Failing failing;
    ShownBoxes boxes;
    QEvent event(QEvent::User);
    QVERIFY(!QCoreApplication::sendEvent(&failing, &event));
    QCOMPARE(boxes.texts, QStringList{"ディスクが外れました"});
    QCOMPARE(boxes.captions, QStringList{QCoreApplication::applicationName()});
    QCOMPARE(boxes.icons, QList<int>{QMessageBox::Critical});
  }

  void program_icon() {
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage image(":/icons/wavtwin.png");
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QVERIFY(image.colorCount() <= 256);
    TForm1 form;
    QCOMPARE(form.windowIcon().cacheKey(), icon.cacheKey());
  }
};

int main(int argc, char* argv[]) {
  Application application(argc, argv);
  ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
