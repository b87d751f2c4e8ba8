#include "order/texto_sql.h"

#include "platform/rtl/number_format.h"
#include "session/funcoes.h"

namespace quindel {

std::string TextoSQL(const std::string& texto) {
    std::string literal = "'";
    for (char c : texto) {
        literal += c;
        if (c == '\'') literal += '\'';
    }
    return literal + "'";
}

std::string ValorSQL(Currency valor) { return TrocaCar(rtl::FloatToStr(valor), ",", "."); }

}  // namespace quindel
