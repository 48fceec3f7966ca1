/*
 * Writes a command's outputs through a FileSink. write_in_parts runs the caller's writer and turns
 * a WriteFailed thrown from inside it into "failed to write {what}: {path}". It also checks close,
 * so a failure that appears only when the file is finished is reported the same way. Both JSON
 * writers hand write_pretty_json the sink this way.
 */
#include "cli/outputs.hpp"

#include <cstdio>

#include "common/file_io.hpp"
#include "common/utf8.hpp"
#include "document/json_writer.hpp"

namespace scrivlet::cli {
namespace {

Error write_failure(const std::string& path, const char* what, Error cause) {
  return Error::wrap(std::string("failed to write ") + what + ": " + to_utf8_lossy(path), std::move(cause));
}

}  // namespace

void write_warning(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  // The flush sends each warning out at once, not when the process exits.
  std::fflush(stderr);
}

Status write_in_parts(const std::string& path, const char* what, const std::function<void(Sink&)>& write) {
  FileSink sink(path);
  try {
    write(sink);
  } catch (const WriteFailed& failed) {
    // The first failed write ends the output; the sink removes what it made on its way out.
    return write_failure(path, what, failed.error());
  }
  // The output counts as written only once close succeeds.
  if (auto written = sink.close(); !written) return write_failure(path, what, std::move(written).error());
  return {};
}

Status write_flat_json(const std::string& path, const document::FlatDocument& flat, const char* what) {
  return write_in_parts(path, what, [&](Sink& sink) { document::write_pretty_json(flat, sink); });
}

Status write_json_output(const std::string& path, const document::Document& document, const char* what) {
  return write_in_parts(path, what, [&](Sink& sink) { document::write_pretty_json(document, sink); });
}

}  // namespace scrivlet::cli
