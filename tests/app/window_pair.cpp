/*
 * Builds the two WAV files and runs the engine on them once, in the constructor, so the expected
 * log is ready before a test opens a window; the helpers carry text between UTF-8 and Qt strings.
 */
#include "tests/app/window_pair.h"

#include <QPlainTextEdit>

#include "log/log_printer.h"

using namespace wavtwin;

WindowPair::WindowPair() {
  constexpr std::size_t frame = 4;
  const Bytes sound = noise(3000, frame, 7);
  const Bytes silence(40 * frame, 0);
  const Bytes dropped =
      cat({slice(sound, 0, 1000 * frame), slice(sound, 1050 * frame, 3000 * frame)});
  // Fifty frames are already gone, so the damage at frame 2000 here falls on frame 2050 of
  // `sound`.
  const Bytes damaged = corrupt(dropped, 2000 * frame, 2004 * frame);
  WavFixture wav;
  wav.samples = cat({silence, sound});
  original = dir.write("original.wav", wav);
  wav.samples = damaged;
  copy = dir.write("copy.wav", wav);
  run_logged(original, copy, reference);
}

QStringList WindowPair::reference_lines() const { return to_qt(reference.lines); }

QStringList to_qt(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) out << qt(line);
  return out;
}

QString qt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8(const QString& text) { return text.toStdString(); }

QStringList log_lines(const QPlainTextEdit& log) {
  // Splitting an empty text would give one empty line instead of none.
  if (log.document()->isEmpty()) return {};
  return log.toPlainText().split(QLatin1Char('\n'));
}
