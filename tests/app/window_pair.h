// A pair of WAV files that a run compares with two differences (a drop and
// a corrupted stretch), and what the engine logs for it, as the reference
// that the window must show.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "tests/support/recording_window.h"
#include "tests/support/wav_fixture.h"

struct WindowPair {
  TempDir dir;
  std::string original;
  std::string copy;
  wavtwin::RecordingWindow reference;  // one run of the engine on the pair

  WindowPair();
  QStringList reference_lines() const;
};

QStringList to_qt(const std::vector<std::string>& lines);
QString qt(const std::string& text);
std::string utf8(const QString& text);
// The log view's lines, one entry a line.
class QPlainTextEdit;
QStringList log_lines(const QPlainTextEdit& log);
