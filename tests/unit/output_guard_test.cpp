/*
 * Tests the checks made before any output is written. refuse_overwriting compares each output with
 * the inputs and with the outputs listed before it, by the file the path reaches rather than by
 * its spelling. refuse_leaving checks outputs whose names the build picks against the project
 * directory. A refusal's message names the output's role, what it would hit, and the output path
 * as given.
 */
#include "cli/output_guard.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/directory.hpp"
#include "test_support.hpp"

namespace scrivlet::cli {
namespace {

using OutputGuard = testing::ScratchDirTest;

// Folds the result into one string, empty when nothing clashes and the refusal message otherwise,
// so each case compares one value.
std::string refusal(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  const Status st = refuse_overwriting(inputs, outputs);
  return st.ok() ? "" : st.error().message();
}

TEST_F(OutputGuard, OutputsThatNameAnInputOrAnEarlierOutputAreRefused) {
  testing::put("doc.svt", "T\n");
  testing::put("sidecar.yaml", "");
  testing::put("old.html", "");
  ASSERT_EQ(::mkdir("sub", 0777), 0);
  ASSERT_EQ(::link("doc.svt", "hard.svt"), 0);
  ASSERT_EQ(::symlink("doc.svt", "soft.html"), 0);
  ASSERT_EQ(::symlink("sub/new.json", "dangling.json"), 0);
  // The second field is the role named in the message.
  const std::vector<RunFile> inputs{{"doc.svt", "input file"}, {"sidecar.yaml", "SIDECAR file"}};
  // The base JSON always comes first, so a clash between the two outputs is reported against the
  // HTML file as the later one.
  const auto outputs = [](std::string base, std::string html) {
    return std::vector<RunFile>{{std::move(base), "BASE AST JSON"}, {std::move(html), "output HTML file"}};
  };
  const struct {
    std::vector<RunFile> outputs;
    std::string refusal;
  } cases[] = {
      {outputs("base.json", "page.html"), ""},
      {outputs("base.json", "old.html"), ""},
      {outputs("base.json", "doc.svt"), "output HTML file would overwrite the input file: doc.svt"},
      {outputs("./sub/../doc.svt", "page.html"), "BASE AST JSON would overwrite the input file: ./sub/../doc.svt"},
      {outputs("sidecar.yaml", "page.html"), "BASE AST JSON would overwrite the SIDECAR file: sidecar.yaml"},
      {outputs("base.json", "hard.svt"), "output HTML file would overwrite the input file: hard.svt"},
      {outputs("base.json", "soft.html"), "output HTML file would overwrite the input file: soft.html"},
      {outputs("page.html", "page.html"), "output HTML file would overwrite the BASE AST JSON: page.html"},
      {outputs("old.html", "./old.html"), "output HTML file would overwrite the BASE AST JSON: ./old.html"},
      {outputs("sub/new.json", "dangling.json"), "output HTML file would overwrite the BASE AST JSON: dangling.json"},
      {outputs("sub/new.json", "sub/../sub/new.json"),
       "output HTML file would overwrite the BASE AST JSON: sub/../sub/new.json"},
      // Devices and missing directories are left to the write.
      {outputs("/dev/null", "/dev/null"), ""},
      {outputs("missing/x.json", "missing/x.json"), ""},
  };
  // Both output paths are printed so a failing case can be told apart.
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(inputs, c.outputs), c.refusal) << c.outputs[0].path << " " << c.outputs[1].path;
  }
}

// The page's own files (images, style sheets, templates, settings) are found from the base
// directory's descriptor and may be missing: an output that would make one is refused as one
// that would overwrite it, so that the first build refuses as the next would.
TEST_F(OutputGuard, InputsThatMayBeMissingAreComparedByWhereTheyWouldLand) {
  // p is the base directory, and the may-be-missing inputs are relative to it, so the output
  // p/p.html lands on the input p.html.
  ASSERT_EQ(::mkdir("p", 0777), 0);
  testing::put("p/SIDECAR/css/blocks.css", "");
  // Passed with the inputs that may be missing; the input that passes neither field is one that
  // must exist.
  const int base = ::open("p", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(base, 0);
  // Only blocks.css exists, yet reset.css and p.html are refused too, as where they would land.
  // gone/logo.svg sits under a missing directory. p/required.svt is given from the working
  // directory and does not exist.
  const std::vector<RunFile> inputs{
      {"p.html", "figure image", base, true},
      {"SIDECAR/css/reset.css", "style sheet", base, true},
      {"SIDECAR/css/blocks.css", "style sheet", base, true},
      {"gone/logo.svg", "header logo", base, true},
      {"p/required.svt", "input file"},  // must exist: its read fails before anything is written
  };
  const struct {
    std::string output;
    std::string refusal;
  } cases[] = {
      {"p/p.html", "output HTML file would overwrite the figure image: p/p.html"},
      {"p/SIDECAR/../p.html", "output HTML file would overwrite the figure image: p/SIDECAR/../p.html"},
      {"p/SIDECAR/css/reset.css", "output HTML file would overwrite the style sheet: p/SIDECAR/css/reset.css"},
      {"p/SIDECAR/css/blocks.css", "output HTML file would overwrite the style sheet: p/SIDECAR/css/blocks.css"},
      {"p/other.html", ""},
      {"p/required.svt", ""},
      {"p/gone/logo.svg", ""},  // its directory is missing too: the write fails
  };
  // Each case checks one HTML output alone against all the inputs.
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(inputs, {{c.output, "output HTML file"}}), c.refusal) << c.output;
  }
  ::close(base);
}

// A pipe is no regular file, and a missing input not marked as maybe missing has no file to
// compare, so neither clashes even with the same path.
TEST_F(OutputGuard, InputsThatAreNoRegularFilesNeverClash) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // /dev/fd/N names the pipe's read end by its descriptor number.
  const std::string pipe_path = "/dev/fd/" + std::to_string(fds[0]);
  EXPECT_EQ(refusal({{pipe_path, "input file"}}, {{"out.json", "output file"}}), "");
  EXPECT_EQ(refusal({{"missing.svt", "input file"}}, {{"missing.svt", "output file"}}), "");
  ::close(fds[0]);
  ::close(fds[1]);
}

// Outputs whose names a project's build chooses itself: a link may be followed inside the
// project, never out of it, and no pipe or device is written to.
TEST_F(OutputGuard, OwnOutputsNeitherLeaveTheProjectNorMeetASpecialFile) {
  for (const char* directory : {"proj", "proj/sub", "proj2"}) ASSERT_EQ(::mkdir(directory, 0777), 0);
  testing::put("victim.txt", "kept");
  testing::put("proj/reg.html", "");
  ASSERT_EQ(::mkdir("proj/dir.html", 0777), 0);
  ASSERT_EQ(::mkfifo("proj/fifo.html", 0666), 0);
  // The project is taken as a canonical path, so outputs and link targets are compared in one
  // spelling.
  const std::string project = *canonical_path("proj");
  // Targets resolve from proj. in.html and abs.html stay inside, and new-in.html points to a
  // missing file inside. out.html and new-out.html leave, hop.html leaves only through a second
  // link, twin.html reaches the sibling proj2, and null.html reaches a device.
  const std::pair<const char*, std::string> links[] = {
      {"proj/in.html", "reg.html"},
      {"proj/new-in.html", "sub/none.html"},
      {"proj/abs.html", project + "/reg.html"},
      {"proj/out.html", "../victim.txt"},
      {"proj/new-out.html", "../none.txt"},
      {"proj/hop.html", "out.html"},
      {"proj/twin.html", "../proj2/x.html"},
      {"proj/to-fifo.html", "fifo.html"},
      {"proj/null.html", "/dev/null"},
      {"proj/self.html", "."},
      {"proj/sub.html", "sub"},
      {"proj/up.html", ".."},
  };
  for (const auto& [link, target] : links) ASSERT_EQ(::symlink(target.c_str(), link), 0) << link;
  const struct {
    const char* name;
    std::string refusal;
  } cases[] = {
      {"new.html", ""},
      {"reg.html", ""},
      {"in.html", ""},
      {"new-in.html", ""},
      {"abs.html", ""},
      {"dir.html", ""},                                    // left to the write, which fails
      {"self.html", "is a symbolic link to a directory"},  // the project directory itself
      {"sub.html", "is a symbolic link to a directory"},
      {"out.html", "is a symbolic link leading outside the project directory"},
      {"new-out.html", "is a symbolic link leading outside the project directory"},
      {"hop.html", "is a symbolic link leading outside the project directory"},
      {"twin.html", "is a symbolic link leading outside the project directory"},
      {"null.html", "is a symbolic link leading outside the project directory"},
      {"up.html", "is a symbolic link leading outside the project directory"},
      {"fifo.html", "is not a regular file"},
      {"to-fifo.html", "is not a regular file"},
  };
  for (const auto& c : cases) {
    const std::string path = project + "/" + c.name;
    // The base JSON output does not exist and lies in the project, so any refusal concerns the
    // HTML output.
    const Status st =
        refuse_leaving(project, {{project + "/proj.base_ast.json", "BASE AST JSON"}, {path, "output HTML file"}});
    // Messages read role, reason, colon, path; for example, fifo.html gives "output HTML file is
    // not a regular file: <project>/fifo.html".
    const std::string expected = c.refusal.empty() ? "" : "output HTML file " + c.refusal + ": " + path;
    EXPECT_EQ(st.ok() ? "" : st.error().message(), expected) << c.name;
  }
  // The checks only look, so the file outside the project keeps its bytes.
  EXPECT_EQ(testing::read_bytes("victim.txt"), "kept");
}

}  // namespace
}  // namespace scrivlet::cli
