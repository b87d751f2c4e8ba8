// Renders and spools 200 per-printer production tickets of 10 lines each
// through the CUPS spooler, and reports tickets per second and the share of
// the time spent rendering versus handing jobs to the spooler. Needs the
// spooler of scripts/services/cups; the queue is the first argument
// (default QUINDEL_TEST_A).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/db/memtable.h"
#include "platform/print/spooler.h"
#include "reports/pedido_mesa_report.h"
#include "reports/senha_pdv.h"

namespace {

using namespace quindel;
using Clock = std::chrono::steady_clock;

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

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const std::string queue = argc > 1 ? argv[1] : "QUINDEL_TEST_A";
    constexpr int kTickets = 200;

    db::MemTable pedido, produtos, senha;
    Fill(pedido, produtos);
    reports::PrepararSenhaPDV(senha, 42);
    rtl::FormatSettings settings;
    settings.decimalSeparator = ",";
    reports::PedidoMesaReport report(pedido, produtos, senha, print::Spooler::Shared(), settings);
    report.PrintOptions.Printer = queue;

    Clock::duration rendering{}, spooling{};
    print::SpooledJob last;
    const auto start = Clock::now();
    for (int i = 0; i < kTickets; ++i) {
        const auto t0 = Clock::now();
        report.PrepareReport(true);
        const auto t1 = Clock::now();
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
    std::snprintf(prefix, sizeof prefix, "%06d-", last.jobId);
    bool arrived = false;
    while (!arrived && Seconds(Clock::now() - submitted) < 60) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            arrived = arrived || entry.path().filename().string().starts_with(prefix);
        }
        if (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto drained = Clock::now();

    const double total = Seconds(submitted - start);
    std::printf("%d per-printer tickets of 10 lines on %s (%d pages, %zu bytes of PDF each)\n", kTickets,
                last.printer.c_str(), report.Prepared()->pageCount, report.Prepared()->pdf.size());
    std::printf("render + spool: %.3f s, %.1f tickets/s\n", total, kTickets / total);
    std::printf("  rendering %.1f%% (%.2f ms per ticket), spooler %.1f%% (%.2f ms per job)\n",
                100 * Seconds(rendering) / total, 1000 * Seconds(rendering) / kTickets, 100 * Seconds(spooling) / total,
                1000 * Seconds(spooling) / kTickets);
    if (arrived) {
        std::printf("last job saved by the queue %.3f s after the last submission (%.1f tickets/s end to end)\n",
                    Seconds(drained - submitted), kTickets / Seconds(drained - start));
    } else {
        std::printf("the last job did not arrive in %s within 60 s\n", folder.c_str());
    }
    return arrived ? 0 : 1;
}
