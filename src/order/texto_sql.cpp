/*
 * Writes a Currency into SQL text, turning the regional decimal comma into a point.
 */
#include "order/texto_sql.h"

#include "platform/rtl/number_format.h"
#include "session/funcoes.h"

namespace quindel {

std::string ValorSQL(Currency valor) { return TrocaCar(rtl::FloatToStr(valor), ",", "."); }

}  // namespace quindel
