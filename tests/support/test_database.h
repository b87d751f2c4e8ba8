#pragma once
// TestDatabase: a fresh database file on the test server for one test,
// dropped again at the end.
//   quindel::test::TestDatabase db(quindel::test::kDemoScripts);
//   auto connection = db.Connect();
// The file is 127.0.0.1:/var/tmp/quindel-tests/<unique>.fdb (the folder can
// be changed with QUINDEL_TEST_DB_DIR), user SYSDBA, page size 8192, UTF8.
// Scripts run in order through isql-fb, as scripts/demo-db runs them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace quindel::test {

// The SYSDBA password of the test server and of the embedded engine
// (scripts/firebird.env).
inline constexpr const char* kSysdbaPassword = QUINDEL_SYSDBA_PASSWORD;

// The demo back-office schema and data, relative to the repository root.
inline const std::vector<std::string> kDemoScripts = {"demo/schema.sql", "demo/data.sql"};

// The rows of a query, each column name to its value as text (NULL as "").
using Row = std::map<std::string, std::string>;
std::vector<Row> QueryRows(db::Connection& connection, const std::string& sql);

class TestDatabase {
public:
    // `scripts`: SQL files, absolute or relative to the repository root.
    // Raises std::runtime_error with isql's output when a step fails.
    explicit TestDatabase(const std::vector<std::string>& scripts = {}) : TestDatabase(scripts, "127.0.0.1") {}
    // On the server at `server` ("host" or "host/port") instead.
    TestDatabase(const std::vector<std::string>& scripts, const std::string& server);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // "127.0.0.1:/var/tmp/quindel-tests/<unique>.fdb"
    const std::string& Location() const { return location_; }
    // Connection parameter lines for this database, as the session module
    // keeps them ("DataBase=...", "User_Name=sysdba", "Password=...", ...).
    std::vector<std::string> Params() const;
    // A connection on Params(), connected.
    std::unique_ptr<db::Connection> Connect() const;

    void RunScript(const std::string& script) const;

private:
    std::string location_;
};

}  // namespace quindel::test
