/*
 * Turns an image source into the text of an src attribute. A source that names a local file the
 * AssetResolver can read becomes a data: URI, built from the media type its extension gives and
 * its bytes in Base64. Any other source is kept as written, and append_image_src escapes it.
 * image_src_bound gives a length at least that large from the file's size alone.
 */
#include "render/image.hpp"

#include <algorithm>

#include "common/saturating.hpp"
#include "common/utf8.hpp"
#include "render/inline.hpp"

namespace scrivlet::render {

namespace {

// Appends the Base64 of bytes to out, which grows once.
void append_base64(std::string& out, std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t at = out.size();
  // Four characters per started group of three bytes: 5 bytes give (5+2)/3*4 = 8, and 0 bytes give
  // none.
  out.resize(at + (bytes.size() + 2) / 3 * 4);
  char* to = out.data();
  std::size_t i = 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned n = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    to[at++] = kAlphabet[(n >> 18) & 63];
    to[at++] = kAlphabet[(n >> 12) & 63];
    to[at++] = kAlphabet[(n >> 6) & 63];
    to[at++] = kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // A tail of one or two bytes is padded with zero bits. One byte gives two characters and "==",
    // two bytes give three characters and "=".
    const unsigned n = (byte(i) << 16) | (rest == 2 ? byte(i + 1) << 8 : 0);
    to[at++] = kAlphabet[(n >> 18) & 63];
    to[at++] = kAlphabet[(n >> 12) & 63];
    to[at++] = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    to[at++] = '=';
  }
}

constexpr std::string_view kDataScheme = "data:";
constexpr std::string_view kBase64Mark = ";base64,";
// The longest type that mime_from_path returns, so the bound holds for any extension.
constexpr std::size_t kLongestMediaType = std::string_view("application/octet-stream").size();

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

std::string_view mime_from_path(std::string_view path) {
  const std::string lower = ascii_lower(path);
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".png", "image/png"}, {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"},
      {".gif", "image/gif"}, {".webp", "image/webp"}, {".svg", "image/svg+xml"},
  };
  for (const auto& [ending, type] : kTypes) {
    // Tested on the lower-cased copy, so "A.PNG" gives image/png.
    if (lower.ends_with(ending)) return type;
  }
  return "application/octet-stream";
}

bool names_local_file(std::string_view source) {
  return !source.empty() && !source.starts_with("data:") && !source.starts_with("http://") &&
         !source.starts_with("https://");
}

namespace {

// "data:", the media type for the source's name, ";base64," and the bytes in Base64.
void append_data_uri(std::string& out, std::string_view source, std::string_view bytes) {
  out += kDataScheme;
  out += mime_from_path(source);
  out += kBase64Mark;
  append_base64(out, bytes);
}

}  // namespace

std::string embed_image_src(const AssetResolver& assets, const std::string& source) {
  if (!names_local_file(source)) return source;
  const auto bytes = assets.read_bytes(source);
  if (!bytes) return source;
  std::string uri;
  append_data_uri(uri, source, *bytes);
  return uri;
}

void append_image_src(std::string& out, const AssetResolver& assets, const std::string& source) {
  if (names_local_file(source)) {
    // A data: URI holds nothing to escape.
    if (const auto bytes = assets.read_bytes(source)) return append_data_uri(out, source, *bytes);
  }
  // Reached for a source that is not local and for a local one that cannot be read.
  append_escaped_html(out, source);
}

std::size_t image_src_bound(const AssetResolver& assets, const std::string& source) {
  // Escaping makes at most six bytes of one.
  const std::size_t plain = times_size(source.size(), 6);
  if (!names_local_file(source)) return plain;
  const auto size = assets.size_of(source);
  if (!size) return plain;
  // The same rounding as append_base64: 4 bytes give (4+2)/3*4 = 8.
  const std::size_t encoded = times_size(add_sizes(*size, 2) / 3, 4);
  // The larger of the two covers both outcomes, since append_image_src falls back to escaping when
  // the read fails.
  return std::max(plain, add_sizes(encoded, kDataScheme.size() + kLongestMediaType + kBase64Mark.size()));
}

}  // namespace scrivlet::render
