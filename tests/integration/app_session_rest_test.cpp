// The program's sessions at rest: a waiter's phone left idle holds neither
// a worker thread nor a database attachment, and the next tap takes the
// session up where it was, on the program's own session classes.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/server_module.h"
#include "app/session_classes.h"
#include "platform/db/dataset.h"
#include "platform/web/application.h"
#include "support/order_audit.h"
#include "support/page_client.h"
#include "support/regional.h"
#include "support/run_folder.h"
#include "support/test_database.h"
#include "support/waiter.h"

namespace quindel {
namespace {

using namespace std::chrono_literals;

const bool kRegional = test::UseBrazilianSettings();

// The attachments to the database other than `from`'s own.
std::int64_t OtherAttachments(db::Connection& from) {
    from.StartTransaction();  // a fresh snapshot of the monitoring tables
    db::DataSet rows(from);
    rows.SetCommandText(
        "SELECT COUNT(*) AS N FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
        "AND MON$SYSTEM_FLAG = 0");
    rows.Open();
    const std::int64_t count = rows.FieldByName("N").AsInteger();
    from.Rollback();
    return count;
}

TEST(SessionRest, AnIdleWaiterHoldsNoAttachmentAndTheNextTapGoesOnWithHisOrder) {
    test::TestDatabase database(test::kDemoScripts);
    test::RunFolder folder;
    folder.Ini(database.Location());
    folder.Picture();
    web::ServerSettings settings = TUniServerModule::Settings();
    settings.address = "127.0.0.1";
    settings.restAfter = 300ms;
    web::RegisterServerModuleClass([settings] { return settings; });
    web::RegisterMainModuleClass([] { return std::make_shared<BoundMainModule>(); });
    web::RegisterAppFormClass([] { return std::make_unique<BoundMainmForm>(); });
    web::Server& server = web::GetApplication().CreateServerModule(0);

    test::PageClient page(server.Port());
    test::Waiter waiter(page, [](test::Touch, double) {});
    page.Open();
    waiter.LogIn("Ana", "1234");
    waiter.ConfirmTable("001");
    const std::string note = "[rest]";
    waiter.AddFromMenu(test::kFiveProducts.front(), 1, note);

    auto monitor = database.Connect();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (OtherAttachments(*monitor) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(OtherAttachments(*monitor), 0);

    // The line chosen before the rest is sent after it: the module kept
    // the order, the main form its screens, and the write attached again.
    test::TicketWatch tickets;
    waiter.Send();
    const std::map<std::string, std::string> sent = {{note, "001"}};
    EXPECT_EQ(test::AuditOrders(*monitor, sent, tickets.Texts({note}, 10s)), std::vector<std::string>{});
    server.Stop();
}

}  // namespace
}  // namespace quindel
