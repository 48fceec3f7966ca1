#pragma once
// Escaping of document text and the inline pass of paragraphs and list items:
// line breaks and links for web addresses, mailto: references and bare domain names.

#include <string>
#include <string_view>
#include <utility>

namespace scrivlet::render {

// Safe as element content and as a double-quoted attribute value: & < > " ' become entities.
std::string escape_html(std::string_view text);
void append_escaped_html(std::string& out, std::string_view text);

// The HTML of a paragraph's or list item's text, without an enclosing element.
void append_inline(std::string& out, std::string_view text);
// At least the length of what append_inline adds for text.
std::size_t inline_size_bound(std::string_view text);
// At least inline_size_bound(text) / text.size() for any text: the most one byte can make.
std::size_t inline_bytes_bound_per_byte();

// Splits sentence punctuation and unmatched closing brackets off the end of a link
// candidate: (link, trailing), link + trailing == candidate.
std::pair<std::string_view, std::string_view> split_trailing_punct(std::string_view candidate);

// The text itself when it is valid UTF-8, else its repaired copy kept in storage: tree
// texts are UTF-8 already, but a stray bad byte must not derail a character walk.
std::string_view as_valid_utf8(std::string_view text, std::string& storage);

}  // namespace scrivlet::render
