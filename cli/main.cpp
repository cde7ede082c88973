// wavtwin-cli FILE1 FILE2: one comparison run, its log on standard output,
// or with --json / --html a report of it as well; with --recursive, every
// pair of recordings in two folder trees.

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/any_format_hint.h"
#include "cli/command_line.h"
#include "cli/comparison_for.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/progress_line.h"
#include "cli/recursive/folder_mode.h"
#include "cli/relation_hint.h"
#include "cli/report_mode.h"
#include "cli/run_setup.h"
#include "cli/verify/verify_mode.h"
#include "cli/version.h"
#include "platform/arguments.h"
#include "platform/terminal.h"
#include "report/json_report.h"

using namespace wavtwin;

namespace {

// The help text in parts, so that a build without --any-format leaves it
// out (every build has it now, on Linux and Windows alike).
const char* const usage_head =
    "Usage: wavtwin-cli [OPTION]... FILE1 FILE2\n"
    "  or:  wavtwin-cli --recursive [OPTION]... DIR1 DIR2\n"
    "Compare the sample data of two WAV files frame by frame and explain every\n"
    "difference: samples that one file dropped, a corrupted stretch, or both.\n"
    "\n"
    "The log (UTF-8) goes to standard output; a run that cannot start prints\n"
    "its reason on standard error.\n"
    "\n";

// Each line carries its own newline, because adjacent literals are joined with nothing between
// them; the last one must end the line for the next part.
const char* const usage_any_format =
    "  -a, --any-format   open both files with libsndfile and compare their decoded\n"
    "                     samples: WAV of the extensible form, Broadcast WAV with\n"
    "                     a chunk before the format chunk, RF64, Wave64, AIFF, CAF,\n"
    "                     FLAC and the other lossless formats it reads, in any\n"
    "                     mix; integers compared as 32-bit, floats as 32- or\n"
    "                     64-bit. The formats agree when the sample rates, the\n"
    "                     channel counts and the sample kinds (integer and bit\n"
    "                     depth, float, double) do. Lossy encodings (MP3, Vorbis,\n"
    "                     Opus, ...) are refused. Each file's own MD5 (a FLAC's\n"
    "                     STREAMINFO, a WAV's MD5 chunk) is checked against its\n"
    "                     samples in the same run; one that fails is said on\n"
    "                     standard error (with -r: 'checksum failed in 2') and\n"
    "                     makes the exit status at least 1\n";

// The {"error": TEXT} promised here is also what main writes when it refuses a command line that
// has --json set.
const char* const usage_options =
    "      --json         write one JSON document to standard output instead of\n"
    "                     the log: both files, every difference and the summary,\n"
    "                     or {\"error\": TEXT} when the comparison cannot run\n"
    "      --html REPORT  also write a self-contained HTML report to REPORT: the\n"
    "                     summary, and a picture of both waveforms around each of\n"
    "                     the first 100 differences beside its log lines\n";

// Ends with "sorted:" and no sample lines; those open usage_tail, so the two parts must stay next
// to each other in usage_text().
const char* const usage_recursive_any_format =
    "  -r, --recursive    compare every file whose name ends in .wav (in any case;\n"
    "                     with -a also .wave .bwf .rf64 .w64 .aif .aiff .aifc .caf\n"
    "                     .flac .au .snd) under DIR1 with the file of the same\n"
    "                     relative path under DIR2 (with -a, else the one whose\n"
    "                     path differs only in that extension), several pairs at\n"
    "                     once; one line per path, sorted:\n";

// Continues the --recursive entry before it turns to further options, hence the deep indent of its
// first lines. The statuses 0, 1 and 2 at its end are the values of exit_same, exit_different and
// exit_trouble, and must change with them.
const char* const usage_tail =
    "                       same      PATH\n"
    "                       differ    PATH  differences N, dropped N, not compared N\n"
    "                       trouble   PATH  WHY\n"
    "                       only in 1 PATH   (or: only in 2 PATH)\n"
    "                       skipped   PATH  in 1: WHY\n"
    "                     then a 'total' line; control characters and bytes that\n"
    "                     are not UTF-8 in a PATH are shown as \\n, \\t, \\xNN\n"
    "  -j, --jobs=N       with -r: compare N pairs at once (default: one for each\n"
    "                     processor)\n"
    "      --verbose      with -r: each differing pair's log, indented, below its line\n"
    "      --no-progress  no progress line on standard error (a terminal shows one\n"
    "                     while a run lasts more than a second, and with -r)\n"
    "      --help         display this help and exit\n"
    "      --version      output version information and exit\n"
    "\n"
    "An empty FILE is reported as no file given.\n"
    "Exit status is 0 if the files agree (no place of difference, no dropped\n"
    "sample, and every frame of both files compared), 1 if they differ or frames\n"
    "of one file were left uncompared (a shorter copy), 2 if trouble.\n"
    "With -r: 0 if every pair agrees and no file is on one side only, 1 if a pair\n"
    "differs or a file is on one side only or skipped, 2 if a pair or the walk had\n"
    "trouble or the run was interrupted.\n";

// The opening newline gives the blank line that parts this section from the exit statuses above.
// It is the last part, so its final newline is the one main cuts off.
const char* const usage_verify =
    "\n"
    "Files checked on their own (every format -a reads; not in every build):\n"
    "  wavtwin-cli --verify [OPTION]... PATH...\n"
    "  wavtwin-cli --fingerprint [OPTION]... PATH...\n"
    "  wavtwin-cli --verify --against LIST.ffp [OPTION]... DIR\n"
    "      --verify       read every file named and every recording under every\n"
    "                     folder named (as -r -a walks them) to its end: a FLAC's\n"
    "                     every frame decoded, its STREAMINFO MD5 and length held,\n"
    "                     a WAV's data chunk against the file's length and its MD5\n"
    "                     chunk; one line per file, in the layout of -r:\n"
    "                       ok          PATH  FORMAT, MD5 holds\n"
    "                       no checksum PATH  FORMAT, no MD5 stored (or: read whole)\n"
    "                       damaged     PATH  FORMAT, WHAT at sample N (h:mm:ss.mmm)\n"
    "                       unreadable  PATH  WHY\n"
    "                     then a 'total' line with the counts and the hours read;\n"
    "                     -j, --json, --html and --no-progress as with -r\n"
    "      --against LIST with --verify: hold the files under DIR against a list\n"
    "                     of 'path:md5' lines (paths relative to DIR; blank lines\n"
    "                     and lines starting with ';' ignored): each one 'ok',\n"
    "                     'differs' or 'missing', a file not listed 'not in the\n"
    "                     list'; a line that cannot be read is said with its number\n"
    "      --fingerprint  print 'path:md5' for every file, the MD5 of its decoded\n"
    "                     samples in FLAC's layout (the value flac stores), paths\n"
    "                     relative to the folder given, '/' between their parts;\n"
    "                     a FLAC whose stored MD5 differs is said on standard error\n"
    "With --verify and --fingerprint: exit status 0 if no file is damaged or\n"
    "unreadable, 1 if one is damaged, differs, is missing, not in the list or\n"
    "skipped, 2 if a file cannot be read, the walk or the list had trouble, or\n"
    "the run was interrupted.\n";

std::string usage_text() {
  // The first operand must be a std::string: the parts are plain pointers, which cannot be added
  // to each other, and from there each + appends to a string.
  return std::string(usage_head) + usage_any_format + usage_options + usage_recursive_any_format +
         usage_tail + usage_verify;
}

}  // namespace

// Settles the actions that need no files first, then hands over to the first mode that fits, and
// only then does a plain comparison of two files itself. Each path returns its own exit status,
// except when a write to `out` or `err` fails, which ends the program from inside Output.
int main(int argc, char** argv) {
  // Comes before the first Output and the first fprintf, so that nothing is written to a stream
  // that is not yet prepared.
  prepare_standard_streams();

  const CommandLine cl = parse_command_line(program_arguments(argc, argv));
  // With end_program a failed write never comes back here, so the code below has no write errors
  // to look for. The modes that receive only `cl` are not given this Output.
  Output out(stdout, OnWriteFailure::end_program);
  switch (cl.action) {
    case CommandLine::Action::help: {
      const std::string text = usage_text();
      // write_line adds a newline and the text already ends in one, so the last character is left
      // off: "a\n" of size 2 is passed as "a". The view points into `text`, which must therefore
      // stay a named variable, and the text must not be empty, or size() - 1 would wrap round.
      out.write_line(std::string_view(text).substr(0, text.size() - 1));
      return exit_same;
    }
    case CommandLine::Action::version: out.write_line(version_text()); return exit_same;
    case CommandLine::Action::usage_error:
      // The reason goes to standard error with or without --json, so standard output holds either
      // nothing or the JSON document.
      std::fprintf(stderr, "wavtwin-cli: %s\nTry 'wavtwin-cli --help' for more information.\n",
                   cl.error.c_str());
      // A program that reads the JSON still gets a document to parse, with the same reason in it,
      // although no comparison was started.
      if (cl.json) out.write_line(json_error(cl.error));
      return exit_trouble;
    // The only action that leaves the switch; all the others have returned by now.
    case CommandLine::Action::compare: break;
  }

  // The order of these three tests matters. --verify and --recursive can come with --json or
  // --html too, so testing for reports first would send folders or lists of paths into the run for
  // a single pair.
  if (cl.verify || cl.fingerprint) return run_verify(cl);
  if (cl.recursive) return run_folders(cl);
  if (cl.json || cl.html_report) return run_with_reports(cl);

  // Boxes get the same treatment as the log: if standard error cannot be written, the program ends
  // with status 2.
  Output err(stderr, OnWriteFailure::end_program);
  // Its clock starts at construction, so the second before the first drawing counts from here. It
  // is built even with --no-progress, and then just not handed to the run.
  ProgressLine line(stdout, stderr);
  RunSetup setup;
  setup.any_format = cl.any_format;
  // The setup keeps pointers to locals of main. `out`, `err` and `line` are declared before `run`,
  // so they are destroyed after it and the pointers hold for its whole life.
  setup.log = &out;
  setup.boxes = &err;
  setup.progress = cl.progress ? &line : nullptr;
  // The setup is moved away here; fill in every field before this line and do not read it
  // afterwards.
  CliRun run(std::move(setup), cl.file1, cl.file2);
  const RunResult result = run.run();
  // Asked for after run(), since a refusal is known only then, and skipped when --any-format was
  // already given.
  if (!cl.any_format) tell_any_format_hint(run.refusal(), cl);
  tell_relation_hint(run.relation());
  // The write error is left at its default 0: both Outputs end the program on a failed write, so
  // reaching this line means none was noticed. A run without a summary gives 2 here.
  return exit_status_of(result);
}
