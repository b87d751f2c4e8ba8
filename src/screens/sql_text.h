#pragma once
// Pieces of SQL text as the screens build them.

#include <string>

namespace quindel {

// text as an SQL string literal: in apostrophes, each inner one doubled.
std::string QuotedStr(const std::string& text);

}  // namespace quindel
