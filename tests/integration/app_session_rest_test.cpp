// The program's sessions at rest: a waiter's phone left idle holds neither
// a worker thread nor a database attachment (the process keeps it for the
// next taker), and the next tap takes the session up where it was, on the
// program's own session classes. A rest never waits on a database server
// that hangs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/server_module.h"
#include "platform/db/dataset.h"
#include "platform/db/reopen.h"
#include "support/order_audit.h"
#include "support/page_client.h"
#include "support/private_firebird.h"
#include "support/program_server.h"
#include "support/regional.h"
#include "support/run_folder.h"
#include "support/test_database.h"
#include "support/waiter.h"

namespace quindel {
namespace {

using namespace std::chrono_literals;

const bool kRegional = test::UseBrazilianSettings();

// What the monitoring tables show of the attachments other than `from`'s
// own, in a fresh snapshot: their ids, and how many transactions they hold.
struct Others {
    std::vector<std::int64_t> attachments;
    std::int64_t transactions = 0;
};

Others OthersThan(db::Connection& from) {
    Others others;
    from.StartTransaction();
    db::DataSet rows(from);
    rows.SetCommandText(
        "SELECT MON$ATTACHMENT_ID AS ID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
        "AND MON$SYSTEM_FLAG = 0 ORDER BY 1");
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) others.attachments.push_back(rows.FieldByName("ID").AsInteger());
    db::Reopen(rows,
               "SELECT COUNT(*) AS N FROM MON$TRANSACTIONS T JOIN MON$ATTACHMENTS A "
               "ON A.MON$ATTACHMENT_ID = T.MON$ATTACHMENT_ID "
               "WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG = 0");
    others.transactions = rows.FieldByName("N").AsInteger();
    from.Rollback();
    return others;
}

constexpr auto kRestAfter = 300ms;

// The program's own server in this process on the database at `location`,
// run from `folder`, its sessions resting after kRestAfter without an event.
web::Server& ServerThatRests(test::RunFolder& folder, const std::string& location) {
    folder.Ini(location);
    folder.Picture();
    web::ServerSettings settings = TUniServerModule::Settings();
    settings.restAfter = kRestAfter;
    return test::StartProgramServer(settings);
}

TEST(SessionRest, AnIdleWaitersAttachmentIsKeptForTheProcessAndHisNextTapGoesOnWithHisOrder) {
    test::TestDatabase database(test::kDemoScripts);
    test::RunFolder folder;
    web::Server& server = ServerThatRests(folder, database.Location());

    auto monitor = database.Connect();
    test::PageClient page(server.Port());
    test::Waiter waiter(page, [](test::Touch, double) {});
    page.Open();
    waiter.LogIn("Ana", "1234");
    waiter.ConfirmTable("001");
    const std::string note = "[rest " + std::to_string(::getpid()) + "]";
    waiter.AddFromMenu(test::kFiveProducts.front(), 1, note);
    const std::vector<std::int64_t> atWork = OthersThan(*monitor).attachments;
    ASSERT_EQ(atWork.size(), 1u);

    // At rest the session holds no transaction, and its attachment is kept
    // for the process.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (OthersThan(*monitor).transactions > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(OthersThan(*monitor).transactions, 0);

    // The line chosen before the rest is sent after it: the module kept
    // the order, the main form its screens, and the write attached again.
    test::TicketWatch tickets;
    waiter.Send();
    const std::map<std::string, std::string> sent = {{note, "001"}};
    EXPECT_EQ(test::AuditOrders(*monitor, sent, tickets.Texts({note}, 10s)), std::vector<std::string>{});
    EXPECT_EQ(OthersThan(*monitor).attachments, atWork);  // taken back, not made anew
    server.Stop();
}

// Runs `tap` while `firebird` hangs. A tap that waits on the hung server
// would hold the test for as long as the server hangs: after a minute it
// is let go on, and the tap counts as not answered.
bool AnsweredWhileHung(test::PrivateFirebird& firebird, const std::function<void()>& tap) {
    std::future<void> done = std::async(std::launch::async, tap);
    const bool answered = done.wait_for(1min) == std::future_status::ready;
    if (!answered) firebird.Resume();
    done.get();
    return answered;
}

struct HangCase {
    const char* name;
    bool restFirst;  // the session rests, and its attachment is kept, before the server hangs
};

TEST(SessionRest, ADatabaseServerThatHangsNeverHoldsTheNextTapAndTheOrderIsSentOnceItGoesOn) {
    const HangCase cases[] = {
        {"the server hangs, then the session rests", false},
        {"the session rests, then the server hangs", true},
    };
    for (const HangCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrivateFirebird firebird;
        test::TestDatabase database(test::kDemoScripts, firebird.Address());
        test::RunFolder folder;
        web::Server& server = ServerThatRests(folder, database.Location());

        auto monitor = database.Connect();
        test::PageClient page(server.Port());
        test::Waiter waiter(page, [](test::Touch, double) {});
        page.Open();
        waiter.LogIn("Ana", "1234");
        waiter.ConfirmTable("001");
        const std::string note =
            std::string(c.restFirst ? "[rest, hang " : "[hang, rest ") + std::to_string(::getpid()) + "]";
        waiter.AddFromMenu(test::kFiveProducts.front(), 1, note);

        if (c.restFirst) {
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (OthersThan(*monitor).transactions > 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(50ms);
            firebird.Hang();
        } else {
            firebird.Hang();
            std::this_thread::sleep_for(5 * kRestAfter);  // the worker's wait for an event ends, and it rests
        }
        // The board, by way of the side menu, needs no database.
        EXPECT_TRUE(AnsweredWhileHung(firebird, [&] {
            page.Tap("UnimImageMenu");
            page.Tap("Item0", "UnimMenu1");
        }));
        EXPECT_TRUE(page.Visible("FrameOpcoesMesa"));
        // The menu's categories do.
        std::string error;
        EXPECT_TRUE(AnsweredWhileHung(firebird, [&] {
            try {
                page.Tap("UnimImage1", "FrameOpcoesMesa");
            } catch (const std::runtime_error& e) {
                error = e.what();
            }
        }));
        EXPECT_EQ(error, "error box: Sem conexão com o banco de dados. Tente de novo.");
        firebird.Resume();

        test::TicketWatch tickets;
        waiter.Send();
        const std::map<std::string, std::string> sent = {{note, "001"}};
        EXPECT_EQ(test::AuditOrders(*monitor, sent, tickets.Texts({note}, 10s)), std::vector<std::string>{});
        server.Stop();
    }
}

}  // namespace
}  // namespace quindel
