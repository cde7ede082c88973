// The window as it is laid out: every control with its name, kind, text,
// place and tab order, the window's own settings, and faces in which every
// caption fits and the summary's numbers line up.

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/Unit1.h"
#include "log/log_text.h"
#include "tests/app/window_pair.h"

using namespace wavtwin;

// Each test builds its own TForm1, so nothing carries over from one to the next, and control()
// gets a new window for each row of control_data(). The window is shown only in tab_order(),
// because keyboard focus needs an active window; the other tests read properties and font metrics
// straight after construction.
class WindowControlsTest : public QObject {
  Q_OBJECT

 private slots:
  // The row's name is the control's object name, which control() uses to look it up, so renaming a
  // control means renaming its row. The text column counts for labels and buttons alone; the boxes
  // and the log leave it empty and it is not compared.
  void control_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Label1") << "QLabel"
                            << "ファイル１" << QRect(8, 16, 49, 12);
    QTest::newRow("Label2") << "QLabel"
                            << "ファイル２" << QRect(8, 48, 49, 12);
    QTest::newRow("file1") << "QLineEdit"
                           << "" << QRect(64, 12, 305, 20);
    QTest::newRow("file2") << "QLineEdit"
                           << "" << QRect(64, 44, 305, 20);
    QTest::newRow("log_view") << "QPlainTextEdit"
                              << "" << QRect(8, 72, 433, 249);
    QTest::newRow("execute_button") << "QPushButton"
                                    << "比較" << QRect(144, 336, 75, 25);
    QTest::newRow("cancel_button") << "QPushButton"
                                   << "終了" << QRect(232, 336, 75, 25);
    QTest::newRow("file_1_ref") << "QPushButton"
                                << "参照" << QRect(380, 8, 59, 25);
    QTest::newRow("file_2_ref") << "QPushButton"
                                << "参照" << QRect(380, 40, 59, 25);
  }
  void control() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    TForm1 form;
    // A name that no child carries gives null, and QVERIFY then leaves the test before the pointer
    // is used.
    auto* widget = form.findChild<QWidget*>(QTest::currentDataTag());
    QVERIFY(widget != nullptr);
    // Geometry is relative to the parent, so the expected rectangles hold only while the control
    // sits directly on the form and not in a container.
    QCOMPARE(widget->parentWidget(), &form);
    // This compares the exact class name: a subclass with its own Q_OBJECT fails here, although
    // the qobject_casts below would accept it.
    QCOMPARE(widget->metaObject()->className(), kind);
    QCOMPARE(widget->geometry(), geometry);
    if (auto* label = qobject_cast<QLabel*>(widget)) QCOMPARE(label->text(), text);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) QCOMPARE(button->text(), text);
  }

  void window_settings() {
    TForm1 form;
    QCOMPARE(form.objectName(), QString("Form1"));
    QCOMPARE(form.windowTitle(), QString("Wavtwin"));
    QCOMPARE(form.size(), QSize(450, 373));
    // Minimum and maximum both equal the size, which is what keeps the user from resizing the
    // window.
    QCOMPARE(form.minimumSize(), QSize(450, 373));
    QCOMPARE(form.maximumSize(), QSize(450, 373));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Centred to the pixel; an odd height leaves half a pixel to round.
    const QPoint off =
        form.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // QRect::center() works in whole pixels. On a screen area 1080 high the centre is row 539; a
    // window 373 high placed at 353 has its centre at 353 + 186 = 539, and one placed at 354 has
    // it at 540, one off and still accepted.
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
             qPrintable(QString("%1, %2").arg(off.x()).arg(off.y())));
    // Only the compare button is the default; Enter on a focused button
    // presses that button.
    QVERIFY(form.execute_button->isDefault());
    QVERIFY(!form.cancel_button->isDefault());
  }

  void log_view_settings() {
    TForm1 form;
    QVERIFY(form.log_view->isReadOnly());
    QCOMPARE(form.log_view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.log_view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.log_view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Zero means no limit in Qt; with any other value the oldest lines would vanish from a long
    // log.
    QCOMPARE(form.log_view->maximumBlockCount(), 0);
  }

  void tab_order() {
    TForm1 form;
    form.show();
    form.activateWindow();
    // Until the window is active focusWidget() can be null, and the key clicks below need a widget
    // to go to.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // No control is asked for first, so the focus starts at the first stop.
    QCOMPARE(QApplication::focusWidget(), form.file1);
    QStringList order;
    // There are seven stops and the walk starts on file1, so the seventh Tab must come back to
    // file1; that shows the order is a closed ring with no extra stop.
    for (int k = 0; k < 7; ++k) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, QStringList({"file2", "log_view", "execute_button", "cancel_button",
                                 "file_1_ref", "file_2_ref", "file1"}));
    QCOMPARE(form.Label1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(form.Label2->focusPolicy(), Qt::NoFocus);
  }

  void faces() {
    TForm1 form;
    QCOMPARE(form.font().family(), QString("ＭＳ Ｐゴシック"));
    QCOMPARE(form.log_view->font().family(), QString("ＭＳ ゴシック"));
    // font() repeats the family that was asked for, even if it is not installed; QFontInfo tells
    // what the system really matched.
    const QFontInfo captions(form.font());
    const QFontInfo log(form.log_view->font());
    QCOMPARE(captions.pixelSize(), 12);
    QCOMPARE(log.pixelSize(), 12);
    // The log's face gives every half-width character one column and every
    // full-width one two; the captions' face is proportional.
    const QFontMetrics log_metrics(form.log_view->font());
    const int column = log_metrics.horizontalAdvance(QChar('W'));
    for (QChar c : QString("i1 :")) QCOMPARE(log_metrics.horizontalAdvance(c), column);
    for (QChar c : QString("相ファ１：")) QCOMPARE(log_metrics.horizontalAdvance(c), 2 * column);
    const QFontMetrics caption_metrics(form.font());
    QVERIFY2(caption_metrics.horizontalAdvance(QChar('i')) <
                 caption_metrics.horizontalAdvance(QChar('W')),
             qPrintable(captions.family()));
    for (const QFont& font : {form.font(), form.log_view->font()}) {
      const QFontMetrics metrics(font);
      // Checking one QChar at a time is enough because none of these characters needs a surrogate
      // pair.
      for (QChar c : QString("ファイル１２比較終了参照サンプル相違個所ドロップ総計："))
        QVERIFY2(metrics.inFontUcs4(c.unicode()), qPrintable(QFontInfo(font).family() + ": " + c));
    }
  }

  void every_caption_fits() {
    TForm1 form;
    for (QLabel* label : {form.Label1, form.Label2})
      QVERIFY2(label->fontMetrics().boundingRect(label->text()).width() <= label->width(),
               qPrintable(label->objectName()));
    // The 8 pixels are room for the button's frame: a button 75 wide leaves 67 for its caption,
    // one 59 wide leaves 51.
    for (QPushButton* button :
         {form.execute_button, form.cancel_button, form.file_1_ref, form.file_2_ref})
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
               qPrintable(button->objectName()));
    for (QLineEdit* box : {form.file1, form.file2})
      QVERIFY2(box->fontMetrics().height() <= box->contentsRect().height(),
               qPrintable(box->objectName()));
  }

  // Equal widths for whole lines mean that the last digits share a column, whatever the number's
  // length. Padding has to count a full-width character as two: two spaces and the seven
  // characters of 比較サンプル： take 16 columns and leave 11 for the number, while 相違個所： takes 12 with
  // its indent and leaves 15, 27 in all for both.
  void summary_numbers_end_in_one_column() {
    TForm1 form;
    const QFontMetrics metrics(form.log_view->font());
    const int compared = metrics.horizontalAdvance(qt(log_text::compared_samples(176357)));
    QCOMPARE(metrics.horizontalAdvance(qt(log_text::places_of_difference(12))), compared);
    QCOMPARE(metrics.horizontalAdvance(qt(log_text::total_dropped(195))), compared);
  }
};

// The class is declared in a .cpp file, so its moc output has to be included below; without it the
// Q_OBJECT members have no definition and the program does not link.
QTEST_MAIN(WindowControlsTest)
#include "window_controls_test.moc"
