// The one file-open dialog behind both browse buttons: what it offers, what
// a choice or a cancel does to the name boxes, and the last choice that it
// opens on, whichever button made it.

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/Unit1.h"
#include "tests/app/when_modal.h"
#include "tests/app/window_pair.h"

using namespace wavtwin;

namespace {

// What a user sees of the dialog and does with it: the folder, the typed
// name, and then either a choice of a typed name or a cancel.
struct DialogVisit {
  QString folder;
  QString name;
  QStringList filters;
  bool taken = false;
};

QLineEdit* name_box(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

// Types a name into the dialog and presses Enter, as a user would. True when
// the dialog took it and closed; otherwise the dialog's own refusal is
// closed, noted in `refusals`, and the dialog cancelled.
bool type_and_enter(QFileDialog* dialog, const QString& folder, const QString& name,
                    QStringList* refusals = nullptr) {
  dialog->setDirectory(folder);
  dialog->activateWindow();
  if (!QTest::qWaitForWindowActive(dialog)) qWarning("the dialog did not become active");
  QLineEdit* box = name_box(dialog);
  box->setFocus();
  box->clear();
  QTest::keyClicks(box, name);
  WhenModal refusal([&](QWidget* w) {
    if (auto* message = qobject_cast<QMessageBox*>(w)) {
      if (refusals != nullptr) *refusals << message->text();
      message->accept();
    }
  });
  QTest::keyClick(box, Qt::Key_Return);
  if (!dialog->isVisible()) return true;
  dialog->reject();
  return false;
}

// Presses a browse button; in the dialog, notes what it shows, then types
// `typed` in `folder` and presses Enter, or cancels when `typed` is empty.
DialogVisit browse(QPushButton* button, const QString& folder = {}, const QString& typed = {},
                   QStringList* refusals = nullptr) {
  DialogVisit visit;
  WhenModal watch([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (dialog == nullptr) return;  // the dialog's own refusal, handled below
    visit.folder = dialog->directory().absolutePath();
    visit.name = name_box(dialog)->text();
    visit.filters = dialog->nameFilters();
    if (typed.isEmpty()) {
      dialog->reject();
      return;
    }
    visit.taken = type_and_enter(dialog, folder, typed, refusals);
  });
  button->click();
  if (watch.seen < 1) qWarning("the dialog did not come up");
  return visit;
}

}  // namespace

class OpenDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void cancel_changes_nothing() {
    TForm1 form;
    form.file1->setText("keep me.wav");
    const DialogVisit visit = browse(form.file_1_ref);
    QCOMPARE(visit.filters, QStringList{"WAV ファイル(*.WAV)"});
    QCOMPARE(visit.name, QString());
    QCOMPARE(form.file1->text(), QString("keep me.wav"));
    QCOMPARE(form.file2->text(), QString());
  }

  void choice_replaces_whole_text_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("file 1") << "file_1_ref"
                            << "a.wav"
                            << "a.wav";
    QTest::newRow("file 2") << "file_2_ref"
                            << "a.wav"
                            << "a.wav";
    QTest::newRow("upper-case name") << "file_1_ref"
                                     << "LOUD.WAV"
                                     << "LOUD.WAV";
    QTest::newRow("no suffix typed") << "file_2_ref"
                                     << "a"
                                     << "a.wav";
  }
  void choice_replaces_whole_text() {
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    TempDir dir;
    dir.write("a.wav", Bytes{1});
    dir.write("LOUD.WAV", Bytes{1});
    const QString folder = qt(dir.path().string());
    TForm1 form;
    form.file1->setText("old text");
    form.file2->setText("old text");
    QLineEdit* box = button == "file_1_ref" ? form.file1 : form.file2;
    QLineEdit* other = box == form.file1 ? form.file2 : form.file1;

    QVERIFY(browse(form.findChild<QPushButton*>(button), folder, typed).taken);
    QCOMPARE(box->text(), folder + "/" + chosen);
    QCOMPARE(other->text(), QString("old text"));
  }

  void last_choice_is_shared_by_both_buttons() {
    TempDir dir;
    dir.write("a.wav", Bytes{1});
    dir.write("b.wav", Bytes{1});
    const QString folder = qt(dir.path().string());
    TForm1 form;

    QCOMPARE(browse(form.file_1_ref, folder, "a.wav").name, QString());
    const DialogVisit second = browse(form.file_2_ref);
    QCOMPARE(second.folder, folder);
    QCOMPARE(second.name, QString("a.wav"));
    QCOMPARE(form.file2->text(), QString());  // that visit was cancelled

    browse(form.file_2_ref, folder, "b.wav");
    QCOMPARE(browse(form.file_1_ref).name, QString("b.wav"));
    QCOMPARE(form.file1->text(), folder + "/a.wav");
    QCOMPARE(form.file2->text(), folder + "/b.wav");
  }

  void missing_file_is_refused_in_the_dialog() {
    TempDir dir;
    dir.write("present.wav", Bytes{1});
    const QString folder = qt(dir.path().string());
    TForm1 form;
    form.file1->setText("before");
    QStringList refusals;
    QVERIFY(!browse(form.file_1_ref, folder, "nothing.wav", &refusals).taken);
    QVERIFY(!browse(form.file_1_ref, folder, "no folder/present.wav", &refusals).taken);
    QCOMPARE(refusals.size(), 2);
    QVERIFY2(refusals[0].contains("nothing.wav"), qPrintable(refusals[0]));
    QCOMPARE(form.file1->text(), QString("before"));
  }

  void pattern_matches_any_case() {
    TempDir dir;
    for (const char* name : {"a.wav", "B.WAV", "c.Wav", "d.txt", "e.wave"})
      dir.write(name, Bytes{1});
    const QString folder = qt(dir.path().string());
    TForm1 form;
    QStringList listed;
    WhenModal watch([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog != nullptr);
      dialog->setDirectory(folder);
      auto* view = dialog->findChild<QAbstractItemView*>("listView");
      QVERIFY(view != nullptr);
      // The folder is read in the background; wait until it is listed.
      const auto names = [view] {
        QStringList out;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
          out << view->model()->index(row, 0, view->rootIndex()).data().toString();
        out.sort();
        return out;
      };
      QTRY_COMPARE_WITH_TIMEOUT(names().size(), 3, 10000);
      listed = names();
      dialog->reject();
    });
    form.file_1_ref->click();
    QCOMPARE(listed, QStringList({"B.WAV", "a.wav", "c.Wav"}));
  }
};

QTEST_MAIN(OpenDialogTest)
#include "open_dialog_test.moc"
