// Connections on a real server: transactions, statements without rows,
// and the errors callers tell apart.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/idle_attachments.h"
#include "platform/db/releaser.h"
#include "platform/db/reopen.h"
#include "platform/db/statement_cache.h"
#include "platform/db/transaction.h"
#include "support/test_database.h"

namespace quindel::db {
namespace {

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection = database.Connect();
        other = database.Connect();
        connection->Execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
        connection->Execute("INSERT INTO T VALUES (1, 'um')");
    }

    std::int64_t Count(Connection& on) {
        DataSet ds(on);
        ds.SetCommandText("SELECT COUNT(*) AS N FROM T");
        ds.Open();
        return ds.FieldByName("N").AsInteger();
    }

    test::TestDatabase database;
    std::unique_ptr<Connection> connection, other;
};

TEST_F(ConnectionTest, OutsideATransactionEachStatementIsCommittedAtOnce) {
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(connection->Execute("INSERT INTO T VALUES (?, ?)", {std::int64_t{2}, std::string("dois")}), 1u);
    EXPECT_EQ(Count(*other), 2);
    EXPECT_EQ(connection->Execute("UPDATE T SET NOME = 'x'"), 2u);
    // The same through a DataSet's command text.
    DataSet statement(*connection);
    statement.SetCommandText("DELETE FROM T WHERE ID = 2");
    EXPECT_EQ(statement.Execute(), 1u);
    EXPECT_EQ(Count(*other), 1);
    // Not asked for its count, a statement still does its work.
    statement.SetCommandText("DELETE FROM T");
    EXPECT_EQ(statement.Execute(RowCount::NotAsked), 0u);
    EXPECT_EQ(Count(*other), 0);
    // The "COMMIT" the screens send after a statement has nothing left to do.
    EXPECT_EQ(connection->Execute("COMMIT"), 0u);
    EXPECT_FALSE(connection->InTransaction());
}

TEST_F(ConnectionTest, RollbackUndoesAndCommitPublishes) {
    connection->StartTransaction();
    EXPECT_TRUE(connection->InTransaction());
    EXPECT_THROW(connection->StartTransaction(), DbError);
    connection->Execute("INSERT INTO T VALUES (2, 'dois')");
    DataSet ds(*connection);  // reads join the transaction too
    ds.SetCommandText("SELECT * FROM T");
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(Count(*other), 1);
    connection->Rollback();
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(Count(*connection), 1);

    connection->StartTransaction();
    connection->Execute("INSERT INTO T VALUES (3, 'três')");
    connection->Execute("commit ;");  // a COMMIT statement ends the transaction
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(Count(*other), 2);
}

TEST_F(ConnectionTest, AFailedStatementLeavesTheTransactionToTheCaller) {
    connection->StartTransaction();
    connection->Execute("INSERT INTO T VALUES (2, 'dois')");
    try {
        connection->Execute("INSERT INTO T VALUES (1, 'de novo')");
        FAIL() << "no error for a duplicate key";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.IsKeyViolation());
        EXPECT_FALSE(e.IsUpdateConflict());
        EXPECT_EQ(e.SqlState(), "23000");
        EXPECT_NE(std::string(e.what()).find("violation of PRIMARY or UNIQUE KEY"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(connection->InTransaction());
    connection->Rollback();
    EXPECT_EQ(Count(*other), 1);
    connection->Disconnect();  // nothing left open that would keep it from detaching
    EXPECT_FALSE(connection->Connected());
}

TEST_F(ConnectionTest, ATransactionGuardRollsBackEveryPathButCommit) {
    // Left by an exception.
    try {
        Transaction transaction(*connection);
        EXPECT_THROW(Transaction second(*connection), DbError);  // one at a time
        connection->Execute("INSERT INTO T VALUES (2, 'dois')");
        throw std::runtime_error("handler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(Count(*connection), 1);

    // Committed: leaving the scope then does nothing.
    {
        Transaction transaction(*connection);
        connection->Execute("INSERT INTO T VALUES (2, 'dois')");
        transaction.Commit();
        EXPECT_FALSE(connection->InTransaction());
        EXPECT_THROW(transaction.Commit(), DbError);
    }
    EXPECT_EQ(Count(*other), 2);

    // Handed out of the function that started it: the new owner ends it.
    auto started = [&] {
        Transaction transaction(*connection);
        connection->Execute("INSERT INTO T VALUES (3, 'três')");
        return transaction;
    };
    {
        Transaction transaction = started();
        EXPECT_TRUE(connection->InTransaction());
    }
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(Count(*connection), 2);

    // Ended by a COMMIT statement: a transaction started after it is not
    // the guard's to roll back.
    {
        Transaction transaction(*connection);
        connection->Execute("INSERT INTO T VALUES (3, 'três')");
        connection->Execute("COMMIT");
        connection->StartTransaction();
    }
    EXPECT_TRUE(connection->InTransaction());
    connection->Rollback();
    EXPECT_EQ(Count(*other), 3);
}

TEST_F(ConnectionTest, ATransactionGuardOnALostConnectionEndsWithoutThrowing) {
    DataSet id(*connection);
    id.SetCommandText("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE");
    id.Open();
    {
        Transaction transaction(*connection);
        connection->Execute("INSERT INTO T VALUES (2, 'dois')");
        other->Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {id.FieldByName("ID").AsInteger()});
    }
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(Count(*other), 1);
}

TEST_F(ConnectionTest, AWriterWaitsForTheRowsLockAndThenSeesTheConflict) {
    connection->StartTransaction();
    connection->Execute("UPDATE T SET NOME = 'A' WHERE ID = 1");
    other->StartTransaction();
    auto blocked = std::async(std::launch::async, [&] { other->Execute("UPDATE T SET NOME = 'B' WHERE ID = 1"); });
    EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);  // waiting on the lock
    connection->Commit();
    try {
        blocked.get();
        FAIL() << "no conflict";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.IsUpdateConflict()) << e.what();
        EXPECT_FALSE(e.IsKeyViolation());
        EXPECT_EQ(e.SqlState(), "40001");
        EXPECT_GT(e.GdsCodes().size(), 1u);
    }
    other->Rollback();

    // When the holder rolls back, the waiting writer goes ahead.
    connection->StartTransaction();
    connection->Execute("UPDATE T SET NOME = 'C' WHERE ID = 1");
    auto waiting =
        std::async(std::launch::async, [&] { return other->Execute("UPDATE T SET NOME = 'D' WHERE ID = 1"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    connection->Rollback();
    EXPECT_EQ(waiting.get(), 1u);
}

// What the server's monitoring tables show of `connection`'s attachment,
// read by `from` in a transaction of its own (a fresh snapshot).
std::vector<std::string> Monitored(Connection& from, Connection& connection, const std::string& select) {
    DataSet id(connection);
    id.SetCommandText("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE");
    id.Open();
    from.StartTransaction();
    DataSet rows(from);
    rows.SetCommandText(select + " AND MON$ATTACHMENT_ID = " + id.FieldByName("ID").AsString());
    rows.Open();
    std::vector<std::string> values;
    for (rows.First(); !rows.Eof(); rows.Next()) values.push_back(rows.Fields(0).AsString());
    from.Rollback();
    return values;
}

TEST_F(ConnectionTest, StatementsStayPreparedByTextUntilTheConnectionDetaches) {
    auto prepared = [&] {
        return Monitored(
                   *other, *connection,
                   "SELECT MON$SQL_TEXT FROM MON$STATEMENTS WHERE MON$SQL_TEXT STARTING WITH 'SELECT NOME FROM T'")
            .size();
    };
    for (int i = 0; i < 3; ++i) {
        DataSet ds(*connection);
        ds.SetCommandText("SELECT NOME FROM T WHERE ID = 1");
        ds.Open();
        EXPECT_EQ(ds.FieldByName("NOME").AsString(), "um");
    }
    EXPECT_EQ(prepared(), 1u);
    // Texts with their values in them pass through; the cache keeps the
    // most recent ones only.
    for (int i = 0; i < 100; ++i) {
        DataSet ds(*connection);
        ds.SetCommandText("SELECT NOME FROM T WHERE ID = " + std::to_string(i));
        ds.Open();
    }
    // All of them but the one that asks for the attachment's id.
    EXPECT_EQ(prepared(), detail::StatementCache::kCapacity - 1);
    connection->Disconnect();
    connection->Connect();
    EXPECT_EQ(prepared(), 0u);
}

TEST_F(ConnectionTest, ATextWithItsKeysBoundIsPreparedOnceForEveryValue) {
    connection->Execute("INSERT INTO T VALUES (2, 'dois')");
    DataSet ds(*connection);
    for (std::int64_t id : {1, 2, 1, 3}) {
        db::Reopen(ds, "SELECT NOME FROM T WHERE ID = ?", {id});
        EXPECT_EQ(ds.IsEmpty() ? "" : ds.FieldByName("NOME").AsString(), id == 1 ? "um" : id == 2 ? "dois" : "");
    }
    EXPECT_EQ(Monitored(*other, *connection,
                        "SELECT MON$SQL_TEXT FROM MON$STATEMENTS WHERE MON$SQL_TEXT STARTING WITH 'SELECT NOME FROM T'")
                  .size(),
              1u);
    // A text set without values has none: the values of the last one stay out of it.
    ds.Close();
    ds.SetCommandText("SELECT NOME FROM T WHERE ID = 2");
    ds.Open();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "dois");
}

TEST_F(ConnectionTest, ReadsOutsideATransactionShareOneReadOnlyTransactionThatSeesEachCommit) {
    auto transactions = [&] {
        return Monitored(*other, *connection, "SELECT MON$READ_ONLY FROM MON$TRANSACTIONS WHERE 1 = 1");
    };
    EXPECT_EQ(Count(*connection), 1);
    other->Execute("INSERT INTO T VALUES (2, 'dois')");
    EXPECT_EQ(Count(*connection), 2);
    EXPECT_EQ(transactions(), std::vector<std::string>{"1"});
    // A read that locks its rows needs a transaction that may write.
    DataSet locked(*connection);
    locked.SetCommandText("SELECT ID FROM T WHERE ID = 2 WITH LOCK");
    locked.Open();
    EXPECT_EQ(locked.RecordCount(), 1);
    EXPECT_EQ(transactions(), std::vector<std::string>{"1"});
}

// Ends `on`'s attachment from another connection, as a server restart
// would; returns the attachment's id.
std::int64_t EndAttachment(Connection& on, Connection& from) {
    DataSet id(on);
    id.SetCommandText("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE");
    id.Open();
    const std::int64_t attachment = id.FieldByName("ID").AsInteger();
    from.Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {attachment});
    return attachment;
}

TEST_F(ConnectionTest, ALostConnectionAttachesAgainAndRunsTheStatementOnceMore) {
    const std::int64_t before = EndAttachment(*connection, *other);
    connection->Execute("INSERT INTO T VALUES (2, 'dois')");
    EXPECT_EQ(Count(*other), 2);
    // Reads and statements with rows alike, on an attachment of its own.
    EXPECT_NE(EndAttachment(*connection, *other), before);
    EXPECT_EQ(Count(*connection), 2);
}

TEST_F(ConnectionTest, ALostConnectionInsideATransactionFailsItsStatementAndTheNextAttachesAgain) {
    connection->SetLostConnectionText("sem conexão");
    connection->StartTransaction();
    connection->Execute("INSERT INTO T VALUES (2, 'dois')");
    EndAttachment(*connection, *other);
    try {
        connection->Execute("INSERT INTO T VALUES (3, 'três')");
        FAIL() << "a statement ran in a transaction that died with its attachment";
    } catch (const DbError& e) {
        EXPECT_EQ(std::string(e.what()), "sem conexão");
        EXPECT_TRUE(e.IsConnectionLost());
    }
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(Count(*other), 1);

    connection->StartTransaction();
    connection->Execute("INSERT INTO T VALUES (3, 'três')");
    connection->Commit();
    EXPECT_EQ(Count(*other), 2);
}

TEST_F(ConnectionTest, AnApplyOnALostConnectionIsNoFailedRow) {
    connection->SetLostConnectionText("sem conexão");
    DataSet rows(*connection);
    rows.SetCommandText("SELECT * FROM T");
    rows.Open();
    auto append = [&](std::int64_t id) {
        rows.Append();
        rows.FieldByName("ID").SetAsInteger(id);
        rows.FieldByName("NOME").SetAsString("novo");
        rows.Post();
    };
    // Outside a transaction: applied on the new attachment.
    append(2);
    EndAttachment(*connection, *other);
    EXPECT_EQ(rows.ApplyUpdates(0), 0);
    EXPECT_EQ(Count(*other), 2);

    // Inside one: the whole transaction is gone, and the caller hears so.
    connection->StartTransaction();
    append(3);
    EndAttachment(*connection, *other);
    try {
        rows.ApplyUpdates(0);
        FAIL() << "an apply on a lost connection counted as a refused row";
    } catch (const DbError& e) {
        EXPECT_EQ(std::string(e.what()), "sem conexão");
    }
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(Count(*other), 2);
}

// The attachment `on` uses now.
std::int64_t AttachmentId(Connection& on) {
    DataSet id(on);
    id.SetCommandText("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE");
    id.Open();
    return id.FieldByName("ID").AsInteger();
}

// Which of `ids` are attached, in a fresh snapshot of `from`.
std::set<std::int64_t> Attached(Connection& from, const std::vector<std::int64_t>& ids) {
    from.StartTransaction();
    DataSet rows(from);
    rows.SetCommandText("SELECT MON$ATTACHMENT_ID AS ID FROM MON$ATTACHMENTS");
    rows.Open();
    std::set<std::int64_t> found;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const std::int64_t id = rows.FieldByName("ID").AsInteger();
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) found.insert(id);
    }
    from.Rollback();
    return found;
}

// Releases `connection`, and waits until the process's releaser thread has
// settled what it let go.
void Released(Connection& connection) {
    connection.Release();
    detail::Releaser::Shared().Wait();
}

TEST_F(ConnectionTest, AReleasedAttachmentIsKeptForTheNextConnectionAsTheSameUser) {
    connection->Execute("CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, TEXTO BLOB SUB_TYPE TEXT)");
    connection->Execute("INSERT INTO B VALUES (1, ?)", {std::string(40000, 'x')});
    DataSet withBlob(*connection);
    withBlob.SetCommandText("SELECT * FROM B");
    withBlob.Open();  // its blob is read when asked for, below

    // Released, it holds no statement and no transaction (nothing that
    // keeps the back office from dropping a table it read), and it is taken
    // back at the next statement: no new attachment.
    connection->Execute("CREATE TABLE D (ID INTEGER)");
    DataSet read(*connection);
    read.SetCommandText("SELECT * FROM D");
    read.Open();
    const std::int64_t first = AttachmentId(*connection);
    Released(*connection);
    EXPECT_FALSE(connection->Connected());
    EXPECT_EQ(Attached(*other, {first}).size(), 1u);
    for (const char* held : {"MON$STATEMENTS", "MON$TRANSACTIONS"}) {
        other->StartTransaction();
        DataSet rows(*other);
        rows.SetCommandText(std::string("SELECT COUNT(*) AS N FROM ") + held +
                            " WHERE MON$ATTACHMENT_ID = " + std::to_string(first));
        rows.Open();
        EXPECT_EQ(rows.FieldByName("N").AsInteger(), 0) << held;
        other->Rollback();
    }
    other->Execute("DROP TABLE D");
    EXPECT_EQ(Count(*connection), 1);
    EXPECT_EQ(AttachmentId(*connection), first);
    EXPECT_EQ(withBlob.FieldByName("TEXTO").AsString(), std::string(40000, 'x'));

    // An open transaction keeps its attachment.
    connection->StartTransaction();
    connection->Execute("INSERT INTO T VALUES (2, 'dois')");
    Released(*connection);
    connection->Commit();
    EXPECT_EQ(Count(*other), 2);

    // Another connection as the same user takes it; one with a password of
    // its own never does.
    Released(*connection);
    std::vector<std::string> wrong = database.Params();
    for (std::string& line : wrong)
        if (line.rfind("Password=", 0) == 0) line = "Password=wrong";
    Connection intruder(wrong);
    EXPECT_THROW(intruder.Connect(), DbError);
    auto next = database.Connect();
    EXPECT_EQ(AttachmentId(*next), first);

    // One that died while kept is let go, and the taker attaches anew.
    Released(*next);
    other->Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {first});
    EXPECT_EQ(Count(*connection), 2);
    EXPECT_NE(AttachmentId(*connection), first);

    // A few are kept for the process; the others are detached.
    std::vector<std::unique_ptr<Connection>> many;
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < detail::IdleAttachments::kCapacity + 3; ++i) {
        many.push_back(database.Connect());
        ids.push_back(AttachmentId(*many.back()));
    }
    for (auto& c : many) Released(*c);
    EXPECT_EQ(Attached(*other, ids).size(), detail::IdleAttachments::kCapacity);
}

TEST_F(ConnectionTest, WrongPasswordOrLocationIsRefusedWithTheServersText) {
    Connection wrong(database.Params());
    for (std::string& line : wrong.Params())
        if (line.rfind("Password=", 0) == 0) line = "Password=wrong";
    EXPECT_THROW(wrong.Connect(), DbError);
    EXPECT_FALSE(wrong.Connected());

    Connection missing(database.Params());
    missing.SetDatabase("127.0.0.1:/var/tmp/quindel-tests/does-not-exist.fdb");
    try {
        missing.Connect();
        FAIL() << "no error for a missing database";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("does-not-exist.fdb"), std::string::npos) << e.what();
        EXPECT_NE(e.ErrorCode(), 0);
    }
}

TEST(EmbeddedConnection, ALocationWithoutHostOpensTheFileInProcess) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quindel-embedded-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "demo.fdb").string();
    {
        Connection embedded({"DataBase=" + file, "User_Name=sysdba", std::string("Password=") + test::kSysdbaPassword});
        ASSERT_EQ(std::system(("echo \"CREATE DATABASE '" + file +
                               "' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\" | isql-fb -q -b")
                                  .c_str()),
                  0);
        embedded.Connect();
        embedded.Execute("CREATE TABLE T (ID INTEGER)");
        embedded.Execute("INSERT INTO T VALUES (42)");
        DataSet ds(embedded);
        ds.SetCommandText("SELECT ID FROM T");
        ds.Open();
        EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 42);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quindel::db
