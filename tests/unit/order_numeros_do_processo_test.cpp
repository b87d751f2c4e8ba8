// The order codes the sessions of one process hand out: above the
// database's highest and above every code handed out before, per database.

#include <gtest/gtest.h>

#include "order/numeros_do_processo.h"

namespace quindel {
namespace {

TEST(NumerosDoProcessoTest, ACodeIsAboveTheDatabasesAndEveryOneHandedOutBefore) {
    NumerosDoProcesso& banco = NumerosDoProcesso::Do("127.0.0.1:/bancos/um.fdb");
    EXPECT_EQ(banco.ProximoCodigo(5), 5);
    EXPECT_EQ(banco.ProximoCodigo(5), 6);    // another session read the same highest
    EXPECT_EQ(banco.ProximoCodigo(3), 7);    // nothing below what was handed out
    EXPECT_EQ(banco.ProximoCodigo(20), 20);  // another writer stored up to 19
    EXPECT_EQ(&NumerosDoProcesso::Do("127.0.0.1:/bancos/um.fdb"), &banco);
    EXPECT_EQ(NumerosDoProcesso::Do("127.0.0.1:/bancos/dois.fdb").ProximoCodigo(1), 1);
}

}  // namespace
}  // namespace quindel
