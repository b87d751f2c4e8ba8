#pragma once
// Amounts written into the engine's SQL text (string literals use rtl::QuotedStr):
//   ValorSQL(1234.5)         -> 1234.5        (amount: general number format of
//                                              the regional settings, decimal point)

#include <string>

#include "platform/rtl/currency.h"

namespace quindel {

std::string ValorSQL(Currency valor);

}  // namespace quindel
