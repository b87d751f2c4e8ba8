/*
 * Checks what a burst of concurrent order sends left in the database and at the printers.
 * TicketWatch polls two capture queues for new PDFs, turns each into text once, and waits until
 * every expected note shows up before returning all texts. AuditOrders groups the stored order
 * lines by their note and compares them with the note-to-table map the test kept. It then runs
 * aggregate queries for orders on several tables, tables holding another table's order, repeated
 * pick-up numbers and the day's counter, and finally counts each note across the ticket texts.
 * Each mismatch becomes one text line in the returned list.
 */
#include "support/order_audit.h"

#include "support/test_database.h"

#include <thread>

namespace quindel::test {

namespace {

// Counts overlapping matches too, since the search resumes one past each hit: "aa" in "aaa" counts
// 2. A note that is part of another note's text is counted in both.
int Occurrences(const std::vector<std::string>& texts, const std::string& part) {
    int times = 0;
    for (const std::string& text : texts)
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++times;
    return times;
}

}  // namespace

TicketWatch::TicketWatch() {
    for (const char* queue : {"COZINHA", "BAR"}) queues_.emplace_back(queue);
}

std::vector<std::string> TicketWatch::Texts(const std::vector<std::string>& notes, std::chrono::milliseconds timeout) {
    auto read = [this] {
        std::vector<std::string> texts;
        for (const QueueWatch& queue : queues_) {
            for (const std::string& pdf : queue.NewSoFar()) {
                // text_ keeps each PDF's text between polls, so a file is converted once however
                // often read runs.
                auto [known, added] = text_.try_emplace(pdf);
                if (added) known->second = PdfToText(pdf);
                texts.push_back(known->second);
            }
        }
        return texts;
    };
    auto allThere = [&](const std::vector<std::string>& texts) {
        for (const std::string& note : notes)
            if (Occurrences(texts, note) == 0) return false;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Polls every 100 ms until each note is on some ticket or the timeout passes; on timeout it
    // still returns what arrived, and the audit then reports the missing lines as printed 0 times.
    while (!allThere(read()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The extra half second lets a second copy of a ticket arrive, so the final read can show a
    // line printed twice.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return read();
}

std::vector<std::string> AuditOrders(db::Connection& connection, const std::map<std::string, std::string>& sent,
                                     const std::optional<std::vector<std::string>>& tickets) {
    std::vector<std::string> faults;

    // Each note on one stored line, of its own table's order, not pending.
    std::map<std::string, std::vector<Row>> byNote;
    // The LEFT JOIN gives one row per MESA row that holds the order, so an order on two tables
    // makes its line appear twice; lines whose order no table holds still come back.
    for (Row& row : QueryRows(connection,
                              "SELECT P.CODIGO_PEDIDO, P.PEDIDO_ITEM, P.IMPRIME_PEDIDOPRODUTO, M.CODIGO_MESA, "
                              "CAST(P.OBS_PEDIDOPRODUTO AS VARCHAR(200)) AS NOTA FROM PEDIDO_PRODUTO P "
                              "LEFT JOIN MESA M ON M.CODIGO_PEDIDO = P.CODIGO_PEDIDO WHERE P.CODIGO_EMPRESA = 1"))
        byNote[row["NOTA"]].push_back(std::move(row));
    for (const auto& [note, table] : sent) {
        const auto it = byNote.find(note);
        if (it == byNote.end()) {
            faults.push_back("line " + note + " of table " + table + " not stored");
            continue;
        }
        // Duplicates are reported, and then only the first stored row is checked for its table and
        // print flag.
        if (it->second.size() != 1)
            faults.push_back("line " + note + " stored " + std::to_string(it->second.size()) +
                             " times (or its order is on two tables)");
        const Row& row = it->second.front();
        if (row.at("CODIGO_MESA") != table)
            faults.push_back("line " + note + " on order " + row.at("CODIGO_PEDIDO") + " of table '" +
                             row.at("CODIGO_MESA") + "', sent to table " + table);
        // An S in IMPRIME_PEDIDOPRODUTO marks a line not yet printed.
        if (row.at("IMPRIME_PEDIDOPRODUTO") == "S") faults.push_back("line " + note + " still waits to be printed");
    }

    // Each order on one table, named by it.
    for (const Row& row : QueryRows(connection,
                                    "SELECT CODIGO_PEDIDO, COUNT(*) AS MESAS FROM MESA WHERE CODIGO_PEDIDO IS NOT NULL "
                                    "GROUP BY CODIGO_PEDIDO HAVING COUNT(*) > 1"))
        faults.push_back("order " + row.at("CODIGO_PEDIDO") + " on " + row.at("MESAS") + " tables");
    // The order a table holds must name that same table in PEDIDO.CODIGO_MESA.
    for (const Row& row : QueryRows(connection,
                                    "SELECT M.CODIGO_MESA, P.CODIGO_PEDIDO, P.CODIGO_MESA AS MESA_PEDIDO FROM MESA M "
                                    "JOIN PEDIDO P ON P.CODIGO_EMPRESA = 1 AND P.CODIGO_PEDIDO = M.CODIGO_PEDIDO "
                                    "WHERE P.CODIGO_MESA <> M.CODIGO_MESA"))
        faults.push_back("table " + row.at("CODIGO_MESA") + " holds order " + row.at("CODIGO_PEDIDO") + " of table " +
                         row.at("MESA_PEDIDO"));

    // Pick-up numbers: none twice, and the day's counter at the count given.
    for (const Row& row : QueryRows(connection,
                                    "SELECT SENHA_PEDIDO, COUNT(*) AS VEZES FROM PEDIDO WHERE SENHA_PEDIDO > 0 "
                                    "GROUP BY SENHA_PEDIDO HAVING COUNT(*) > 1"))
        faults.push_back("pick-up number " + row.at("SENHA_PEDIDO") + " given " + row.at("VEZES") + " times");
    // An aggregate with no GROUP BY yields one row even when no order was given a number today.
    // Both the count and the highest number must equal the counter: numbers 1, 2, 3 give 3 and 3
    // against a counter of 3, while 1, 2, 4 give a highest of 4 and a fault.
    const std::vector<Row> given =
        QueryRows(connection,
                  "SELECT COUNT(*) AS DADAS, COALESCE(MAX(SENHA_PEDIDO), 0) AS MAIOR FROM PEDIDO "
                  "WHERE SENHA_PEDIDO > 0 AND CAST(DATA_PEDIDO AS DATE) = CURRENT_DATE");
    const std::vector<Row> counter =
        QueryRows(connection, "SELECT NUMERO_SENHAPDV FROM SENHAPDV WHERE DATA_SENHAPDV = CURRENT_DATE");
    // With no counter row for today the expected value is "0", so no pick-up number should have
    // been given today; all values are compared as text.
    const std::string last = counter.empty() ? "0" : counter.front().at("NUMERO_SENHAPDV");
    if (given.front().at("DADAS") != last || given.front().at("MAIOR") != last)
        faults.push_back("pick-up numbers: " + given.front().at("DADAS") + " given up to " + given.front().at("MAIOR") +
                         ", the day's counter at " + last);

    // Every line on one production ticket.
    if (tickets) {
        // Each note must occur exactly once across all ticket texts together: 0 means never
        // printed, and 2 means printed twice or on both queues.
        for (const auto& [note, table] : sent) {
            const int times = Occurrences(*tickets, note);
            if (times != 1) faults.push_back("line " + note + " printed " + std::to_string(times) + " times");
        }
    }
    return faults;
}

}  // namespace quindel::test
