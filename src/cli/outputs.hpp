#pragma once
// Writing a command's outputs, each put in place whole (common/file_io.hpp's OutputFile). Every
// failure is reported as "failed to write {what}: {path}" with the operating system's error as
// its cause.

#include <functional>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "common/sink.hpp"
#include "document/document.hpp"
#include "document/flat_document.hpp"

namespace scrivlet::cli {

// A lenient merge's warning line, written to standard error at once.
void write_warning(std::string_view line);

// An output handed to its file in parts by write(sink); the file is opened with the first part,
// and the first failed write ends write(sink) at once (WriteFailed) and the output with it.
Status write_in_parts(const std::string& path, const char* what, const std::function<void(Sink&)>& write);

// The JSON of a parsed text, from its flat form, written in parts as it is made.
Status write_flat_json(const std::string& path, const document::FlatDocument& flat, const char* what);

// The tree's JSON, written in parts as it is made.
Status write_json_output(const std::string& path, const document::Document& document, const char* what);

}  // namespace scrivlet::cli
