// What a rest costs the waiter's next tap: the confirm of a table (one
// event that reads the database) on a session at work, against the same
// confirm on a session that has rested (its worker thread and database
// attachment given back, so the tap starts a worker and attaches again).
// The program's own session classes on a fresh demo database on the test
// server, one phone over loopback.
//
//   session_rest_bench [rounds, default 20]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "app/server_module.h"
#include "support/page_client.h"
#include "support/program_server.h"
#include "support/regional.h"
#include "support/run_folder.h"
#include "support/test_database.h"
#include "support/waiter.h"

namespace {

using namespace quindel;
using namespace std::chrono_literals;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    test::UseBrazilianSettings();
    test::TestDatabase database(test::kDemoScripts);
    test::RunFolder folder;
    folder.Ini(database.Location());
    folder.Picture();
    web::ServerSettings settings = TUniServerModule::Settings();
    settings.restAfter = 500ms;
    web::Server& server = test::StartProgramServer(settings);

    test::PageClient page(server.Port());
    double last = 0;
    test::Waiter waiter(page, [&](test::Touch, double milliseconds) { last = milliseconds; });
    page.Open();
    waiter.LogIn("Ana", "1234");
    std::vector<double> atWork, rested;
    for (int i = 0; i < rounds; ++i) {
        waiter.ConfirmTable("001");
        atWork.push_back(last);
        waiter.OtherTable();
        std::this_thread::sleep_for(settings.restAfter + 500ms);
        waiter.ConfirmTable("002");
        rested.push_back(last);
        waiter.OtherTable();
    }
    std::printf("confirm of a table, median of %d: at work %.2f ms, after a rest %.2f ms (slowest %.2f ms)\n", rounds,
                Median(atWork), Median(rested), *std::max_element(rested.begin(), rested.end()));
    server.Stop();
    return 0;
}
