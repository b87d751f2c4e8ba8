#pragma once
// What many waiters sending at once must leave behind, read back from the
// database and the capture queues: every line sent stored once, on its
// table's order, marked printed; every table's order its own code; no
// pick-up number given twice and the day's counter at the last one given;
// every line on exactly one production ticket. Each sent line carries a
// note of its own, by which it is found.
//
//   test::TicketWatch tickets;                    // before the sends
//   ... sends, remembering note -> table ...
//   auto faults = test::AuditOrders(connection, sent, tickets.Texts(sent.size()));
//   EXPECT_TRUE(faults.empty());

#include "platform/db/connection.h"
#include "support/print_capture.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quindel::test {

// The production tickets (COZINHA and BAR) printed from now on.
class TicketWatch {
public:
    TicketWatch();
    // Their texts, once every note of `notes` is on one (waiting up to
    // `timeout`), and half a second more for any printed twice.
    std::vector<std::string> Texts(const std::vector<std::string>& notes, std::chrono::milliseconds timeout);

private:
    std::vector<QueueWatch> queues_;
    std::map<std::string, std::string> text_;  // PDF -> its text
};

// `sent`: note -> the table code it was sent to. `tickets`: the texts of
// the production tickets, or nothing when printing was off. Returns one
// line per fault found.
std::vector<std::string> AuditOrders(db::Connection& connection, const std::map<std::string, std::string>& sent,
                                     const std::optional<std::vector<std::string>>& tickets);

}  // namespace quindel::test
