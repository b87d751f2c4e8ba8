// The demo back office (demo/schema.sql, demo/data.sql) holds the facts that
// the screen and order tests build on, and scripts/demo-db makes it in one
// command on the test server.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <unistd.h>

#include "platform/db/dataset.h"
#include "session/funcoes.h"
#include "support/test_database.h"

namespace quindel {
namespace {

// Shares one demo database and one connection across every test of the suite. The tests only read,
// so none of them needs a fresh copy.
class DemoDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = new test::TestDatabase(test::kDemoScripts);
        // release() hands the connection to a raw static pointer, which TearDownTestSuite deletes.
        connection_ = database_->Connect().release();
    }
    static void TearDownTestSuite() {
        // The connection is deleted before the database it was opened on.
        delete connection_;
        delete database_;
    }

    // Opens `sql` on a fresh DataSet.
    static std::unique_ptr<db::DataSet> Query(const std::string& sql) {
        // Each call opens its own DataSet and the caller owns it, so a test can hold several
        // results at once without one moving another's cursor.
        auto query = std::make_unique<db::DataSet>(*connection_);
        query->SetCommandText(sql);
        query->Open();
        return query;
    }

    static test::TestDatabase* database_;
    static db::Connection* connection_;
};

// Static members stay null until SetUpTestSuite runs, and tests must not use them outside the
// suite.
test::TestDatabase* DemoDatabase::database_ = nullptr;
db::Connection* DemoDatabase::connection_ = nullptr;

TEST_F(DemoDatabase, EveryUserLogsInWithTheDocumentedPassword) {
    // The map's keys also serve as the exact list of expected users. The passwords are compared
    // after the stored value goes through Crypt("D", ...).
    const std::map<std::string, std::string> passwords = {
        {"Ana", "1234"}, {"Bruno", "1234"}, {"Célia D'Ávila", "4321"}, {"Diego", "abc123"}, {"Érica", "café"}};

    auto users = Query(" SELECT * FROM USUARIO ORDER BY NOME_USUARIO ");
    std::set<std::string> seen;
    for (users->First(); !users->Eof(); users->Next()) {
        const std::string name = users->FieldByName("NOME_USUARIO").AsString();
        // The test stops at an unknown name here, before passwords.at() could throw.
        ASSERT_TRUE(passwords.count(name)) << name;
        EXPECT_EQ(Crypt("D", users->FieldByName("SENHA_USUARIO").AsString()), passwords.at(name)) << name;
        seen.insert(name);
    }
    // Names are unique and each one is checked for membership, so equal sizes mean exactly these
    // five users exist.
    EXPECT_EQ(seen.size(), passwords.size());

    // The name with an apostrophe is found the way the login looks it up.
    EXPECT_EQ(Query(" SELECT * FROM USUARIO WHERE NOME_USUARIO = 'Célia D''Ávila'")->RecordCount(), 1);
}

TEST_F(DemoDatabase, OneUserLacksSalesSettingsAndOneACashRegister) {
    // Correlated subqueries count each user's sales-settings rows and the rows matching their
    // default register. A count of zero marks what that user lacks.
    auto users = Query(
        "SELECT U.NOME_USUARIO, (SELECT COUNT(*) FROM CONFIGVENDA V WHERE V.CODIGO_USUARIO = U.CODIGO_USUARIO) AS "
        "VENDAS,"
        " (SELECT COUNT(*) FROM CAIXA C WHERE C.CODIGO_CAIXA = U.CAIXA_PADRAO) AS CAIXAS FROM USUARIO U");
    std::set<std::string> withoutSettings, withoutRegister;
    for (users->First(); !users->Eof(); users->Next()) {
        if (users->FieldByName("VENDAS").AsInteger() == 0)
            withoutSettings.insert(users->FieldByName("NOME_USUARIO").AsString());
        if (users->FieldByName("CAIXAS").AsInteger() == 0)
            withoutRegister.insert(users->FieldByName("NOME_USUARIO").AsString());
    }
    EXPECT_EQ(withoutSettings, std::set<std::string>{"Célia D'Ávila"});
    EXPECT_EQ(withoutRegister, std::set<std::string>{"Diego"});

    // Register 1 is only read here; an empty result would fail on the field values below.
    auto caixa = Query(" SELECT * FROM CAIXA WHERE CODIGO_CAIXA = 1");
    EXPECT_EQ(caixa->FieldByName("IMPRESSORAPDV_CAIXA").AsString(), "CAIXA");
    EXPECT_EQ(caixa->FieldByName("TIPOIMPRESSAO_COZINHA").AsString(), "M");
}

TEST_F(DemoDatabase, ThirtyFreeTablesTwoTabsAndTwoPrinters) {
    auto tables = Query("SELECT * FROM MESA ORDER BY IDMESA");
    std::set<std::string> codes;
    for (tables->First(); !tables->Eof(); tables->Next()) {
        codes.insert(tables->FieldByName("CODIGO_MESA").AsString());
        EXPECT_EQ(tables->FieldByName("SITUACAO_MESA").AsString(), "L");
        EXPECT_TRUE(tables->FieldByName("CODIGO_PEDIDO").IsNull());
    }
    // Thirty-two codes are expected: the tabs C01 and C02 plus the tables 001 to 030.
    std::set<std::string> expected = {"C01", "C02"};
    for (int i = 1; i <= 30; ++i) {
        // Four bytes hold three digits and the terminator, and %03d pads 7 to "007".
        char code[4];
        std::snprintf(code, sizeof code, "%03d", i);
        expected.insert(code);
    }
    EXPECT_EQ(codes, expected);

    auto printers = Query("SELECT CAMINHO_IMPRESSORA FROM IMPRESSORA ORDER BY CODIGO_IMPRESSORA");
    // The test stops here when the count is wrong, so the First/Next reads below never run past
    // the data.
    ASSERT_EQ(printers->RecordCount(), 2);
    printers->First();
    EXPECT_EQ(printers->FieldByName("CAMINHO_IMPRESSORA").AsString(), "COZINHA");
    printers->Next();
    EXPECT_EQ(printers->FieldByName("CAMINHO_IMPRESSORA").AsString(), "BAR");
}

TEST_F(DemoDatabase, TheMenuHasALeafWithoutProductsAndTheAwkwardProducts) {
    // Both strings end just before a value: the caller appends the parent or category code, then
    // any ORDER BY.
    const std::string children =
        "SELECT NOME_CATEGORIA, CODIGO_CATEGORIA FROM CATEGORIA A  JOIN CATEGORIA_REF B ON (B.CODIGO_CATEG_FILHO = "
        "CODIGO_CATEGORIA)  WHERE  B.CODIGO_CATEG_PAI = ";
    const std::string products =
        "SELECT A.NOME_PRODUTO, A.CODIGO_PRODUTO, B.VALORVENDA_PRODUTO  FROM PRODUTO A  JOIN PRODUTO_EMPRESA B ON "
        "(B.CODIGO_EMPRESA = 1)  AND (B.CODIGO_PRODUTO = A.CODIGO_PRODUTO)  WHERE A.CODIGO_CATEGORIA = ";

    // Three levels: Bebidas > Alcoólicas > Vinhos, a leaf with nothing to sell.
    EXPECT_EQ(Query(children + "0 ORDER BY A.NOME_CATEGORIA")->RecordCount(), 3);
    // Category 12 must list Vinhos among its children. Category 123 then has neither children nor
    // products, which makes it the leaf with nothing to sell.
    auto wines = Query(children + "12 ORDER BY A.NOME_CATEGORIA");
    bool found = false;
    for (wines->First(); !wines->Eof(); wines->Next())
        found = found || wines->FieldByName("NOME_CATEGORIA").AsString() == "Vinhos";
    EXPECT_TRUE(found);
    EXPECT_EQ(Query(children + "123 ORDER BY A.NOME_CATEGORIA")->RecordCount(), 0);
    EXPECT_EQ(Query(products + "123")->RecordCount(), 0);

    EXPECT_EQ(Query("SELECT * FROM PRODUTO")->RecordCount(), 31);
    // The inner join on company 1's price drops any product without one. Category 112 therefore
    // shows only three products.
    EXPECT_EQ(Query(products + "112")->RecordCount(), 3) << "product 8 has no company-1 price";
    // Exactly one product is inactive, and it must be product 12.
    auto inactive = Query("SELECT CODIGO_PRODUTO FROM PRODUTO WHERE ATIVO_PRODUTO = 'N'");
    ASSERT_EQ(inactive->RecordCount(), 1);
    EXPECT_EQ(inactive->FieldByName("CODIGO_PRODUTO").AsInteger(), 12);

    // Both pricing rules of extras, pick-up numbers and production on both printers.
    EXPECT_GT(Query("SELECT * FROM PRODUTO_DETALHE D JOIN PRODUTO P ON P.CODIGO_PRODUTO = D.CODIGO_PRODUTO"
                    " WHERE P.OPCAODETALHE_PRODUTO = 'M' AND D.TIPO_DETALHE <> 'A'")
                  ->RecordCount(),
              0);
    // Extras on products whose option is not 'M'. Together with the query above, both pricing
    // rules have data.
    EXPECT_GT(Query("SELECT * FROM PRODUTO_DETALHE D JOIN PRODUTO P ON P.CODIGO_PRODUTO = D.CODIGO_PRODUTO"
                    " WHERE P.OPCAODETALHE_PRODUTO <> 'M'")
                  ->RecordCount(),
              0);
    EXPECT_GT(Query("SELECT * FROM PRODUTO WHERE SENHA_PRODUTO = 'S'")->RecordCount(), 0);
    // Products printed in production must spread over exactly two distinct printers.
    EXPECT_EQ(Query("SELECT DISTINCT CODIGO_IMPRESSORA FROM PRODUTO WHERE IMPRIMECOZINHA_PRODUTO = 'S'")->RecordCount(),
              2);

    auto pictures = Query("SELECT * FROM PRODUTO WHERE IMAGEM_PRODUTO IS NOT NULL");
    // Each stored picture must begin with the JPEG start bytes FF D8 FF.
    EXPECT_GE(pictures->RecordCount(), 3);
    for (pictures->First(); !pictures->Eof(); pictures->Next())
        EXPECT_EQ(pictures->FieldByName("IMAGEM_PRODUTO").AsBytes().substr(0, 3), "\xFF\xD8\xFF") << "a JPEG";
}

// scripts/demo-db on the test server: creates, refuses to overwrite, and
// replaces with --force.
TEST(DemoDbCommand, CreatesOnTheServerAndReplacesOnlyWithForce) {
    // An unset or empty variable falls back to /var/tmp/quindel-tests.
    const char* dir = std::getenv("QUINDEL_TEST_DB_DIR");
    // The process id in the file name keeps parallel test runs from sharing a file.
    const std::string path =
        std::string(dir && *dir ? dir : "/var/tmp/quindel-tests") + "/demo-db-" + std::to_string(getpid()) + ".fdb";
    const std::string location = "127.0.0.1:" + path;
    const std::string command = std::string(QUINDEL_SOURCE_DIR) + "/scripts/demo-db ";
    const auto run = [&](const std::string& args) {
        // Output is discarded, so only the exit status from std::system is checked.
        return std::system((command + args + " >/dev/null 2>&1").c_str());
    };

    // The order matters: the second run must find the first run's database and refuse; only then
    // is --force tested.
    ASSERT_EQ(run(location), 0);
    EXPECT_NE(run(location), 0) << "an existing database is kept without --force";
    ASSERT_EQ(run("--force " + location), 0);

    {
        db::Connection connection(
            {"DataBase=" + location, "User_Name=sysdba", std::string("Password=") + test::kSysdbaPassword});
        connection.Connect();
        db::DataSet tables(connection);
        tables.SetCommandText("SELECT * FROM MESA");
        tables.Open();
        // Thirty-two rows (30 tables plus 2 tabs) show the forced run loaded the demo data, not
        // just an empty schema.
        EXPECT_EQ(tables.RecordCount(), 32);
    }
    // The drop runs after the block above has closed its connection.
    const std::string drop = "echo 'DROP DATABASE;' | isql-fb -q -user SYSDBA -password " +
                             std::string(test::kSysdbaPassword) + " " + location;
    EXPECT_EQ(std::system(drop.c_str()), 0);
    // The drop must also remove the file at the path the script created.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace quindel
