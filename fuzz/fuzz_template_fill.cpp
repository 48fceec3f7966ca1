// Any template and values through a fill written piece by piece, which must give the bytes
// of the pair-by-pair fill. The input is the template, then one value per pair, separated by
// NUL bytes; its first byte chooses which placeholders the pairs name and in what order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "render/page_text.hpp"
#include "render/template_cut.hpp"
#include "render/templates.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scrivlet::render;
  if (size == 0) return -1;
  static constexpr std::array<std::string_view, 6> kNames = {"{A}", "{B}", "{AB}", "{TITLE}", "{CONTENT}", "{X_Y}"};
  std::vector<std::string_view> placeholders;
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    if ((data[0] >> k) & 1) placeholders.push_back(kNames[(k + data[0] / 64) % kNames.size()]);
  }
  if (placeholders.empty()) return -1;
  std::vector<std::string> parts(1);
  for (std::size_t k = 1; k < size; ++k) {
    if (data[k] == 0 && parts.size() <= placeholders.size()) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[k]);
    }
  }
  parts.resize(placeholders.size() + 1);
  const std::vector<std::string> values(parts.begin() + 1, parts.end());

  SlotNames names;
  const TemplateCut cut(parts[0], placeholders, names);
  std::string written;
  PageText page(written, names);
  write_fill(page, cut, [&](int slot, std::string& out) { out += values[slot]; });
  if (written != cut.plain_fill(values)) std::abort();
  return 0;
}
