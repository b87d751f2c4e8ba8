#include "session/main_module.h"

#include <stdexcept>

namespace quindel {

// The driver-registration lines of the original data-access layer are left
// out: our connection talks to the Firebird client library directly.
std::vector<std::string> StoredConnectionParams() {
    return {
        "Database=127.0.0.1:C:\\Borvane\\BD\\BORVANE.fdb",
        "User_Name=sysdba",
        "Password=plumbwick",
        "Role=RoleName",
        "MaxBlobSize=-1",
        "LocaleCode=0000",
        "IsolationLevel=ReadCommitted",
        "SQLDialect=3",
        "CommitRetain=False",
        "WaitOnLocks=True",
        "TrimChar=False",
        "BlobSize=-1",
        "ErrorResourceFile=",
        "RoleName=RoleName",
        "ServerCharSet=",
        "Trim Char=False",
    };
}

TUniMainModule::TUniMainModule() : SQLConectionFirebird(StoredConnectionParams()) {
    // What the waiter reads when the database server went away under the
    // session (restarted, stopped, hung): the tap did nothing, and the next
    // one attaches again. The library's own text goes to the log.
    SQLConectionFirebird.SetLostConnectionText("Sem conexão com o banco de dados. Tente de novo.");
}

TUniMainModule& UniMainModule() {
    TUniMainModule* module = web::ThreadBinding<TUniMainModule>::Current();
    if (module == nullptr) throw std::logic_error("UniMainModule: no session module on this thread");
    return *module;
}

}  // namespace quindel
