// The connection's parameter lines: where the database location goes and
// how values are looked up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/error.h"

namespace quindel::db {
namespace {

TEST(ConnectionParams, TheFirstLineContainingDatabaseTakesTheLocation) {
    const struct {
        std::vector<std::string> before, after;
    } cases[] = {
        {{"GetDriverFunc=getSQLDriverINTERBASE", "Database=127.0.0.1:C:\\Borvane\\BD\\BORVANE.fdb", "User_Name=sysdba"},
         {"GetDriverFunc=getSQLDriverINTERBASE", "DataBase=/srv/x.fdb", "User_Name=sysdba"}},
        // Anywhere in the line and in any case; only the first such line.
        {{"MyDATABASEPath=a", "Database=b"}, {"DataBase=/srv/x.fdb", "Database=b"}},
        // No such line: the lines stay as they are.
        {{"User_Name=sysdba"}, {"User_Name=sysdba"}},
    };
    for (const auto& c : cases) {
        Connection connection(c.before);
        connection.SetDatabase("/srv/x.fdb");
        EXPECT_EQ(connection.Params(), c.after);
    }
}

TEST(ConnectionParams, ValuesAreLookedUpByNameWithoutRegardToCase) {
    Connection connection({"User_Name=sysdba", "Password=a=b", "Role=RoleName", "ServerCharSet="});
    EXPECT_EQ(connection.ParamValue("USER_NAME"), "sysdba");
    EXPECT_EQ(connection.ParamValue("password"), "a=b");  // only the first "=" separates
    EXPECT_EQ(connection.ParamValue("ServerCharSet"), "");
    EXPECT_EQ(connection.ParamValue("Missing"), "");
    EXPECT_EQ(connection.ParamValue("Role"), "RoleName");
}

TEST(ConnectionParams, NothingRunsBeforeConnecting) {
    Connection connection;
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_THROW(connection.Execute("DELETE FROM T"), DbError);
    EXPECT_THROW(connection.StartTransaction(), DbError);
}

}  // namespace
}  // namespace quindel::db
