/*
 * Creates a uniquely named Firebird database for each test by running isql-fb as a child process,
 * loads SQL scripts into it, gives out connection parameters and connections that point at it, and
 * drops it when destroyed. All isql work goes through Run, which forks, feeds standard input
 * through one pipe and collects standard output and error, merged, from a second pipe. Isql puts
 * the fixed user, password and character set switches in front of each command. If a script fails,
 * the constructor asks isql to drop the database before it rethrows.
 */
#include "support/test_database.h"

#include "platform/db/dataset.h"
#include "session/main_module.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>

namespace quindel::test {

namespace {

namespace fs = std::filesystem;

const char* const kUser = "SYSDBA";

struct Outcome {
    int status;
    std::string output;
};

// Runs a program with `input` on its standard input; gathers its standard
// output and error.
Outcome Run(const std::vector<std::string>& args, const std::string& input) {
    // `in` carries the parent's input to the child's standard input, and `out` carries the child's
    // output back to the parent.
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // In the child, standard input is wired to in's read end and both output streams to out's
    // write end, and the four original descriptors are closed before the exec; exit code 127 marks
    // an exec that failed.
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // Without closing its own copy of out[1], the parent's read loop below would never see end of
    // file.
    close(in[0]);
    close(out[1]);
    // The inputs are a line or two: they fit in the pipe before isql reads.
    if (write(in[1], input.data(), input.size()) < 0) {
    }
    close(in[1]);
    std::string output;
    char buffer[4096];
    // Reads until end of file, which comes once every holder of the write end has closed it.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports -1, so callers that check for 0 treat it as a failure.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Quotes text as an SQL string literal by doubling each single quote: O'Neil becomes 'O''Neil'.
std::string Literal(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// `rest` is appended after the fixed switches, so the location or the -i script switch always
// comes last.
std::vector<std::string> Isql(const std::vector<std::string>& rest) {
    std::vector<std::string> args = {"isql-fb", "-q",  "-b",        "-ch",          "UTF8",
                                     "-user",   kUser, "-password", kSysdbaPassword};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// The counter makes names unique within the process, the pid makes them unique across processes,
// and the random part covers a pid reused by a later run.
std::string UniqueFileName() {
    static std::atomic<int> counter{0};
    std::random_device random;
    std::ostringstream name;
    name << "t" << getpid() << "-" << counter++ << "-" << std::hex << random() << ".fdb";
    return name.str();
}

}  // namespace

TestDatabase::TestDatabase(const std::vector<std::string>& scripts, const std::string& server) {
    const char* dir = std::getenv("QUINDEL_TEST_DB_DIR");
    // An unset or empty QUINDEL_TEST_DB_DIR falls back to the default folder; the result has the
    // form server:path.
    location_ = server + ":" + (fs::path(dir && *dir ? dir : "/var/tmp/quindel-tests") / UniqueFileName()).string();
    // No database argument is passed, because the statement itself names the file and gives the
    // credentials.
    const Outcome created = Run({"isql-fb", "-q", "-b"}, "CREATE DATABASE " + Literal(location_) + " USER " +
                                                             Literal(kUser) + " PASSWORD " + Literal(kSysdbaPassword) +
                                                             " PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n");
    if (created.status != 0)
        throw std::runtime_error("cannot create test database " + location_ + ": " + created.output);
    // The destructor does not run for an object whose constructor threw, so the half-built
    // database has to be dropped here.
    try {
        for (const std::string& script : scripts) RunScript(script);
    } catch (...) {
        Run(Isql({location_}), "DROP DATABASE;\n");
        throw;
    }
}

TestDatabase::~TestDatabase() {
    const Outcome dropped = Run(Isql({location_}), "DROP DATABASE;\n");
    // A test that still holds a connection keeps the server from dropping
    // the file; removing it by name keeps the folder clean all the same.
    if (dropped.status != 0) {
        std::error_code ignored;
        // Strips everything up to the first colon; with no colon, find returns npos, npos + 1
        // wraps to 0, and the whole string is used as the path.
        fs::remove(location_.substr(location_.find(':') + 1), ignored);
    }
}

void TestDatabase::RunScript(const std::string& script) const {
    // A relative script is resolved against QUINDEL_SOURCE_DIR, not against the current directory.
    const fs::path path = fs::path(script).is_absolute() ? fs::path(script) : fs::path(QUINDEL_SOURCE_DIR) / script;
    const Outcome ran = Run(Isql({"-i", path.string(), location_}), "");
    if (ran.status != 0) throw std::runtime_error("script " + path.string() + " failed: " + ran.output);
}

std::vector<std::string> TestDatabase::Params() const {
    // Only lines that begin exactly with "Database=" or "Password=" (case-sensitive) get a new
    // value; every other stored line passes through unchanged.
    std::vector<std::string> params = StoredConnectionParams();
    for (std::string& line : params) {
        if (line.rfind("Database=", 0) == 0) line = "Database=" + location_;
        if (line.rfind("Password=", 0) == 0) line = std::string("Password=") + kSysdbaPassword;
    }
    return params;
}

std::unique_ptr<db::Connection> TestDatabase::Connect() const {
    auto connection = std::make_unique<db::Connection>(Params());
    connection->Connect();
    return connection;
}

// Each column is keyed by its field name, so a duplicate column name keeps the last value, and
// NULL and empty text both read as "".
std::vector<Row> QueryRows(db::Connection& connection, const std::string& sql) {
    db::DataSet data(connection);
    data.SetCommandText(sql);
    data.Open();
    std::vector<Row> rows;
    for (data.First(); !data.Eof(); data.Next()) {
        Row& row = rows.emplace_back();
        for (std::size_t i = 0; i < data.FieldCount(); ++i)
            row[data.Fields(i).FieldName()] = data.Fields(i).IsNull() ? "" : data.Fields(i).AsString();
    }
    return rows;
}

}  // namespace quindel::test
