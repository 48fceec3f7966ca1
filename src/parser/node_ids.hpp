#pragma once
// The ids the parser gives its nodes: a prefix and parts joined by "-" (sec-2.1, p-2.1-0,
// li-2.1-b0-3), made from the text alone so the same text always gives the same ids.

#include <initializer_list>
#include <string>
#include <string_view>

namespace scrivlet::parser {

// The prefix, then "-" and each non-empty part with its spaces as "_".
std::string make_node_id(std::string_view prefix, std::initializer_list<std::string_view> parts);

}  // namespace scrivlet::parser
