// Reading through a DataSet on a real server: the names of joined columns,
// NULL reads, untrimmed texts, blobs, exact amounts and dates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/reopen.h"
#include "platform/rtl/format_settings.h"
#include "support/regional.h"
#include "support/test_database.h"

namespace quindel::db {
namespace {

const bool regionalFixed = test::UseBrazilianSettings();

class DataSetTest : public ::testing::Test {
protected:
    // Tables and rows are created once for the whole suite, on one database that every test
    // shares, so a test that changes a row or adds a table puts it back before it ends.
    static void SetUpTestSuite() {
        database = new test::TestDatabase();
        auto c = database->Connect();
        // PEDIDO_PRODUTO repeats PEDIDO's CODIGO_EMPRESA, CODIGO_PEDIDO and CODIGO_VENDEDOR, and
        // PRODUTO repeats CODIGO_PRODUTO and NOME_PRODUTO, which the join test needs to get
        // numbered duplicate names.
        c->Execute(
            "CREATE TABLE PEDIDO (CODIGO_EMPRESA INTEGER NOT NULL, CODIGO_PEDIDO INTEGER NOT NULL,"
            " CODIGO_VENDEDOR INTEGER, NOME_CLIENTE VARCHAR(60), VALOR_PEDIDO NUMERIC(15,2),"
            " PRIMARY KEY (CODIGO_EMPRESA, CODIGO_PEDIDO))");
        c->Execute(
            "CREATE TABLE PEDIDO_PRODUTO (CODIGO_EMPRESA INTEGER NOT NULL, CODIGO_PEDIDO INTEGER NOT NULL,"
            " PEDIDO_ITEM INTEGER NOT NULL, CODIGO_PRODUTO INTEGER, CODIGO_VENDEDOR INTEGER,"
            " NOME_PRODUTO VARCHAR(60), UNIDADE_PRODUTO CHAR(3), HORA_PEDIDOPRODUTO VARCHAR(15),"
            " QTDADE_PRODUTO DOUBLE PRECISION, VALOR_UNITARIO NUMERIC(15,4), OBS_PEDIDOPRODUTO BLOB SUB_TYPE TEXT,"
            " PRIMARY KEY (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM))");
        c->Execute(
            "CREATE TABLE PRODUTO (CODIGO_PRODUTO INTEGER NOT NULL PRIMARY KEY, NOME_PRODUTO VARCHAR(60),"
            " IMAGEM_PRODUTO BLOB, CADASTRO DATE, ALTERADO TIMESTAMP, ABRE TIME)");
        c->Execute("INSERT INTO PEDIDO VALUES (1, 7, 3, 'Mesa do João', 12.5)");
        // NOME_PRODUTO is stored with two trailing blanks in a VARCHAR, and 'UN' goes into
        // CHAR(3), so the server pads it to 'UN '; the text tests read both back as stored.
        c->Execute(
            "INSERT INTO PEDIDO_PRODUTO VALUES (1, 7, 1, 10, 4, 'SUCO  ', 'UN', '14:05:09', 2, 5.5, 'sem gelo')");
        // Every column of item 2 is NULL except its keys and CODIGO_PRODUTO 11. The product code
        // lets the inner join to PRODUTO still return this row; the NULLs are read by the NULL
        // test.
        c->Execute("INSERT INTO PEDIDO_PRODUTO VALUES (1, 7, 2, 11, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
        c->Execute(
            "INSERT INTO PRODUTO VALUES (10, 'SUCO LARANJA', NULL, '2024-03-09', '2024-03-09 18:30:05.1234', "
            "'07:08:09')");
        // The blob is bound as a parameter, with an explicit length of 6 so the zero byte inside
        // the literal stays in the string; the read test compares it with the same length.
        c->Execute("INSERT INTO PRODUTO (CODIGO_PRODUTO, NOME_PRODUTO, IMAGEM_PRODUTO) VALUES (11, 'PÃO', ?)",
                   {std::string("\xFF\xD8\x00\x01\xFF\xD9", 6)});
    }
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }

    // Each test opens its own connection on the shared database, so transactions left by one test
    // stay out of the next.
    void SetUp() override { connection = database->Connect(); }

    // The DataSet is returned on the heap so a test can keep it and later replace it, as the blob
    // test does, while it stays bound to this test's connection.
    std::unique_ptr<DataSet> Query(const std::string& sql) {
        auto ds = std::make_unique<DataSet>(*connection);
        ds->SetCommandText(sql);
        ds->Open();
        return ds;
    }

    static test::TestDatabase* database;
    std::unique_ptr<Connection> connection;
};

test::TestDatabase* DataSetTest::database = nullptr;

TEST_F(DataSetTest, JoinedColumnsOfTheSameNameAreNumberedInSelectOrder) {
    DataSet ds(*connection);
    // Columns come in select order, A.* first. A later column whose name is already taken gets the
    // suffix _1, so PRODUTO's CODIGO_PRODUTO becomes CODIGO_PRODUTO_1. An explicit alias such as
    // COD_VENDEDOR keeps its own name.
    ds.SetCommandText(
        "SELECT A.*, B.*, P.* , B.CODIGO_VENDEDOR AS COD_VENDEDOR FROM PEDIDO A  LEFT JOIN PEDIDO_PRODUTO B"
        " ON (B.CODIGO_EMPRESA = A.CODIGO_EMPRESA)  AND (B.CODIGO_PEDIDO = A.CODIGO_PEDIDO)"
        "  JOIN PRODUTO P ON (P.CODIGO_PRODUTO = B.CODIGO_PRODUTO)  WHERE A.CODIGO_EMPRESA = 1 AND A.CODIGO_PEDIDO = 7"
        " ORDER BY B.PEDIDO_ITEM");
    ds.Open();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ds.FieldCount(); ++i) names.push_back(ds.Fields(i).FieldName());
    EXPECT_EQ(names, (std::vector<std::string>{"CODIGO_EMPRESA",     "CODIGO_PEDIDO",
                                               "CODIGO_VENDEDOR",    "NOME_CLIENTE",
                                               "VALOR_PEDIDO",       "CODIGO_EMPRESA_1",
                                               "CODIGO_PEDIDO_1",    "PEDIDO_ITEM",
                                               "CODIGO_PRODUTO",     "CODIGO_VENDEDOR_1",
                                               "NOME_PRODUTO",       "UNIDADE_PRODUTO",
                                               "HORA_PEDIDOPRODUTO", "QTDADE_PRODUTO",
                                               "VALOR_UNITARIO",     "OBS_PEDIDOPRODUTO",
                                               "CODIGO_PRODUTO_1",   "NOME_PRODUTO_1",
                                               "IMAGEM_PRODUTO",     "CADASTRO",
                                               "ALTERADO",           "ABRE",
                                               "COD_VENDEDOR"}));
    // Both lines of order 7 join a product, 10 and 11, so the result has two rows.
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    // The lookup in lower case finds the column, so FieldByName does not depend on letter case.
    EXPECT_EQ(ds.FieldByName("codigo_vendedor").AsInteger(), 3);  // the header's, PEDIDO comes first
    EXPECT_EQ(ds.FieldByName("COD_VENDEDOR").AsInteger(), 4);
    EXPECT_EQ(ds.FieldByName("NOME_PRODUTO").AsString(), "SUCO  ");  // the line's, as stored
    EXPECT_EQ(ds.FieldByName("NOME_PRODUTO_1").AsString(), "SUCO LARANJA");
}

TEST_F(DataSetTest, NullsReadAsZeroEmptyTextOrZeroAmount) {
    auto ds = Query("SELECT * FROM PEDIDO_PRODUTO WHERE PEDIDO_ITEM = 2");
    for (const char* name :
         {"CODIGO_VENDEDOR", "QTDADE_PRODUTO", "VALOR_UNITARIO", "NOME_PRODUTO", "OBS_PEDIDOPRODUTO"}) {
        Field& f = ds->FieldByName(name);
        EXPECT_TRUE(f.IsNull()) << name;
        EXPECT_EQ(f.AsInteger(), 0) << name;
        EXPECT_EQ(f.AsString(), "") << name;
        // Each accessor gives its type's empty value for a NULL: 0, an empty string, or a default
        // Currency.
        EXPECT_EQ(f.AsCurrency(), Currency()) << name;
    }
    // An empty result reads as NULLs too.
    auto none = Query("SELECT * FROM PEDIDO WHERE CODIGO_PEDIDO = 0");
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_TRUE(none->Eof());
    // On an empty result FieldByName still finds the column and reads it as NULL, so code reading
    // a missing row does not need to test IsEmpty first.
    EXPECT_EQ(none->FieldByName("CODIGO_VENDEDOR").AsInteger(), 0);
    EXPECT_EQ(none->FieldByName("NOME_CLIENTE").AsString(), "");
}

TEST_F(DataSetTest, TextsKeepTrailingBlanksAndFixedTextItsPadding) {
    auto ds = Query(
        "SELECT NOME_PRODUTO, UNIDADE_PRODUTO, CAST('ção' AS CHAR(5)) AS PADDED FROM PEDIDO_PRODUTO"
        " WHERE PEDIDO_ITEM = 1");
    EXPECT_EQ(ds->FieldByName("NOME_PRODUTO").AsString(), "SUCO  ");
    EXPECT_EQ(ds->FieldByName("UNIDADE_PRODUTO").AsString(), "UN ");
    EXPECT_EQ(ds->FieldByName("PADDED").AsString(), "ção  ");  // five characters, not twenty bytes
    // Size gives the declared CHAR length of 3 characters, the same length as the padded text read
    // above.
    EXPECT_EQ(ds->FieldByName("UNIDADE_PRODUTO").Size(), 3);
}

TEST_F(DataSetTest, ValuesKeepTheirTypes) {
    auto line = Query("SELECT * FROM PEDIDO_PRODUTO WHERE PEDIDO_ITEM = 1");
    EXPECT_EQ(line->FieldByName("VALOR_UNITARIO").DataType(), FieldType::Currency);
    // The raw Currency value carries four decimals: 5.5 × 10000 = 55000. Likewise 12.5 gives
    // 125000 and 12.5 × 3 = 37.5 gives 375000.
    EXPECT_EQ(line->FieldByName("VALOR_UNITARIO").AsCurrency().raw(), 55000);
    EXPECT_DOUBLE_EQ(line->FieldByName("QTDADE_PRODUTO").AsFloat(), 2.0);
    EXPECT_EQ(line->FieldByName("OBS_PEDIDOPRODUTO").DataType(), FieldType::Memo);
    EXPECT_EQ(line->FieldByName("OBS_PEDIDOPRODUTO").AsString(), "sem gelo");
    EXPECT_EQ(line->FieldByName("HORA_PEDIDOPRODUTO").AsString(), "14:05:09");

    auto header = Query(
        "SELECT VALOR_PEDIDO, VALOR_PEDIDO * 3 AS TRIPLO, CAST(1.23456 AS NUMERIC(18,5)) AS FINO"
        " FROM PEDIDO");
    EXPECT_EQ(header->FieldByName("VALOR_PEDIDO").AsCurrency().raw(), 125000);
    // The decimal comma comes from the regional settings applied at startup. The text drops the
    // trailing zero of the column's scale of 2.
    EXPECT_EQ(header->FieldByName("VALOR_PEDIDO").AsString(), "12,5");
    EXPECT_EQ(header->FieldByName("TRIPLO").AsCurrency().raw(), 375000);
    // With five decimals the value is read as Float, not Currency, whose raw values above carry
    // four.
    EXPECT_EQ(header->FieldByName("FINO").DataType(), FieldType::Float);
    EXPECT_DOUBLE_EQ(header->FieldByName("FINO").AsFloat(), 1.23456);
}

TEST_F(DataSetTest, BinaryBlobsReadAsBytesAndDatesAsRegionalText) {
    auto ds = Query("SELECT * FROM PRODUTO ORDER BY CODIGO_PRODUTO");
    EXPECT_TRUE(ds->FieldByName("IMAGEM_PRODUTO").IsNull());
    EXPECT_EQ(ds->FieldByName("CADASTRO").AsString(), "09/03/2024");
    EXPECT_EQ(ds->FieldByName("ABRE").AsString(), "07:08:09");
    // The text form shows whole seconds only, while AsDateTime keeps the fraction cut to
    // milliseconds: .1234 becomes 123.
    EXPECT_EQ(ds->FieldByName("ALTERADO").AsString(), "09/03/2024 18:30:05");
    EXPECT_EQ(ds->FieldByName("ALTERADO").AsDateTime().millisecond, 123);
    ds->Next();
    EXPECT_EQ(ds->FieldByName("IMAGEM_PRODUTO").DataType(), FieldType::Blob);
    EXPECT_EQ(ds->FieldByName("IMAGEM_PRODUTO").AsBytes(), std::string("\xFF\xD8\x00\x01\xFF\xD9", 6));
    EXPECT_EQ(ds->FieldByName("NOME_PRODUTO").AsString(), "PÃO");
}

TEST_F(DataSetTest, ABlobIsFetchedOnlyWhenItsFieldIsReadOrItsRowEdited) {
    connection->Execute("CREATE TABLE FOTO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), IMAGEM BLOB)");
    // Two megabytes: reading them costs the server some 256 page fetches.
    const std::string picture(2 << 20, 'x');
    connection->Execute("INSERT INTO FOTO VALUES (1, 'picanha', ?)", {picture});
    // The read runs in a transaction of its own and then rolls it back, so each call sees a fresh
    // snapshot of the monitoring counters.
    auto fetches = [&] {
        connection->StartTransaction();
        auto io = Query(
            "SELECT S.MON$PAGE_FETCHES AS N FROM MON$IO_STATS S JOIN MON$ATTACHMENTS A ON A.MON$STAT_ID = "
            "S.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
        const auto n = io->FieldByName("N").AsInteger();
        connection->Rollback();
        return n;
    };

    const auto before = fetches();
    auto ds = Query("SELECT * FROM FOTO");
    EXPECT_EQ(ds->FieldByName("NOME").AsString(), "picanha");
    const auto read = fetches();
    // Opening the row and reading NOME may cost under 100 page fetches, while reading the blob
    // must cost over 200. The gap shows the blob was not fetched with the row.
    EXPECT_LT(read - before, 100);
    EXPECT_EQ(ds->FieldByName("IMAGEM").AsBytes(), picture);
    EXPECT_GT(fetches() - read, 200);

    // Read after the transaction that fetched the row has ended; an edit
    // keeps the blob, and Cancel gives it back.
    connection->StartTransaction();
    // The row is fetched inside a transaction that is committed before the edit, so the blob must
    // still be reachable after the transaction that read the row has ended.
    ds = Query("SELECT * FROM FOTO");
    connection->Commit();
    ds->Edit();
    ds->FieldByName("IMAGEM").Clear();
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("IMAGEM").AsBytes(), picture);
    ds->Edit();
    ds->FieldByName("NOME").SetAsString("picanha fatiada");
    ds->Post();
    // ApplyUpdates(0) returning 0 means no row was refused. The read that follows shows that
    // changing NOME left the stored blob as it was.
    EXPECT_EQ(ds->ApplyUpdates(0), 0) << ds->LastApplyError();
    EXPECT_EQ(Query("SELECT * FROM FOTO")->FieldByName("IMAGEM").AsBytes(), picture);
    // The table is dropped so the suite's shared database keeps only the tables SetUpTestSuite
    // made.
    connection->Execute("DROP TABLE FOTO");
}

TEST_F(DataSetTest, ReopeningRunsTheNewCommandText) {
    DataSet ds(*connection);
    ds.SetCommandText("SELECT * FROM PRODUTO WHERE CODIGO_PRODUTO = 10");
    ds.Open();
    EXPECT_EQ(ds.FieldByName("NOME_PRODUTO").AsString(), "SUCO LARANJA");
    ds.Close();
    ds.SetCommandText("SELECT * FROM PEDIDO");
    ds.Open();
    EXPECT_EQ(ds.FieldByName("NOME_CLIENTE").AsString(), "Mesa do João");
    // After Close and a new command text, only the new statement's columns exist: FindField
    // answers nullptr for an old column and FieldByName throws.
    EXPECT_EQ(ds.FindField("CADASTRO"), nullptr);
    EXPECT_THROW(ds.FieldByName("CADASTRO"), DbError);
}

TEST_F(DataSetTest, AReadByBoundKeysEditsAndStoresItsRowLikeAnyOther) {
    DataSet ds(*connection);
    // The three keys are bound in order to the placeholders and select item 2 of order 7.
    Reopen(ds, "SELECT * FROM PEDIDO_PRODUTO WHERE CODIGO_EMPRESA = ? AND CODIGO_PEDIDO = ? AND PEDIDO_ITEM = ?",
           {std::int64_t{1}, std::int64_t{7}, std::int64_t{2}});
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.Edit();
    ds.FieldByName("NOME_PRODUTO").SetAsString("ÁGUA");
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(Query("SELECT NOME_PRODUTO FROM PEDIDO_PRODUTO WHERE PEDIDO_ITEM = 2")->Fields(0).AsString(), "ÁGUA");
    // The name is put back to NULL because other tests on the shared data, such as the NULL test,
    // expect item 2 to be all NULLs, and tests may run in any order.
    connection->Execute("UPDATE PEDIDO_PRODUTO SET NOME_PRODUTO = NULL WHERE PEDIDO_ITEM = 2");
}

TEST_F(DataSetTest, ARefusedStatementRaisesTheServersText) {
    DataSet ds(*connection);
    ds.SetCommandText("SELECT NO_SUCH_COLUMN FROM PEDIDO");
    try {
        ds.Open();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("NO_SUCH_COLUMN"), std::string::npos) << e.what();
        // An unknown column is reported with SQLSTATE 42S22 and counts as neither a key violation
        // nor an update conflict.
        EXPECT_EQ(e.SqlState(), "42S22");
        EXPECT_FALSE(e.IsKeyViolation());
        EXPECT_FALSE(e.IsUpdateConflict());
    }
    // A failed Open leaves the DataSet closed, so it can take a new command text at once.
    EXPECT_FALSE(ds.Active());
    ds.SetCommandText("DELETE FROM PEDIDO WHERE 1 = 0");
    // Open needs a statement that returns a result set, so it throws even for a DELETE that
    // changes nothing; such statements go through DataSet::Execute instead.
    EXPECT_THROW(ds.Open(), DbError);  // no rows to open
}

}  // namespace
}  // namespace quindel::db
