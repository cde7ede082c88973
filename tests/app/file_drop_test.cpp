// Dropping a file from a file manager onto a name box puts the file's local
// path there in place of the box's text; other drops are the box's own.

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/Unit1.h"

namespace {

// A drop as a file manager offers it: the address list and, beside it, the
// addresses as text.
QMimeData* file_manager_drop(const QList<QUrl>& urls) {
  auto* mime = new QMimeData;
  mime->setUrls(urls);
  QStringList text;
  for (const QUrl& url : urls) text << url.toString();
  mime->setText(text.join('\n'));
  return mime;
}

// Drags `mime` onto `box` and drops it there; false when the box refused it
// on entry.
bool drag_and_drop(QLineEdit* box, QMimeData* mime) {
  const QPoint at = box->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(box, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(box, &drop);
  return drop.isAccepted();
}

}  // namespace

class FileDropTest : public QObject {
  Q_OBJECT

 private slots:
  void local_file_replaces_text_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("path");
    QTest::newRow("file1") << "file1"
                           << "/music/take 1.wav";
    QTest::newRow("file2") << "file2"
                           << "/music/take 2.WAV";
    QTest::newRow("Japanese name") << "file1"
                                   << "/録音/テイク１.wav";
    QTest::newRow("percent sign") << "file2"
                                  << "/tmp/100%.wav";
  }
  void local_file_replaces_text() {
    QFETCH(QString, box);
    QFETCH(QString, path);
    TForm1 form;
    auto* edit = form.findChild<QLineEdit*>(box);
    edit->setText("typed before");
    std::unique_ptr<QMimeData> mime(file_manager_drop({QUrl::fromLocalFile(path)}));
    QVERIFY(drag_and_drop(edit, mime.get()));
    QCOMPARE(edit->text(), path);
  }

  void first_of_several_files() {
    TForm1 form;
    std::unique_ptr<QMimeData> mime(file_manager_drop(
        {QUrl::fromLocalFile("/a/first.wav"), QUrl::fromLocalFile("/a/second.wav")}));
    QVERIFY(drag_and_drop(form.file2, mime.get()));
    QCOMPARE(form.file2->text(), QString("/a/first.wav"));
    QCOMPARE(form.file1->text(), QString());
  }

  void remote_address_is_not_a_path() {
    TForm1 form;
    form.file1->setText("kept");
    std::unique_ptr<QMimeData> mime(file_manager_drop({QUrl("https://example.org/a.wav")}));
    mime->setText(QString());
    drag_and_drop(form.file1, mime.get());
    QCOMPARE(form.file1->text(), QString("kept"));
  }
};

QTEST_MAIN(FileDropTest)
#include "file_drop_test.moc"
