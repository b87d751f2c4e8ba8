// Reading 10,000 rows into a DataSet against a bare fetch loop over the
// same statement through the client library, both on the test server
// (scripts/services/firebird start). Each side runs several times in
// turn; the medians and their ratio are printed (goal: within 1.3x).
//   db_fetch_bench [rows] [runs]

#include <firebird/Interface.h>
#include <ibase.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "support/test_database.h"

namespace {

using Clock = std::chrono::steady_clock;
using Firebird::FbException;
using Firebird::IStatement;

const char* const kSelect = "SELECT * FROM ITEM";

Firebird::IMaster* master = Firebird::fb_get_master_interface();

// Builds a parameter block that logs in as SYSDBA with a UTF8 connection character set; with
// `create` it also sets 8192-byte pages and UTF8 as the new database's default character set, for
// createDatabase.
std::vector<unsigned char> Dpb(Firebird::ThrowStatusWrapper* status, bool create) {
    Firebird::IXpbBuilder* dpb =
        master->getUtilInterface()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(status, isc_dpb_password, quindel::test::kSysdbaPassword);
    dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
    if (create) {
        dpb->insertInt(status, isc_dpb_page_size, 8192);
        dpb->insertString(status, isc_dpb_set_db_charset, "UTF8");
    }
    const unsigned char* bytes = dpb->getBuffer(status);
    // The copy must be taken before dispose below, since getBuffer points into the builder's own
    // storage.
    std::vector<unsigned char> copy(bytes, bytes + dpb->getBufferLength(status));
    dpb->dispose();
    return copy;
}

// The same statement through the client library alone: one transaction,
// prepare, open, fetch every row into the message buffer, close.
std::size_t BareFetch(Firebird::IAttachment* attachment, Firebird::ThrowStatusWrapper* status) {
    Firebird::ITransaction* transaction = attachment->startTransaction(status, 0, nullptr);
    IStatement* statement =
        attachment->prepare(status, transaction, 0, kSelect, 3, IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* output = statement->getOutputMetadata(status);
    // One buffer sized from the output metadata; each fetchNext overwrites it, so rows are read
    // but not kept and only the count is returned.
    std::vector<unsigned char> message(output->getMessageLength(status));
    Firebird::IResultSet* cursor = statement->openCursor(status, transaction, nullptr, nullptr, output, 0);
    std::size_t rows = 0;
    while (cursor->fetchNext(status, message.data()) == Firebird::IStatus::RESULT_OK) ++rows;
    cursor->close(status);
    statement->free(status);
    output->release();
    transaction->commit(status);
    return rows;
}

// Takes the vector by value so sorting leaves the caller's order alone; needs at least one value,
// and with an even count takes the upper middle (4 values give index 2, the third smallest).
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F>
double Millis(F&& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int rowCount = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const char* dir = std::getenv("QUINDEL_TEST_DB_DIR");
    // The process id keeps parallel runs on separate files; the host prefix sends the attachment
    // through the server rather than opening the file directly.
    const std::string location = std::string("127.0.0.1:") + (dir && *dir ? dir : "/var/tmp/quindel-tests") +
                                 "/bench-" + std::to_string(getpid()) + ".fdb";

    Firebird::ThrowStatusWrapper status(master->getStatus());
    Firebird::IProvider* provider = master->getDispatcher();
    Firebird::IAttachment* bare = nullptr;
    int exitCode = 0;
    try {
        const std::vector<unsigned char> createDpb = Dpb(&status, true);
        // The attachment createDatabase returns is detached at once; the Connection below opens
        // its own.
        provider->createDatabase(&status, location.c_str(), static_cast<unsigned>(createDpb.size()), createDpb.data())
            ->detach(&status);

        quindel::db::Connection connection(
            {"DataBase=" + location, "User_Name=sysdba", std::string("Password=") + quindel::test::kSysdbaPassword});
        connection.Connect();
        connection.Execute(
            "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), UNIDADE CHAR(3),"
            " QTDADE DOUBLE PRECISION, VALOR NUMERIC(15,4), HORA VARCHAR(15), IMPRIME CHAR(1), VENDEDOR INTEGER)");
        // All inserts share one transaction and one commit.
        connection.StartTransaction();
        for (int i = 1; i <= rowCount; ++i)
            connection.Execute("INSERT INTO ITEM VALUES (?, ?, 'UN', ?, ?, '14:05:09', 'S', 3)",
                               {std::int64_t{i}, "PRODUTO Nº " + std::to_string(i) + " com nome médio", i * 0.5,
                                quindel::Currency::fromRaw(i * 1234)});
        connection.Commit();

        const std::vector<unsigned char> dpb = Dpb(&status, false);
        // The bare attachment is opened only after the rows are committed, so both sides read the
        // same 10,000 rows.
        bare = provider->attachDatabase(&status, location.c_str(), static_cast<unsigned>(dpb.size()), dpb.data());

        std::vector<double> dataSetTimes, bareTimes;
        std::size_t dataSetRows = 0, bareRows = 0;
        // Runs runs+1 times; run 0 is not recorded, so with runs = 9 each vector holds 9 times and
        // the median is the fifth.
        for (int run = 0; run <= runs; ++run) {  // run 0 warms both up
            // The DataSet is built, opened and destroyed inside the timed call, so all three count
            // in its time.
            const double d = Millis([&] {
                quindel::db::DataSet ds(connection);
                ds.SetCommandText(kSelect);
                ds.Open();
                dataSetRows = static_cast<std::size_t>(ds.RecordCount());
            });
            // Both sides are timed within the same run, one after the other, so each median draws
            // on the same runs.
            const double b = Millis([&] { bareRows = BareFetch(bare, &status); });
            if (run > 0) {
                dataSetTimes.push_back(d);
                bareTimes.push_back(b);
            }
        }
        const double d = Median(dataSetTimes), b = Median(bareTimes);
        std::printf("rows: %zu (DataSet) / %zu (bare), median of %d runs\n", dataSetRows, bareRows, runs);
        std::printf("DataSet Open: %8.2f ms\n", d);
        std::printf("bare fetch:   %8.2f ms\n", b);
        // A ratio above 1 means the DataSet side is slower than the bare loop.
        std::printf("ratio:        %8.2fx (goal: within 1.30x)\n", d / b);

        connection.Disconnect();
        // Dropped through the bare attachment after the Connection has disconnected, so it is the
        // only one left; clearing it stops the detach below from touching a dropped database.
        bare->dropDatabase(&status);
        bare = nullptr;
    } catch (const FbException& e) {
        char text[1024];
        master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "db_fetch_bench: %s\n", text);
        exitCode = 1;
    } catch (const quindel::db::DbError& e) {
        std::fprintf(stderr, "db_fetch_bench: %s\n", e.what());
        exitCode = 1;
    }
    // Reached with bare still set only when an error came after attaching; the database file then
    // stays in place.
    if (bare) bare->detach(&status);
    provider->release();
    status.dispose();
    return exitCode;
}
