#pragma once
// Text, number and password helpers shared by the screens and the order
// engine. Texts are UTF-8; "a character" is one Unicode character, except
// in Crypt, which works on UTF-16 code units as stored passwords do.
//   TrocaCar("12,5", ",", ".")         -> "12.5"    (amounts and dates for SQL)
//   Arredonda(2.675, 2, "A")           -> 2.68      (half up; "T" cuts)
//   Extract("-", 1, "12 - Bebidas")    -> "12 "     (fields of a list line)
//   Crypt("D", Crypt("C", password))   -> password  (stored password format)

#include <string>

#include "platform/rtl/currency.h"
#include "platform/rtl/format_settings.h"

namespace quindel {

// Replaces the one-character VSVar1 by VSVar2 within the first N characters
// of VSCpo after its leading blanks, N being the length of VSCpo trimmed
// (taken once, before any change). A VSVar1 that is not exactly one
// character changes nothing.
std::string TrocaCar(const std::string& VSCpo, const std::string& VSVar1, const std::string& VSVar2);

// Mode "T" cuts toward zero to VIQtdCas places (1 to 9; below 1 counts as
// 1) through the regional float text, raising rtl::ConvertError when that
// text is not a 32-bit integer before a decimal comma. Any other mode
// rounds half up (adding half a unit, then cutting toward zero) to 2 or 3
// places; other places throw std::invalid_argument.
long double Arredonda(Currency VNVlr, int VIQtdCas, const std::string& StaOpe);
long double Arredonda(Currency VNVlr, int VIQtdCas, const std::string& StaOpe, const rtl::FormatSettings& settings);

// Field Num (from 1) of Origem cut at the one-character Delimitador; the
// empty text when there is no such field. Nothing is trimmed.
std::string Extract(const std::string& Delimitador, int Num, const std::string& Origem);

// Action "C" scrambles Src into the stored form (a random start offset and
// one value per UTF-16 unit, each as two upper-case hex digits); "D"
// restores it, raising rtl::ConvertError on text that is not hexadecimal
// or is too short. An empty Src, or any other action, gives "".
std::string Crypt(const std::string& Action, const std::string& Src);

}  // namespace quindel
