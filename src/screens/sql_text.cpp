/*
 * Turns text into an SQL string literal for the screens.
 */
#include "screens/sql_text.h"

namespace quindel {

std::string QuotedStr(const std::string& text) {
    std::string literal = "'";
    for (char c : text) {
        literal += c;
        // Doubling it keeps the apostrophe inside the literal: O'Neil becomes 'O''Neil'.
        if (c == '\'') literal += '\'';
    }
    literal += '\'';
    return literal;
}

}  // namespace quindel
