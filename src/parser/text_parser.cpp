/*
 * Turns TEXT source into a flat document. parse_text checks the UTF-8 encoding once, then
 * parse_flat_text splits the lines, enforces the line rules and compiles the line patterns. It
 * then takes the first validated heading as the border between cover and body. parse_cover reads
 * and checks the cover, and parse_sections reads the body into the flat arrays. The cover's fields
 * are then moved into the document's head.
 */
#include <array>
#include <cassert>

#include "common/address_space.hpp"
#include "common/utf8.hpp"
#include "document/flat_to_tree.hpp"
#include "parser/parser.hpp"
#include "parser/text_parser_internal.hpp"

namespace scrivlet::parser {
namespace {

// Puts one line feed between lines and none after the last; an empty list gives an empty string.
std::string join_lines(const std::vector<std::string_view>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

// What parse_cover gathers; subtitle and description stay empty when the cover has no such lines.
struct Cover {
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> description;
  TextMap metadata;
};

// The metadata keys a cover may hold, as written lower-cased and in canonical form.
const char* canonical_metadata_key(const std::string& lowered) {
  // The caller lower-cases the key first, so "AUTHOR" and "author" both give "Author"; any other
  // key gives null, which is reported as unknown.
  static constexpr std::array<std::pair<const char*, const char*>, 5> kKeys = {{
      {"author", "Author"},
      {"version", "Version"},
      {"language", "Language"},
      {"status", "Status"},
      {"comments", "Comments"},
  }};
  for (const auto& [written, canonical] : kKeys) {
    if (lowered == written) return canonical;
  }
  return nullptr;
}

// The line is never empty here, because the caller skips blank lines. A line matching the metadata
// pattern gives a key and value; any other indented line is kept as a comment without its leading
// spaces.
Status read_metadata_line(std::string_view line, std::size_t line_number, const LinePatterns& patterns,
                          TextMap& metadata, std::vector<std::string_view>& comments) {
  if (line.front() != ' ') {
    return line_error(line_number, "Cover Meta / Comment lines must start with at least one leading space.");
  }
  // find_first_not_of cannot give npos: a line of spaces alone ends in a space, which
  // check_line_rules rejects.
  const std::string_view stripped = line.substr(line.find_first_not_of(' '));
  const auto metadata_line = patterns.metadata.match(stripped);
  if (!metadata_line) {
    comments.push_back(stripped);
    return {};
  }
  const std::string key(trim_white(metadata_line->group(1)));
  const std::string value(trim_white(metadata_line->group(2)));
  if (value.empty()) return line_error(line_number, "Metadata '" + key + "' must have a non-empty value.");
  const char* canonical = canonical_metadata_key(ascii_lower(key));
  if (canonical == nullptr) return line_error(line_number, "Unknown metadata key '" + key + "' is forbidden in v1.");
  // Duplicates are found by canonical key, so "author" after "Author" is a duplicate.
  if (metadata.count(canonical) != 0) {
    return line_error(line_number, std::string("Duplicate metadata key '") + canonical + "' is forbidden.");
  }
  metadata.emplace(canonical, value);
  return {};
}

// Errors come in a fixed order, so only the first one found is reported.
Status validate_cover_metadata(const TextMap& metadata, const LinePatterns& patterns) {
  const auto present = [&](const char* key) {
    const auto it = metadata.find(key);
    return it != metadata.end() && !is_blank(it->second);
  };
  if (!present("Author")) return Error("Cover validation error: missing mandatory metadata field 'Author'.");
  if (!present("Version")) return Error("Cover validation error: missing mandatory metadata field 'Version'.");
  if (!patterns.version.matches(trim_white(metadata.at("Version")))) {
    return Error("Cover validation error: 'Version' must match vYYYY.MM.DD or vYYYY.MM.DD-XXX.");
  }
  const auto language = metadata.find("Language");
  if (language != metadata.end() && !patterns.language.matches(trim_white(language->second))) {
    return Error("Cover validation error: 'Language' should be a short lowercase code like 'en' or 'hu'.");
  }
  return {};
}

// Reads the cover block: lines [0, end).
Result<Cover> parse_cover(const Lines& lines, std::size_t end, const LinePatterns& patterns) {
  Cover cover;
  const ParagraphStops no_stops;
  std::size_t i = 0;
  while (i < end && is_blank(lines[i])) ++i;
  // With no stops, the title paragraph ends only at a blank line or at end. A cover of blank lines
  // alone gives no lines here and fails.
  const CollectedLines title = collect_paragraph_lines(lines, i, end, no_stops);
  if (title.lines.empty()) return Error("Line 1: Missing Title Paragraph (line 1 must be Title).");
  for (const auto line : title.lines) {
    if (line.front() == ' ') return Error("Line 1: Title Paragraph lines must not start with whitespace.");
  }
  // Three unindented lines before a blank line fail here.
  if (title.lines.size() > 2) {
    return Error("Line 1: Title Paragraph may contain maximum 2 lines (title + optional subtitle).");
  }
  cover.title = title.lines[0];
  if (title.lines.size() == 2) cover.subtitle = std::string(title.lines[1]);

  i = title.next;
  while (i < end && is_blank(lines[i])) ++i;
  // An unindented paragraph after the title is the description; an indented line starts the
  // metadata at once.
  if (i < end && lines[i].front() != ' ') {
    const CollectedLines description = collect_paragraph_lines(lines, i, end, no_stops);
    cover.description = join_lines(description.lines);
    i = description.next;
  }

  std::vector<std::string_view> comments;
  // Every nonblank line left, even past further blank lines, must be metadata or comment; i + 1 is
  // its line number counted from 1.
  for (; i < end; ++i) {
    if (is_blank(lines[i])) continue;
    if (auto read = read_metadata_line(lines[i], i + 1, patterns, cover.metadata, comments); !read) {
      return std::move(read).error();
    }
  }
  if (auto valid = validate_cover_metadata(cover.metadata, patterns); !valid) return std::move(valid).error();
  // "_comments" is set only after the checks; written in the text, it would fail as an unknown
  // key.
  if (!comments.empty()) cover.metadata["_comments"] = join_lines(comments);
  return cover;
}

}  // namespace

Result<Document> parse_text(std::string_view text) {
  // The patterns match without re-checking the encoding, so it is checked once here.
  if (!is_valid_utf8(text)) return Error("stream did not contain valid UTF-8");
  auto flat = parse_flat_text(text);
  if (!flat) return std::move(flat).error();
  return to_document(*flat);
}

Result<FlatDocument> parse_flat_text(std::string_view text) {
  // Callers must pass valid UTF-8; parse_text has checked it.
  assert(is_valid_utf8(text));
  const Lines lines = split_lines(text);
  if (auto rules = check_line_rules(text, lines); !rules) return std::move(rules).error();
  auto compiled = LinePatterns::compile();
  if (!compiled) return std::move(compiled).error();
  const LinePatterns& patterns = *compiled;

  // The body starts at the first validated heading; without one the whole text is cover.
  std::size_t body_start = 0;
  std::size_t cover_end = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_validated_heading(lines, i, 0, patterns.heading)) {
      body_start = i;
      cover_end = i;
      break;
    }
  }

  auto cover = parse_cover(lines, cover_end, patterns);
  if (!cover) return std::move(cover).error();
  FlatDocument flat;
  flat.source = text;
  // Room for as many sections (a heading and a blank line each), blocks and items as the
  // lines could hold, so that the arrays are never copied as they grow: room they do not fill
  // is address space only, never touched, where the address space has no limit.
  if (address_space_unlimited()) {
    // Each section needs a heading and a blank line, so 10 lines give room for 6.
    flat.sections.reserve(lines.size() / 2 + 1);
    flat.blocks.reserve(lines.size());
    flat.items.reserve(lines.size());
  }
  if (auto sections = parse_sections(lines, body_start, patterns, flat); !sections) return std::move(sections).error();

  Document& head = flat.head;
  // head.cover copies title and metadata before the moves below empty them.
  head.cover = DocumentCover{"cover", cover->title, cover->subtitle.value_or(""), cover->description.value_or(""),
                             cover->metadata};
  head.title = std::move(cover->title);
  head.subtitle = std::move(cover->subtitle);
  head.description = std::move(cover->description);
  head.metadata = std::move(cover->metadata);
  return flat;
}

Result<ParsedText> parse_owned_text(std::string text) {
  // The source lives on the heap so its address stays fixed when ParsedText is moved, and the
  // views in flat keep pointing into it.
  auto source = std::make_unique<const std::string>(std::move(text));
  auto flat = parse_flat_text(*source);
  if (!flat) return std::move(flat).error();
  return ParsedText(std::move(source), std::move(*flat));
}

}  // namespace scrivlet::parser
