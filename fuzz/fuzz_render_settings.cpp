// Any text as a sidecar file's render block, read by the renderer's own line reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/utf8.hpp"
#include "render/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!scrivlet::is_valid_utf8(text)) return -1;
  (void)scrivlet::render::parse_render_settings(text);
  return 0;
}
