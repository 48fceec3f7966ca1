#include "render/image.hpp"

#include "common/utf8.hpp"

namespace scrivlet::render {

std::string base64_encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned n = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    const unsigned n = (byte(i) << 16) | (rest == 2 ? byte(i + 1) << 8 : 0);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string_view mime_from_path(std::string_view path) {
  const std::string lower = ascii_lower(path);
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".png", "image/png"}, {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"},
      {".gif", "image/gif"}, {".webp", "image/webp"}, {".svg", "image/svg+xml"},
  };
  for (const auto& [ending, type] : kTypes) {
    if (lower.ends_with(ending)) return type;
  }
  return "application/octet-stream";
}

bool names_local_file(std::string_view source) {
  return !source.empty() && !source.starts_with("data:") && !source.starts_with("http://") &&
         !source.starts_with("https://");
}

std::string embed_image_src(const AssetResolver& assets, const std::string& source) {
  if (!names_local_file(source)) return source;
  const auto bytes = assets.read_bytes(source);
  if (!bytes) return source;
  std::string uri = "data:";
  uri += mime_from_path(source);
  uri += ";base64,";
  uri += base64_encode(*bytes);
  return uri;
}

}  // namespace scrivlet::render
