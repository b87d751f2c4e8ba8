// Renders and spools 200 per-printer production tickets of 10 lines each
// through the CUPS spooler, and reports tickets per second and the share of
// the time spent rendering versus handing jobs to the spooler. Then the same
// ticket as the order engine prints it after a send, its database side
// included: on a fresh demo database on the test server, an order of 10
// lines routed to that queue, printed 100 times by ImprimePedidoNaProducao
// (its transaction, the pending list, header, printers and lines read, each
// line marked printed), the lines set back to "S" between prints. Needs the
// spooler of scripts/services/cups and the Firebird server of
// scripts/services/firebird; the queue is the first argument (default
// QUINDEL_TEST_A).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "order/frame_grava_pedido.h"
#include "platform/db/connection.h"
#include "platform/db/memtable.h"
#include "platform/print/spooler.h"
#include "platform/rtl/format_settings.h"
#include "platform/web/messages.h"
#include "reports/pedido_mesa_report.h"
#include "reports/senha_pdv.h"
#include "session/main_module.h"
#include "support/test_database.h"

namespace {

using namespace quindel;
using Clock = std::chrono::steady_clock;

// Builds the two in-memory tables the report reads: one order header row and ten product lines.
// Quantities follow item % 3 + 1, so item 1 gets 2, item 2 gets 3 and item 3 gets 1. Odd items
// carry an observation and a detail, and even items carry empty strings, so half the lines print
// extra text.
void Fill(db::MemTable& pedido, db::MemTable& produtos) {
    pedido.AddField("CODIGO_PEDIDO", db::FieldType::Integer);
    pedido.AddField("NOME_MESA", db::FieldType::String, 30);
    pedido.AddField("NOME_VENDEDOR", db::FieldType::String, 60);
    pedido.AddField("NOME_CLIENTE", db::FieldType::String, 60);
    pedido.CreateDataSet();
    pedido.Append();
    pedido.FieldByName("CODIGO_PEDIDO").SetAsInteger(1234);
    pedido.FieldByName("NOME_MESA").SetAsString("Mesa 12");
    pedido.FieldByName("NOME_VENDEDOR").SetAsString("Ana Paula Souza");
    pedido.FieldByName("NOME_CLIENTE").SetAsString("CONSUMIDOR FINAL");
    pedido.Post();

    produtos.AddField("PEDIDO_ITEM", db::FieldType::Integer);
    produtos.AddField("NOME_PRODUTO", db::FieldType::String, 60);
    produtos.AddField("QTDADE_PRODUTO", db::FieldType::Float);
    produtos.AddField("OBS_PEDIDOPRODUTO", db::FieldType::Memo);
    produtos.AddField("DESCRICAO_DETALHE", db::FieldType::String, 60);
    produtos.CreateDataSet();
    // Ten lines, the count named in the summary line that main prints.
    for (int item = 1; item <= 10; ++item) {
        produtos.Append();
        produtos.FieldByName("PEDIDO_ITEM").SetAsInteger(item);
        produtos.FieldByName("NOME_PRODUTO").SetAsString("Prato número " + std::to_string(item));
        produtos.FieldByName("QTDADE_PRODUTO").SetAsFloat(item % 3 + 1);
        produtos.FieldByName("OBS_PEDIDOPRODUTO").SetAsString(item % 2 ? "sem cebola" : "");
        produtos.FieldByName("DESCRICAO_DETALHE").SetAsString(item % 2 ? "Bacon extra" : "");
        produtos.Post();
    }
}

// Converts any steady_clock duration to fractional seconds; every rate and share reported below
// goes through it.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The engine's tickets of one stored order, `tickets` times: seconds each.
double EngineTickets(const std::string& queue, int tickets) {
    const char* dir = std::getenv("QUINDEL_TEST_DB_DIR");
    const std::string location = std::string("127.0.0.1:") + (dir && *dir ? dir : "/var/tmp/quindel-tests") +
                                 "/tickets-bench-" + std::to_string(getpid()) + ".fdb";
    const std::string create =
        std::string(QUINDEL_SOURCE_DIR) + "/scripts/demo-db --force '" + location + "' >/dev/null";
    // A non-zero exit of the demo-db script throws before any connection is opened, so nothing has
    // to be dropped.
    if (std::system(create.c_str()) != 0) throw std::runtime_error("cannot create " + location);
    const std::vector<std::string> params = {"DataBase=" + location, "User_Name=sysdba",
                                             std::string("Password=") + test::kSysdbaPassword};
    // This attachment stays open across the timed loop, where it resets the lines before each
    // print, and closes only after the session block ends.
    db::Connection admin(params);
    admin.Connect();
    // Points every printer at the benchmarked queue, sets the cashier's kitchen print type to 'M'
    // and routes every product to printer 1, so all ten lines land on one ticket on that queue.
    admin.Execute("UPDATE IMPRESSORA SET CAMINHO_IMPRESSORA = ?", {queue});
    admin.Execute("UPDATE CAIXA SET TIPOIMPRESSAO_COZINHA = 'M'");
    admin.Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 1");

    // The inner block destroys the engine and the session, with the session's own attachment,
    // before the admin attachment closes and the database is dropped.
    double each = 0;
    {
        // Comma decimals and day-first dates are set process-wide before the session and engine
        // are built.
        rtl::FormatSettings regional;
        regional.decimalSeparator = ",";
        regional.shortDateFormat = "dd/mm/yyyy";
        regional.longTimeFormat = "hh:nn:ss";
        rtl::SetRegional(regional);
        web::ScopedMessageHandler messages;
        TUniMainModule session;
        ScopedMainModule bound(session);
        // The session attaches with the same parameters as admin, so both see the same fresh file.
        session.SQLConectionFirebird.Params() = params;
        session.SQLConectionFirebird.Connect();
        session.SisCodigo_Empresa = 1;
        session.SisCaixa_Padrao = 1;
        session.ConfigVenda_ClientePadrao = 1;
        session.ConfigVenda_VendedorPadrao = 1;
        session.SisCodigo_Mesa = "001";
        // Ten grid rows follow, with Codigo_Produto equal to the item, so the demo database's
        // products 1 to 10 are used, each marked "S" for printing.
        TUniFrameGravaPedido engine(nullptr, "FrameGravaPedido");
        for (int item = 1; item <= 10; ++item) {
            engine.CDSProduto_Grid.Append();
            engine.CDSProduto_Grid.FieldByName("Item").SetAsInteger(item);
            engine.CDSProduto_Grid.FieldByName("Codigo_Produto").SetAsInteger(item);
            engine.CDSProduto_Grid.FieldByName("Nome_Produto").SetAsString("Prato número " + std::to_string(item));
            engine.CDSProduto_Grid.FieldByName("Qtdade_Produto").SetAsFloat(item % 3 + 1);
            engine.CDSProduto_Grid.FieldByName("Valor_Unitario").SetAsCurrency(Currency::fromRaw(215000));
            engine.CDSProduto_Grid.FieldByName("IMPRIME_PEDIDOPRODUTO").SetAsString("S");
            engine.CDSProduto_Grid.FieldByName("OBS_PEDIDOPRODUTO").SetAsString(item % 2 ? "sem cebola" : "");
            engine.CDSProduto_Grid.Post();
        }
        engine.GravarPedido("A");  // stores the order and prints it once
        // The timed loop reprints order 1, the same code that the reset UPDATE targets.
        const std::string order = "1";

        Clock::duration printing{};
        for (int i = 0; i < tickets; ++i) {
            // The reset runs before t0, so its cost stays out of the measured time and only
            // ImprimePedidoNaProducao is timed.
            admin.Execute("UPDATE PEDIDO_PRODUTO SET IMPRIME_PEDIDOPRODUTO = 'S' WHERE CODIGO_PEDIDO = 1");
            const auto t0 = Clock::now();
            engine.ImprimePedidoNaProducao(order);
            printing += Clock::now() - t0;
        }
        // Mean seconds per print: with 100 prints and 0.5 s of printing in total, each is 0.005 s.
        each = Seconds(printing) / tickets;
    }
    admin.Disconnect();
    const std::string drop = "echo 'DROP DATABASE;' | isql-fb -q -user sysdba -password '" +
                             std::string(test::kSysdbaPassword) + "' '" + location + "'";
    // A failed drop only warns and leaves the file in place; the measured value is still returned.
    if (std::system(drop.c_str()) != 0) std::fprintf(stderr, "print_tickets_bench: %s stays\n", location.c_str());
    return each;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string queue = argc > 1 ? argv[1] : "QUINDEL_TEST_A";
    constexpr int kTickets = 200;

    db::MemTable pedido, produtos, senha;
    Fill(pedido, produtos);
    reports::PrepararSenhaPDV(senha, 42);
    rtl::FormatSettings settings;
    settings.decimalSeparator = ",";
    // The report hands its jobs to the process-wide shared spooler.
    reports::PedidoMesaReport report(pedido, produtos, senha, print::Spooler::Shared(), settings);
    report.PrintOptions.Printer = queue;

    // Rendering and spooling are summed phase by phase inside the loop, while the total spans the
    // whole loop, so the two shares need not add up to exactly 100 %.
    Clock::duration rendering{}, spooling{};
    print::SpooledJob last;
    const auto start = Clock::now();
    for (int i = 0; i < kTickets; ++i) {
        const auto t0 = Clock::now();
        // The report is prepared again on every pass, so each ticket is rendered anew.
        report.PrepareReport(true);
        const auto t1 = Clock::now();
        // Only the final job is kept: its printer and id are used to wait until the queue has
        // drained.
        last = report.Print();
        rendering += t1 - t0;
        spooling += Clock::now() - t1;
    }
    const auto submitted = Clock::now();

    // Until the spooler has handed the last job to the capture backend.
    const char* root = std::getenv("QUINDEL_PRINT_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(root && *root ? root : "/var/tmp/quindel-print") / last.printer;
    char prefix[32];
    // The job id is zero-padded to six digits and followed by a dash: job 57 gives "000057-",
    // which is matched against the captured file names.
    std::snprintf(prefix, sizeof prefix, "%06d-", last.jobId);
    bool arrived = false;
    // The folder is rescanned every 5 ms until a matching file appears or 60 s have passed since
    // the last submission.
    while (!arrived && Seconds(Clock::now() - submitted) < 60) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            arrived = arrived || entry.path().filename().string().starts_with(prefix);
        }
        if (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto drained = Clock::now();

    // The throughput uses the span up to the last submission; the drain wait is reported apart.
    const double total = Seconds(submitted - start);
    std::printf("%d per-printer tickets of 10 lines on %s (%d pages, %zu bytes of PDF each)\n", kTickets,
                last.printer.c_str(), report.Prepared()->pageCount, report.Prepared()->pdf.size());
    std::printf("render + spool: %.3f s, %.1f tickets/s\n", total, kTickets / total);
    std::printf("  rendering %.1f%% (%.2f ms per ticket), spooler %.1f%% (%.2f ms per job)\n",
                100 * Seconds(rendering) / total, 1000 * Seconds(rendering) / kTickets, 100 * Seconds(spooling) / total,
                1000 * Seconds(spooling) / kTickets);
    if (arrived) {
        // The end-to-end rate divides by the time from the first render to the moment the last
        // file was seen.
        std::printf("last job saved by the queue %.3f s after the last submission (%.1f tickets/s end to end)\n",
                    Seconds(drained - submitted), kTickets / Seconds(drained - start));
    } else {
        std::printf("the last job did not arrive in %s within 60 s\n", folder.c_str());
    }
    // The engine phase runs only once spooling has been confirmed end to end.
    if (!arrived) return 1;

    try {
        constexpr int kEngineTickets = 100;
        const double each = EngineTickets(queue, kEngineTickets);
        std::printf(
            "the engine's ticket of a stored order of 10 lines, its database side included: %.2f ms each "
            "(%.1f tickets/s; rendering and spooling alone above: %.2f ms)\n",
            1000 * each, 1 / each, 1000 * total / kTickets);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "print_tickets_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
