#include "parser/parser.hpp"

namespace scrivlet::parser {

Result<Document> parse_text(std::string_view) { return Error("the TEXT parser is not built yet"); }

}  // namespace scrivlet::parser
