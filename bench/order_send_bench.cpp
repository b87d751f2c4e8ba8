// Sending an order of 10 lines with 2 extras each through the order engine,
// on a fresh demo database on the test server (scripts/services/firebird
// start), by 1 session and by 8 at once, each on a table of its own: a new
// order (new code, the day's pick-up number), and the same order written
// again after loading it; against the floor of the same INSERTs (header,
// lines, extras) run by one bare client-library loop in one transaction.
// Production printers are switched off in the database: only the write is
// measured.
//   order_send_bench [rounds] [sessions]

#include <firebird/Interface.h>
#include <ibase.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "order/frame_grava_pedido.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format_settings.h"
#include "platform/web/controls.h"
#include "session/main_module.h"
#include "support/test_database.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLinhas = 10;
constexpr int kExtras = 2;
// Products with at least two extras; 21, 22 and 31 ask for a pick-up number.
constexpr int kProdutos[kLinhas] = {21, 22, 5, 13, 16, 17, 20, 31, 21, 22};

// The statements one send runs, by construction of the write, for an order
// of kLinhas lines with kExtras extras each. Both: table lock, header read,
// two deletions, one product read per line, a read and an insert per line
// and per extra, table read and update, the pending list of the production
// tickets. A new order: new code, client, seller, header insert, counter
// lock, read and update, pick-up number. Written again: header lock, the
// stored lines and extras, four header updates.
constexpr int kComuns = 1 + 1 + 2 + kLinhas + 2 * kLinhas + 2 * kLinhas * kExtras + 2 + 1;
constexpr int kInstrucoesNovo = kComuns + 1 + 2 + 1 + 3 + 1;
constexpr int kInstrucoesRegravado = kComuns + 1 + 2 + 4;

Firebird::IMaster* master = Firebird::fb_get_master_interface();

std::vector<std::string> Parametros(const std::string& local) {
    return {"DataBase=" + local, "User_Name=sysdba", std::string("Password=") + quindel::test::kSysdbaPassword};
}

std::string Mesa(int n) {
    const std::string d = std::to_string(n);
    return std::string(3 - d.size(), '0') + d;
}

// A waiter's session with its working order filled as ten confirmed
// products would leave it.
struct Garcom {
    explicit Garcom(const std::string& local, int mesa) : mesa(Mesa(mesa)) {
        modulo.SQLConectionFirebird.Params() = Parametros(local);
        modulo.SQLConectionFirebird.Connect();
        modulo.SisCodigo_Empresa = 1;
        modulo.SisCaixa_Padrao = 1;
        modulo.ConfigVenda_ClientePadrao = 1;
        modulo.ConfigVenda_VendedorPadrao = 1;
        motor = std::make_unique<quindel::TUniFrameGravaPedido>(nullptr, "FrameGravaPedido");
    }

    // As choosing the table does: its stored order loaded.
    void Carregar(int idMesa) {
        modulo.SisCodigo_Mesa = mesa;
        modulo.SisCodigo_Pedido = 0;
        modulo.SisID_Mesa = idMesa;
        motor->CDSProduto_Grid.EmptyDataSet();
        motor->CDSDetalhesProduto.EmptyDataSet();
        motor->CarregarPedidoMesa();
    }

    void PrepararPedido() {
        modulo.SisCodigo_Mesa = mesa;
        modulo.SisCodigo_Pedido = 0;
        quindel::db::MemTable& grid = motor->CDSProduto_Grid;
        quindel::db::MemTable& extras = motor->CDSDetalhesProduto;
        for (int i = 1; i <= kLinhas; ++i) {
            grid.Append();
            grid.FieldByName("Item").SetAsInteger(i);
            grid.FieldByName("Codigo_Produto").SetAsInteger(kProdutos[i - 1]);
            grid.FieldByName("Referencia_Produto").SetAsString("REF" + std::to_string(i));
            grid.FieldByName("Nome_Produto").SetAsString("Produto de teste " + std::to_string(i));
            grid.FieldByName("Unidade_Produto").SetAsString("UN");
            grid.FieldByName("Qtdade_Produto").SetAsFloat(1.5);
            grid.FieldByName("Valor_Unitario").SetAsCurrency(quindel::Currency::fromRaw(215000));
            grid.FieldByName("ValorTotal_Item").SetAsCurrency(quindel::Currency::fromRaw(322500));
            grid.FieldByName("HORA_PEDIDOPRODUTO").SetAsString(quindel::rtl::TimeToStr(quindel::rtl::Now()));
            grid.FieldByName("IMPRIME_PEDIDOPRODUTO").SetAsString("S");
            grid.FieldByName("OBS_PEDIDOPRODUTO").SetAsString("sem cebola");
            grid.Post();
            for (int d = 1; d <= kExtras; ++d) {
                extras.Append();
                extras.FieldByName("ITEM").SetAsInteger(i);
                extras.FieldByName("CODIGO_PRODUTO").SetAsInteger(kProdutos[i - 1]);
                extras.FieldByName("CODIGO_DETALHE").SetAsInteger(d);
                extras.FieldByName("VALOR_DETALHE").SetAsCurrency(quindel::Currency::fromRaw(25000));
                extras.Post();
            }
        }
    }

    quindel::TUniMainModule modulo;
    quindel::ScopedMainModule ligacao{modulo};
    std::string mesa;
    std::unique_ptr<quindel::TUniFrameGravaPedido> motor;
};

enum class Envio { Novo, Regravado };

// `sessoes` waiters, each on a table of its own, send `rodadas` orders each:
// new ones (the tables are freed between rounds), or the table's order
// loaded again. Returns the seconds spent sending (from the moment all are
// ready to the moment all are done, summed over the rounds).
double Enviar(const std::string& local, int sessoes, int rodadas, Envio envio) {
    quindel::db::Connection admin(Parametros(local));
    admin.Connect();
    std::barrier<> largada(sessoes + 1);
    std::vector<std::thread> threads;
    std::vector<std::string> falhas(static_cast<std::size_t>(sessoes));
    for (int g = 0; g < sessoes; ++g) {
        threads.emplace_back([&, g] {
            try {
                Garcom garcom(local, g + 1);
                for (int r = 0; r < rodadas; ++r) {
                    largada.arrive_and_wait();  // tables ready
                    if (envio == Envio::Novo) {
                        garcom.PrepararPedido();
                    } else {
                        garcom.Carregar(g + 1);
                    }
                    largada.arrive_and_wait();  // all ready
                    garcom.motor->GravarPedido("A");
                    largada.arrive_and_wait();  // all sent
                }
            } catch (const std::exception& e) {
                falhas[static_cast<std::size_t>(g)] = e.what();
                largada.arrive_and_drop();
            }
        });
    }
    double segundos = 0;
    for (int r = 0; r < rodadas; ++r) {
        // A new order each round: the tables are freed first.
        if (envio == Envio::Novo) admin.Execute("UPDATE MESA SET CODIGO_PEDIDO = NULL, SITUACAO_MESA = 'L'");
        largada.arrive_and_wait();
        largada.arrive_and_wait();
        const auto inicio = Clock::now();
        largada.arrive_and_wait();
        segundos += std::chrono::duration<double>(Clock::now() - inicio).count();
    }
    for (std::thread& t : threads) t.join();
    for (const std::string& falha : falhas)
        if (!falha.empty()) throw std::runtime_error(falha);
    return segundos;
}

std::vector<unsigned char> Dpb(Firebird::ThrowStatusWrapper* status) {
    Firebird::IXpbBuilder* dpb =
        master->getUtilInterface()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(status, isc_dpb_password, quindel::test::kSysdbaPassword);
    dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
    const unsigned char* bytes = dpb->getBuffer(status);
    std::vector<unsigned char> copy(bytes, bytes + dpb->getBufferLength(status));
    dpb->dispose();
    return copy;
}

// The floor: the INSERTs of one send (header, lines, extras), prepared once
// and executed with their values by the client library, one transaction
// per order.
double Piso(Firebird::IAttachment* banco, Firebird::ThrowStatusWrapper* status, int pedidos) {
    using Firebird::IStatement;
    Firebird::ITransaction* preparo = banco->startTransaction(status, 0, nullptr);
    auto preparar = [&](const char* sql) {
        return banco->prepare(status, preparo, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
    };
    IStatement* cabecalho = preparar(
        "INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, TIPO_PEDIDO, STATUS_PEDIDO, CODIGO_MESA) VALUES (2, ?, "
        "'V', 'P', '001')");
    IStatement* linha = preparar(
        "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, QTDADE_PRODUTO,"
        " VALOR_UNITARIO) VALUES (2, ?, ?, ?, ?, CAST(? AS BIGINT) / 10000.0)");
    IStatement* extra = preparar(
        "INSERT INTO PEDIDO_PRODUTODET (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_DETALHE, CODIGO_PRODUTO,"
        " VALOR_PRODUTODET) VALUES (2, ?, ?, ?, ?, CAST(? AS BIGINT) / 10000.0)");
    preparo->commit(status);
    Firebird::IMessageMetadata* mCabecalho = cabecalho->getInputMetadata(status);
    Firebird::IMessageMetadata* mLinha = linha->getInputMetadata(status);
    Firebird::IMessageMetadata* mExtra = extra->getInputMetadata(status);

    // Each message laid out as the server describes it.
    auto executar = [&](IStatement* instrucao, Firebird::IMessageMetadata* meta, Firebird::ITransaction* t,
                        const std::vector<const void*>& valores, const std::vector<unsigned>& tamanhos) {
        std::vector<unsigned char> buffer(meta->getMessageLength(status));
        for (unsigned i = 0; i < valores.size(); ++i) {
            std::copy_n(static_cast<const unsigned char*>(valores[i]), tamanhos[i],
                        buffer.data() + meta->getOffset(status, i));
            *reinterpret_cast<short*>(buffer.data() + meta->getNullOffset(status, i)) = 0;
        }
        instrucao->execute(status, t, meta, buffer.data(), nullptr, nullptr);
    };

    const auto inicio = Clock::now();
    for (int p = 1; p <= pedidos; ++p) {
        Firebird::ITransaction* t = banco->startTransaction(status, 0, nullptr);
        const ISC_LONG codigo = p;
        executar(cabecalho, mCabecalho, t, {&codigo}, {4});
        for (ISC_LONG i = 1; i <= kLinhas; ++i) {
            const ISC_LONG produto = kProdutos[i - 1];
            const double quantidade = 1.5;
            const ISC_INT64 unitario = 215000;
            executar(linha, mLinha, t, {&codigo, &i, &produto, &quantidade, &unitario}, {4, 4, 4, 8, 8});
            for (ISC_LONG d = 1; d <= kExtras; ++d) {
                const ISC_INT64 valor = 25000;
                executar(extra, mExtra, t, {&codigo, &i, &d, &produto, &valor}, {4, 4, 4, 4, 8});
            }
        }
        t->commit(status);
    }
    const double segundos = std::chrono::duration<double>(Clock::now() - inicio).count();
    mCabecalho->release();
    mLinha->release();
    mExtra->release();
    cabecalho->free(status);
    linha->free(status);
    extra->free(status);
    return segundos;
}

}  // namespace

int main(int argc, char** argv) {
    const int rodadas = argc > 1 ? std::atoi(argv[1]) : 100;
    const int sessoes = argc > 2 ? std::atoi(argv[2]) : 8;
    quindel::rtl::FormatSettings regional;
    regional.decimalSeparator = ",";
    regional.thousandSeparator = ".";
    regional.shortDateFormat = "dd/mm/yyyy";
    regional.longTimeFormat = "hh:nn:ss";
    quindel::rtl::SetRegional(regional);

    const char* dir = std::getenv("QUINDEL_TEST_DB_DIR");
    const std::string local = std::string("127.0.0.1:") + (dir && *dir ? dir : "/var/tmp/quindel-tests") +
                              "/order-bench-" + std::to_string(getpid()) + ".fdb";
    const std::string criar = std::string(QUINDEL_SOURCE_DIR) + "/scripts/demo-db --force '" + local + "' >/dev/null";
    if (std::system(criar.c_str()) != 0) {
        std::fprintf(stderr, "order_send_bench: cannot create %s\n", local.c_str());
        return 1;
    }

    Firebird::ThrowStatusWrapper status(master->getStatus());
    Firebird::IProvider* provider = master->getDispatcher();
    Firebird::IAttachment* banco = nullptr;
    int saida = 0;
    try {
        {
            quindel::db::Connection admin(Parametros(local));
            admin.Connect();
            admin.Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 0");
        }
        Enviar(local, 1, 5, Envio::Novo);  // warms the server's caches up
        const double novoUm = Enviar(local, 1, rodadas, Envio::Novo);
        const double novoVarios = Enviar(local, sessoes, rodadas, Envio::Novo);
        const double regravadoUm = Enviar(local, 1, rodadas, Envio::Regravado);
        // The last round of new orders left every table with its order.
        const double regravadoVarios = Enviar(local, sessoes, rodadas, Envio::Regravado);

        const std::vector<unsigned char> dpb = Dpb(&status);
        banco = provider->attachDatabase(&status, local.c_str(), static_cast<unsigned>(dpb.size()), dpb.data());
        const double piso = Piso(banco, &status, rodadas);

        auto linha = [&](const char* envio, int instrucoes, double um, double varios) {
            std::printf("%-16s %3d statements  1 session: %6.1f sends/s (%6.2f ms)  %d at once: %6.1f sends/s\n", envio,
                        instrucoes, rodadas / um, 1000 * um / rodadas, sessoes, sessoes * rodadas / varios);
        };
        std::printf("order of %d lines with %d extras each, %d rounds\n", kLinhas, kExtras, rodadas);
        linha("new order", kInstrucoesNovo, novoUm, novoVarios);
        linha("written again", kInstrucoesRegravado, regravadoUm, regravadoVarios);
        std::printf("floor            %3d INSERTs     1 loop:    %6.1f orders/s (%6.2f ms)\n",
                    1 + kLinhas + kLinhas * kExtras, rodadas / piso, 1000 * piso / rodadas);
        banco->dropDatabase(&status);
        banco = nullptr;
    } catch (const Firebird::FbException& e) {
        char texto[1024];
        master->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
        std::fprintf(stderr, "order_send_bench: %s\n", texto);
        saida = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "order_send_bench: %s\n", e.what());
        saida = 1;
    }
    if (banco) banco->detach(&status);
    provider->release();
    status.dispose();
    return saida;
}
