// The window's comparison runs: what reaches the log, the error boxes, runs
// started from inside a run, and exit requested while one is under way.

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "app/Unit1.h"
#include "log/log_text.h"
#include "tests/app/event_points.h"
#include "tests/app/when_modal.h"
#include "tests/app/window_pair.h"

using namespace wavtwin;

namespace {

// The box's text as its label presents it, to the eye and to a screen
// reader alike: markup in the text is gone when the label renders it.
QString shown_text(const QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr) return QStringLiteral("(no label)");
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
  return reader != nullptr ? reader->text(QAccessible::Name) : QStringLiteral("(no reader)");
}

// A window as start-up leaves it, on screen, with the pair in its boxes.
std::unique_ptr<TForm1> shown_form(const WindowPair& pair) {
  auto form = std::make_unique<TForm1>();
  form->file1->setText(qt(pair.original));
  form->file2->setText(qt(pair.copy));
  form->show();
  return form;
}

// The outer run's lines with a whole run's lines after its `n`th event point,
// as the engine's transcript places them.
QStringList with_run_inserted_at(const RecordingWindow& reference, int n) {
  QStringList out;
  const QStringList inner = to_qt(reference.lines);
  int points = 0;
  for (const std::string& entry : reference.transcript) {
    if (entry != RecordingWindow::event_marker) {
      out << qt(entry);
    } else if (++points == n) {
      out << inner;
    }
  }
  return out;
}

// Runs the application's event loop with `start` as its first event until the
// application quits, as start-up does; 99 when it has not quit after a while.
int event_loop_from(const std::function<void()>& start) {
  QTimer::singleShot(0, qApp, start);
  QTimer give_up;
  give_up.setSingleShot(true);
  QObject::connect(&give_up, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
  give_up.start(20000);
  return QCoreApplication::exec();
}

}  // namespace

class WindowRunTest : public QObject {
  Q_OBJECT

 private slots:
  void run_fills_log_and_second_run_follows() {
    WindowPair pair;
    auto form = shown_form(pair);
    QVERIFY(log_lines(*form->log_view).isEmpty());

    form->execute_button->click();
    QCOMPARE(log_lines(*form->log_view), pair.reference_lines());

    form->execute_button->click();
    QCOMPARE(log_lines(*form->log_view), pair.reference_lines() + pair.reference_lines());
  }

  // A copy cut short agrees on every frame it holds; the window's log must
  // still say how much of the original was never compared, before the
  // summary.
  void frames_left_uncompared_are_shown() {
    TempDir dir;
    const Bytes sound = noise(500, 4, 3);
    WavFixture wav;
    wav.samples = sound;
    const std::string original = dir.write("original.wav", wav);
    wav.samples = slice(sound, 0, 320 * 4);
    const std::string cut = dir.write("cut.wav", wav);
    TForm1 form;
    form.file1->setText(qt(original));
    form.file2->setText(qt(cut));
    form.show();
    form.execute_button->click();
    const QStringList expected_tail{
        QStringLiteral("ファイル２の無音部分は 0 サンプルです"),
        QString(),
        QStringLiteral("ファイル１の残り 180 サンプルは比較していません"),
        QString(),
        QString(),
        QStringLiteral("比較終了"),
        QStringLiteral("  比較サンプル：        320"),
        QStringLiteral("  相違個所：              0"),
        QStringLiteral("  ドロップ総計：          0"),
        QString()};
    const QStringList lines = log_lines(*form.log_view);
    QVERIFY(lines.size() >= expected_tail.size());
    QCOMPARE(lines.mid(lines.size() - expected_tail.size()), expected_tail);
  }

  void enter_in_name_box_compares_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::newRow("file1 Return") << "file1" << int(Qt::Key_Return);
    QTest::newRow("file2 Return") << "file2" << int(Qt::Key_Return);
    QTest::newRow("file1 keypad Enter") << "file1" << int(Qt::Key_Enter);
  }
  void enter_in_name_box_compares() {
    QFETCH(QString, box);
    QFETCH(int, key);
    WindowPair pair;
    auto form = shown_form(pair);
    QTest::keyClick(form->findChild<QWidget*>(box), Qt::Key(key));
    QCOMPARE(log_lines(*form->log_view), pair.reference_lines());
    QVERIFY(form->isVisible());
  }

  void escape_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("exits");
    for (const char* name :
         {"file1", "file2", "execute_button", "cancel_button", "file_1_ref", "file_2_ref"})
      QTest::newRow(name) << name << true;
    QTest::newRow("log_view keeps it") << "log_view" << false;
  }
  void escape() {
    QFETCH(QString, control);
    QFETCH(bool, exits);
    WindowPair pair;
    auto form = shown_form(pair);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto* widget = form->findChild<QWidget*>(control);
    widget->setFocus();
    QCOMPARE(QApplication::focusWidget(), widget);
    QTest::keyClick(widget, Qt::Key_Escape);
    QCOMPARE(form->isVisible(), !exits);
    QVERIFY(log_lines(*form->log_view).isEmpty());
  }

  void error_box_data() {
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<QString>("text");
    const WindowPair pair;  // only for its folder's names; the files go with it
    const QString missing = qt((pair.dir.path() / "missing.wav").string());
    const QString no_file = qt(log_text::no_file_given());
    QTest::newRow("file1 empty") << ""
                                 << "b.wav" << no_file;
    QTest::newRow("file1 missing") << missing << "" << missing + " を開けませんでした";
    // A name that reads as markup is still shown letter for letter.
    const QString markup = qt((pair.dir.path() / "<b>x</b>.wav").string());
    QTest::newRow("file1 named like markup") << markup << "" << markup + " を開けませんでした";
  }
  void error_box() {
    QFETCH(QString, name1);
    QFETCH(QString, name2);
    QFETCH(QString, text);
    check_one_box(name1, name2, text);
  }

  void error_box_for_second_file_and_format() {
    WindowPair pair;
    WavFixture mono;
    mono.channels = 1;
    mono.samples = noise(100, 2);
    const QString mono_name = qt(pair.dir.write("mono.wav", mono));
    const QString good = qt(pair.original);
    const QString missing = qt((pair.dir.path() / "nothing here.wav").string());

    check_one_box(good, "", qt(log_text::no_file_given()));
    check_one_box(good, missing, missing + " を開けませんでした");
    check_one_box(good, mono_name, "オーディオ形式が不正です");
  }

  void nested_run_at_each_event_point_data() {
    QTest::addColumn<int>("point");
    const WindowPair pair;
    for (int n = 1; n <= pair.reference.event_points; ++n)
      QTest::newRow(qPrintable(QString("event point %1").arg(n))) << n;
  }
  void nested_run_at_each_event_point() {
    QFETCH(int, point);
    WindowPair pair;
    auto form = shown_form(pair);
    EventPoints points;
    points.at(point, [&] { form->execute_button->click(); });
    points.start();
    form->execute_button->click();

    QCOMPARE(log_lines(*form->log_view), with_run_inserted_at(pair.reference, point));
    // Every point of both runs was a chance for the window, and no other.
    QCOMPARE(points.reached(), 2 * pair.reference.event_points);
  }

  void exit_during_run_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("exit button") << "exit button";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close box";
  }
  void exit_during_run() {
    QFETCH(QString, how);
    WindowPair pair;
    auto form = shown_form(pair);
    const int points_per_run = pair.reference.event_points;
    QList<bool> still_up;
    EventPoints points;
    points.at(1, [&] {
      if (how == "exit button") {
        form->cancel_button->click();
      } else if (how == "Esc") {
        QTest::keyClick(form->file2, Qt::Key_Escape);
      } else {
        // What the window system sends for the close box.
        QCloseEvent close;
        QCoreApplication::sendEvent(form->windowHandle(), &close);
      }
    });
    for (int n = 2; n <= points_per_run; ++n) points.at(n, [&] { still_up << form->isVisible(); });
    const int status = event_loop_from([&] {
      points.start();
      form->execute_button->click();
    });

    QCOMPARE(status, 0);
    QCOMPARE(log_lines(*form->log_view), pair.reference_lines());
    QCOMPARE(still_up, QList<bool>(points_per_run - 1, true));
    QVERIFY(!form->isVisible());
  }

  void exit_in_nested_run_waits_for_outermost() {
    WindowPair pair;
    auto form = shown_form(pair);
    const int points_per_run = pair.reference.event_points;
    bool up_after_nested = false;
    EventPoints points;
    // Point 1 is the outer run's first; the nested run's points follow it.
    points.at(1, [&] { form->execute_button->click(); });
    points.at(2, [&] { form->cancel_button->click(); });
    points.at(points_per_run + 2, [&] { up_after_nested = form->isVisible(); });
    const int status = event_loop_from([&] {
      points.start();
      form->execute_button->click();
    });

    QCOMPARE(status, 0);
    QCOMPARE(log_lines(*form->log_view), with_run_inserted_at(pair.reference, 1));
    QVERIFY(up_after_nested);
    QVERIFY(!form->isVisible());
  }

 private:
  // One run with these names shows exactly one box, modal, captioned 失敗
  // with the error icon and an OK button, its text shown as plain text,
  // writes nothing and leaves the window up.
  void check_one_box(const QString& name1, const QString& name2, const QString& text) {
    auto form = std::make_unique<TForm1>();
    form->file1->setText(name1);
    form->file2->setText(name2);
    form->show();
    QStringList texts;
    QStringList captions;
    QList<int> icons;
    QList<Qt::TextFormat> formats;
    QStringList shown;
    bool modal = false;
    WhenModal watch([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box != nullptr);
      texts << box->text();
      captions << box->windowTitle();
      icons << box->icon();
      formats << box->textFormat();
      shown << shown_text(*box);
      modal = box->isModal() && box->standardButtons() == QMessageBox::Ok;
      box->button(QMessageBox::Ok)->click();
    });
    form->execute_button->click();

    QCOMPARE(texts, QStringList{text});
    QCOMPARE(shown, QStringList{text});
    QCOMPARE(formats, QList<Qt::TextFormat>{Qt::PlainText});
    QCOMPARE(captions, QStringList{"失敗"});
    QCOMPARE(icons, QList<int>{QMessageBox::Critical});
    QVERIFY(modal);
    QVERIFY(log_lines(*form->log_view).isEmpty());
    QVERIFY(form->isVisible());
  }
};

QTEST_MAIN(WindowRunTest)
#include "window_run_test.moc"
