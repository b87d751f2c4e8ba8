// Storing a DataSet's changes on a real server: which statements an
// appended or edited row becomes, and how failed rows are counted.

#include <gtest/gtest.h>

#include <string>

#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "support/test_database.h"

namespace quindel::db {
namespace {

class ApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        database = std::make_unique<test::TestDatabase>();
        connection = database->Connect();
        other = database->Connect();
        connection->Execute(
            "CREATE TABLE MESA (IDMESA INTEGER NOT NULL PRIMARY KEY, CODIGO_MESA VARCHAR(10),"
            " SITUACAO_MESA CHAR(1) DEFAULT 'L', CODIGO_PEDIDO INTEGER, NOME VARCHAR(60), VALOR NUMERIC(15,4),"
            " QTDADE DOUBLE PRECISION, ABERTA TIMESTAMP, OBS BLOB SUB_TYPE TEXT)");
        connection->Execute(
            "INSERT INTO MESA (IDMESA, CODIGO_MESA, SITUACAO_MESA, ABERTA, OBS)"
            " VALUES (1, '001', 'L', '2024-03-09 18:30:05.1234', 'janela')");
    }

    // A fresh read of one column of MESA row `id` on the other connection.
    std::string Stored(int id, const std::string& column) {
        DataSet ds(*other);
        ds.SetCommandText("SELECT " + column + " FROM MESA WHERE IDMESA = " + std::to_string(id));
        ds.Open();
        return ds.IsEmpty() ? "<no row>" : ds.Fields(0).IsNull() ? "<null>" : ds.Fields(0).AsString();
    }

    std::unique_ptr<DataSet> Open(const std::string& sql) {
        auto ds = std::make_unique<DataSet>(*connection);
        ds->SetCommandText(sql);
        ds->Open();
        return ds;
    }

    void AppendMesa(DataSet& ds, int id, const std::string& code) {
        ds.Append();
        ds.FieldByName("IDMESA").SetAsInteger(id);
        ds.FieldByName("CODIGO_MESA").SetAsString(code);
        ds.Post();
    }

    std::unique_ptr<test::TestDatabase> database;
    std::unique_ptr<Connection> connection, other;
};

TEST_F(ApplyTest, AnAppendedRowIsInsertedWithOnlyTheColumnsGivenAValue) {
    auto ds = Open("SELECT * FROM MESA WHERE IDMESA = 2");
    AppendMesa(*ds, 2, "002");
    EXPECT_EQ(ds->ChangeCount(), 1);
    EXPECT_EQ(ds->ApplyUpdates(0), 0) << ds->LastApplyError();
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(Stored(2, "CODIGO_MESA"), "002");
    EXPECT_EQ(Stored(2, "SITUACAO_MESA"), "L");  // the column's default: not named in the INSERT
    EXPECT_EQ(Stored(2, "CODIGO_PEDIDO"), "<null>");
}

TEST_F(ApplyTest, AnEditedRowUpdatesTheChangedColumnsFindingItByEveryValueHeld) {
    // CODIGO_PEDIDO is NULL (found with IS NULL), OBS a blob (not compared),
    // ABERTA has a fraction below the millisecond, PED another name for a column.
    auto ds = Open("SELECT M.*, M.CODIGO_PEDIDO AS PED FROM MESA M WHERE IDMESA = 1");
    ds->Edit();
    ds->FieldByName("SITUACAO_MESA").SetAsString("A");
    ds->FieldByName("CODIGO_PEDIDO").SetAsInteger(7);
    ds->FieldByName("OBS").SetAsString("perto da janela");
    ds->Post();
    EXPECT_EQ(ds->ApplyUpdates(0), 0) << ds->LastApplyError();
    EXPECT_EQ(Stored(1, "SITUACAO_MESA"), "A");
    EXPECT_EQ(Stored(1, "CODIGO_PEDIDO"), "7");
    EXPECT_EQ(Stored(1, "OBS"), "perto da janela");

    // The values just stored are the ones the next change is found by.
    ds->Edit();
    ds->FieldByName("SITUACAO_MESA").SetAsString("X");
    EXPECT_EQ(ds->ApplyUpdates(0), 0) << ds->LastApplyError();  // posts the edit first
    EXPECT_EQ(Stored(1, "SITUACAO_MESA"), "X");
}

TEST_F(ApplyTest, AnInsertedRowIsFoundAgainByTheValuesItWasInsertedWith) {
    auto ds = Open("SELECT * FROM MESA WHERE IDMESA IN (3, 4)");
    AppendMesa(*ds, 3, "003");
    ds->Edit();
    ds->FieldByName("SITUACAO_MESA").SetAsString("L");
    ds->FieldByName("NOME").SetAsString("Varanda");  // still one INSERT
    ds->Post();
    ASSERT_EQ(ds->ApplyUpdates(0), 0) << ds->LastApplyError();
    EXPECT_EQ(Stored(3, "NOME"), "Varanda");
    ds->Edit();
    ds->FieldByName("CODIGO_PEDIDO").SetAsInteger(9);
    ds->Post();
    EXPECT_EQ(ds->ApplyUpdates(0), 0) << ds->LastApplyError();
    EXPECT_EQ(Stored(3, "CODIGO_PEDIDO"), "9");

    // A default the server gave is not among the values held (NULL), so
    // the row is not found: callers that need it read the row again.
    AppendMesa(*ds, 4, "004");
    ASSERT_EQ(ds->ApplyUpdates(0), 0) << ds->LastApplyError();
    ds->Edit();
    ds->FieldByName("CODIGO_PEDIDO").SetAsInteger(9);
    EXPECT_EQ(ds->ApplyUpdates(0), 1);
    EXPECT_EQ(Stored(4, "CODIGO_PEDIDO"), "<null>");
}

TEST_F(ApplyTest, EditingWithoutARowIsRefusedRatherThanTurnedIntoAnInsert) {
    auto ds = Open("SELECT * FROM MESA WHERE CODIGO_MESA = 'nenhuma'");
    EXPECT_THROW(ds->Edit(), DbError);
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
}

TEST_F(ApplyTest, AnUpdateFailsWithoutRaisingWhenAnotherConnectionChangedTheRow) {
    auto ds = Open("SELECT * FROM MESA WHERE CODIGO_MESA = '001'");
    other->Execute("UPDATE MESA SET CODIGO_PEDIDO = 5 WHERE IDMESA = 1");
    ds->Edit();
    ds->FieldByName("SITUACAO_MESA").SetAsString("A");
    ds->Post();
    int failed = -1;
    EXPECT_NO_THROW(failed = ds->ApplyUpdates(0));
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(ds->LastApplyError().empty());
    EXPECT_EQ(ds->ChangeCount(), 1);  // still pending
    EXPECT_EQ(Stored(1, "SITUACAO_MESA"), "L");
    EXPECT_EQ(Stored(1, "CODIGO_PEDIDO"), "5");
}

TEST_F(ApplyTest, ARefusedInsertIsAFailedRowAndNothingOfTheApplyIsStored) {
    auto ds = Open("SELECT * FROM MESA WHERE IDMESA > 1");
    AppendMesa(*ds, 4, "004");
    AppendMesa(*ds, 1, "dup");  // the key of the stored row
    AppendMesa(*ds, 5, "005");
    int failed = -1;
    EXPECT_NO_THROW(failed = ds->ApplyUpdates(0));
    EXPECT_EQ(failed, 1);  // stops at the first failure
    EXPECT_NE(ds->LastApplyError().find("PRIMARY or UNIQUE KEY"), std::string::npos) << ds->LastApplyError();
    EXPECT_EQ(Stored(4, "CODIGO_MESA"), "<no row>");
    EXPECT_EQ(Stored(5, "CODIGO_MESA"), "<no row>");
    EXPECT_EQ(Stored(1, "CODIGO_MESA"), "001");
    EXPECT_EQ(ds->ChangeCount(), 3);

    // Going on past failures stores the others and counts each failure.
    EXPECT_EQ(ds->ApplyUpdates(-1), 1);
    EXPECT_EQ(Stored(4, "CODIGO_MESA"), "004");
    EXPECT_EQ(Stored(5, "CODIGO_MESA"), "005");
    EXPECT_EQ(ds->ChangeCount(), 1);
}

TEST_F(ApplyTest, InsideATransactionTheChangesJoinIt) {
    auto ds = Open("SELECT * FROM MESA WHERE IDMESA = 6");
    connection->StartTransaction();
    AppendMesa(*ds, 6, "006");
    EXPECT_EQ(ds->ApplyUpdates(0), 0) << ds->LastApplyError();
    EXPECT_EQ(Stored(6, "CODIGO_MESA"), "<no row>");  // not committed yet
    connection->Rollback();
    EXPECT_EQ(Stored(6, "CODIGO_MESA"), "<no row>");

    connection->StartTransaction();
    AppendMesa(*ds, 7, "007");
    AppendMesa(*ds, 1, "dup");
    EXPECT_EQ(ds->ApplyUpdates(0), 1);
    EXPECT_TRUE(connection->InTransaction());  // the caller decides
    connection->Commit();
    EXPECT_EQ(Stored(7, "CODIGO_MESA"), "007");
}

TEST_F(ApplyTest, TextsAmountsAndTimesGoThroughBoundParametersUnchanged) {
    const std::string name = "Mesa d'Ávila \"Çé\" -- '; DROP TABLE MESA; 日本";
    const std::string note(70000, 'x');
    auto ds = Open("SELECT * FROM MESA WHERE IDMESA = 8");
    ds->Append();
    ds->FieldByName("IDMESA").SetAsInteger(8);
    ds->FieldByName("CODIGO_MESA").SetAsString("O'Neil");
    ds->FieldByName("NOME").SetAsString(name);
    ds->FieldByName("OBS").SetAsString(note + "ção");
    ds->FieldByName("VALOR").SetAsCurrency(Currency::fromRaw(25001));
    ds->FieldByName("QTDADE").SetAsFloat(0.1);
    ds->FieldByName("ABERTA").SetAsDateTime(rtl::DateTime{2024, 12, 31, 23, 59, 58, 999});
    ds->Post();
    ASSERT_EQ(ds->ApplyUpdates(0), 0) << ds->LastApplyError();

    auto back = Open("SELECT * FROM MESA WHERE CODIGO_MESA = 'O''Neil'");
    ASSERT_EQ(back->RecordCount(), 1);
    EXPECT_EQ(back->FieldByName("NOME").AsString(), name);
    EXPECT_EQ(back->FieldByName("OBS").AsString(), note + "ção");
    EXPECT_EQ(back->FieldByName("VALOR").AsCurrency().raw(), 25001);
    EXPECT_EQ(back->FieldByName("QTDADE").AsFloat(), 0.1);
    EXPECT_EQ(back->FieldByName("ABERTA").AsDateTime(), (rtl::DateTime{2024, 12, 31, 23, 59, 58, 999}));

    // Found again by those same values.
    back->Edit();
    back->FieldByName("SITUACAO_MESA").SetAsString("A");
    EXPECT_EQ(back->ApplyUpdates(0), 0) << back->LastApplyError();
    EXPECT_EQ(Stored(8, "SITUACAO_MESA"), "A");

    // A text longer than its column is refused: a failed row, not a cut text.
    back->Edit();
    back->FieldByName("CODIGO_MESA").SetAsString(std::string(11, '9'));
    EXPECT_EQ(back->ApplyUpdates(0), 1);
    EXPECT_EQ(Stored(8, "CODIGO_MESA"), "O'Neil");
}

}  // namespace
}  // namespace quindel::db
