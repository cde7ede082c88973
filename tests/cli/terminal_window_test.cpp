// Where and when the log and the boxes reach a terminal's reader.

#include "cli/terminal_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

using namespace wavtwin;

namespace {

// Everything that can be read from `fd` now, without waiting.
std::string available(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::string text;
  char piece[256];
  ssize_t n = 0;
  while ((n = read(fd, piece, sizeof piece)) > 0) text.append(piece, static_cast<std::size_t>(n));
  fcntl(fd, F_SETFL, flags);
  return text;
}

struct Pipe {
  int read_end = -1;
  std::FILE* write_end = nullptr;
  Pipe() {
    int fds[2];
    if (pipe(fds) != 0) return;
    read_end = fds[0];
    write_end = fdopen(fds[1], "w");
  }
  ~Pipe() {
    if (write_end != nullptr) std::fclose(write_end);
    if (read_end >= 0) close(read_end);
  }
};

// The lines written before an event point are there for the reader at that
// point, as a window repaints there: a long search after a mismatch line
// does not hold the line back.
TEST(TerminalWindow, LinesReachTheReaderAtEachEventPoint) {
  Pipe out;
  ASSERT_NE(out.write_end, nullptr);
  Output log(out.write_end, OnWriteFailure::end_program);
  Output boxes(stderr, OnWriteFailure::end_program);
  TerminalWindow terminal(&log, boxes);
  terminal.add_line("ファイル１を読みこんでいます");
  terminal.process_messages();
  EXPECT_EQ(available(out.read_end), "ファイル１を読みこんでいます\n");
  terminal.add_line("one");
  terminal.add_line("");
  terminal.flush();
  EXPECT_EQ(available(out.read_end), "one\n\n");
}

// With both streams on one terminal (2>&1), a box stands after the lines
// that the run wrote before it.
TEST(TerminalWindow, ABoxFollowsTheLinesBeforeIt) {
  Pipe shared;
  ASSERT_NE(shared.write_end, nullptr);
  std::FILE* err = fdopen(dup(fileno(shared.write_end)), "w");
  ASSERT_NE(err, nullptr);
  {
    Output log(shared.write_end, OnWriteFailure::end_program);
    Output boxes(err, OnWriteFailure::end_program);
    TerminalWindow terminal(&log, boxes);
    terminal.add_line("ファイル１を読みこんでいます");
    terminal.add_line("ファイル１は 10 サンプルあります");
    terminal.message_box("b.wav を読みこめませんでした", "失敗", BoxIcon::error);
  }
  std::fclose(err);
  EXPECT_EQ(available(shared.read_end),
            "ファイル１を読みこんでいます\nファイル１は 10 サンプルあります\n"
            "b.wav を読みこめませんでした\n");
}

}  // namespace
