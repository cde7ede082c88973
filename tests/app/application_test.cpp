// The application object: an exception escaping an event handler is shown
// in the standard error box and the window goes on; the program's icon.

#include "app/application.h"

#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "app/Unit1.h"
#include "tests/app/when_modal.h"
#include "tests/app/window_pair.h"

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void exception_in_handler_is_shown_and_window_goes_on() {
    WindowPair pair;
    TForm1 form;
    form.file1->setText(qt(pair.original));
    form.file2->setText(qt(pair.copy));
    form.show();
    // A control on the window whose handler fails.
    auto* failing = new QPushButton("fail", &form);
    QObject::connect(failing, &QPushButton::clicked,
                     [] { throw std::runtime_error("ディスクが外れました"); });

    QStringList texts;
    QStringList captions;
    QList<int> icons;
    WhenModal watch([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box != nullptr);
      texts << box->text();
      captions << box->windowTitle();
      icons << box->icon();
      box->button(QMessageBox::Ok)->click();
    });
    // Through the event dispatch, as a real click comes.
    QTest::mouseClick(failing, Qt::LeftButton);

    QCOMPARE(texts, QStringList{"ディスクが外れました"});
    QCOMPARE(captions, QStringList{QCoreApplication::applicationName()});
    QCOMPARE(captions.constFirst(), QString("application_test"));
    QCOMPARE(icons, QList<int>{QMessageBox::Critical});
    QVERIFY(form.isVisible());
    QTest::mouseClick(form.execute_button, Qt::LeftButton);
    QCOMPARE(log_lines(*form.log_view), pair.reference_lines());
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
