/*
 * Checks format_error_report: "Error: " and the message, then for wrapped errors a blank line,
 * "Caused by:", and the causes indented, numbered once there are several.
 */
#include "cli/error_report.hpp"

#include <gtest/gtest.h>

namespace scrivlet::cli {
namespace {

TEST(ErrorReport, NoCauseIsOneLine) {
  EXPECT_EQ(format_error_report(Error("Line 3: bad\nstill M")), "Error: Line 3: bad\nstill M\n");
}

TEST(ErrorReport, OneCauseIndentsFourSpacesAlsoAfterLineFeeds) {
  const Error e = Error::wrap("failed to read input file: a.svt", Error("first\nsecond"));
  EXPECT_EQ(format_error_report(e), "Error: failed to read input file: a.svt\n\nCaused by:\n    first\n    second\n");
}

TEST(ErrorReport, SeveralCausesAreNumberedInFiveColumns) {
  const Error e = Error::wrap("top", Error::wrap("middle", Error("bottom\nmore")));
  // Continuation lines of a numbered cause line up under its text, seven columns in.
  EXPECT_EQ(format_error_report(e), "Error: top\n\nCaused by:\n    0: middle\n    1: bottom\n       more\n");
}

}  // namespace
}  // namespace scrivlet::cli
