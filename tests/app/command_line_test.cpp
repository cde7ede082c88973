// The window's command line: the first two arguments that Qt leaves go to
// the name boxes, the rest is ignored, and nothing is compared by itself.
// Each case starts the window afresh in its own process.

#include <QProcess>
#include <QTest>

#ifndef WINDOW_ARGS_PROBE
#error "WINDOW_ARGS_PROBE names the probe program"
#endif

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void arguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file1");
    QTest::addColumn<QString>("file2");
    QTest::newRow("none") << QStringList{} << ""
                          << "";
    QTest::newRow("one") << QStringList{"a.wav"} << "a.wav"
                         << "";
    QTest::newRow("two") << QStringList{"a.wav", "b.wav"} << "a.wav"
                         << "b.wav";
    QTest::newRow("three") << QStringList{"a.wav", "b.wav", "c.wav"} << "a.wav"
                           << "b.wav";
    QTest::newRow("four") << QStringList{"a", "b", "c", "d"} << "a"
                          << "b";
    QTest::newRow("spaces kept") << QStringList{" my take 1.wav", "b c.wav "} << " my take 1.wav"
                                 << "b c.wav ";
    QTest::newRow("Japanese names") << QStringList{"録音１.wav", "録音２.WAV"} << "録音１.wav"
                                    << "録音２.WAV";
    QTest::newRow("missing files stand as given")
        << QStringList{"/no/such/dir/x.wav", ""} << "/no/such/dir/x.wav"
        << "";
    QTest::newRow("Qt's own options taken first")
        << QStringList{"-style", "fusion", "a.wav", "b.wav"} << "a.wav"
        << "b.wav";
  }
  void arguments() {
    QFETCH(QStringList, args);
    QFETCH(QString, file1);
    QFETCH(QString, file2);
    check(WINDOW_ARGS_PROBE, args, file1, file2);
  }

  // What a user types at a shell: the quotes keep the blanks and go.
  void quoted_name_through_a_shell() {
    check("/bin/sh",
          {"-c", QString("'%1' \"my recording.wav\" 'copy of it.wav'").arg(WINDOW_ARGS_PROBE)},
          "my recording.wav", "copy of it.wav");
  }

 private:
  void check(const QString& program, const QStringList& args, const QString& file1,
             const QString& file2) {
    QProcess probe;
    probe.start(program, args);
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    const QStringList out = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
    QCOMPARE(out.size(), 4);
    QCOMPARE(out[0], file1);
    QCOMPARE(out[1], file2);
    QCOMPARE(out[2], QString("0"));  // no comparison started by itself
  }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
