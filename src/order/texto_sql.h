#pragma once
// Values written into the engine's SQL text:
//   TextoSQL("D'Ávila")      -> 'D''Ávila'   (string literal)
//   ValorSQL(1234.5)         -> 1234.5        (amount: general number format of
//                                              the regional settings, decimal point)

#include <string>

#include "platform/rtl/currency.h"

namespace quindel {

std::string TextoSQL(const std::string& texto);
std::string ValorSQL(Currency valor);

}  // namespace quindel
