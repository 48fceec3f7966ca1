// Any text through the inline renderer: escaping, line breaks and links.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "render/inline.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!scrivlet::is_valid_utf8(text)) return -1;
  std::string html;
  scrivlet::render::append_inline(html, text);
  return 0;
}
