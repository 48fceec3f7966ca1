#pragma once
// The nodes an entry creates: figures, code blocks, tables, paragraphs and admonitions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/error.hpp"
#include "document/document.hpp"
#include "inject/sidecar_entries.hpp"

namespace scrivlet::inject {

// What an entry's type word asks for; the words are compared exactly.
enum class TypeGroup { Admonition, CodeBlock, Table, Figure, Paragraph, Unsupported };

TypeGroup type_group(std::string_view type);

// The admonition entry number index stands for, holding children: the body paragraph of a new
// one, or the blocks a range wrap takes. From an rvalue entry its texts are moved into the node.
document::Node admonition_node(const InjectionSpec& entry, std::uint64_t index, std::vector<document::Node> children);
document::Node admonition_node(InjectionSpec&& entry, std::uint64_t index, std::vector<document::Node> children);

// A new block of group from entry; an error names a field the entry lacks. From an rvalue entry
// its texts are moved into the node; its type and target stay.
Result<document::Node> new_block(const InjectionSpec& entry, std::uint64_t index, TypeGroup group);
Result<document::Node> new_block(InjectionSpec&& entry, std::uint64_t index, TypeGroup group);

// A field of an entry as a node takes it: moved out of a mutable entry, copied from a const one.
template <class T>
constexpr auto&& take(T& field) {
  if constexpr (std::is_const_v<T>) {
    return static_cast<const T&>(field);
  } else {
    return static_cast<T&&>(field);
  }
}

// The same for one of an entry's texts (Spec is InjectionSpec or const InjectionSpec); absent
// when the entry gives none.
template <class Spec>
std::optional<std::string> take_text(Spec& entry, TextField field) {
  auto* text = entry.text(field);
  if (!text) return std::nullopt;
  return take(*text);
}

}  // namespace scrivlet::inject
