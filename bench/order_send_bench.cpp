// Sending an order of 10 lines with 2 extras each through the order engine,
// on a fresh demo database on the test server (scripts/services/firebird
// start), with the database's forced writes on. Production printers are
// switched off in the database: only the write is measured.
//   order_send_bench [rounds] [sections, e.g. 1 or 1,4; default all]
//
// 1. One session, new orders, against the floor: one bare client-library
//    loop that stores the same rows the engine stores (the header, lines and
//    extras with every column, the note as a blob, the table's row and the
//    day's counter), statements prepared once, one transaction per order.
//    Seven runs, each a ratio of its own (send and floor a few seconds
//    apart), then the least, the median and the most of the seven.
//    Then the rewrite against a new order of the same lines: a table whose
//    stored order has the 10 lines is loaded, 2 lines are added (12 written)
//    and sent, against a new order of those 12 lines; seven runs the same way.
//    The load average is printed with each.
// 2. New orders by 1, 8, 64 and 128 sessions started at the same instant,
//    each on a table of its own: sends/s and failed sends.
// 3. 64 and 500 waiters sending three new orders each at a waiter's pace
//    (a random 0 to 20 s between sends): sends/s, failed sends, p50/p99.
// 4. Written again (a table's order loaded, then sent), by 1 and 8 sessions.
// 5. One session's new order at 300,000 stored orders (600,000 lines),
//    without and with the indexes of demo/schema.sql that serve the highest
//    code and the production tickets' list, against the empty database.
// 6. Section 2's 1 and 8 sessions once more with no product asking for a
//    pick-up number: the day's counter, drawn by one transaction at a time
//    from its draw to its commit, is what bounds section 2.
// 7. The server's own ceiling: 1 and 8 sessions committing one UPDATE each
//    per transaction, with forced writes.

#include <firebird/Interface.h>
#include <ibase.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "order/frame_grava_pedido.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format_settings.h"
#include "platform/web/controls.h"
#include "platform/web/messages.h"
#include "session/main_module.h"
#include "support/test_database.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLinhas = 10;
constexpr int kExtras = 2;
constexpr int kMesas = 500;
// Runs of section 1, each a ratio of its own.
constexpr int kExecucoes = 7;
// Products with at least two extras; 21, 22 and 31 ask for a pick-up number.
constexpr int kProdutos[kLinhas] = {21, 22, 5, 13, 16, 17, 20, 31, 21, 22};

Firebird::IMaster* master = Firebird::fb_get_master_interface();

double Segundos(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Line i's product (from 1; past the tenth the list starts again).
int Produto(int i) { return kProdutos[(i - 1) % kLinhas]; }

double CargaMedia() {
    double carga[1] = {0};
    return getloadavg(carga, 1) == 1 ? carga[0] : -1;
}

// "least / median / most" of `razoes`.
std::string Resumo(std::vector<double> razoes) {
    std::sort(razoes.begin(), razoes.end());
    char texto[96];
    std::snprintf(texto, sizeof texto, "min %.2fx, median %.2fx, max %.2fx", razoes.front(), razoes[razoes.size() / 2],
                  razoes.back());
    return texto;
}

std::vector<std::string> Parametros(const std::string& local) {
    return {"DataBase=" + local, "User_Name=sysdba", std::string("Password=") + quindel::test::kSysdbaPassword};
}

std::string Mesa(int n) {
    const std::string d = std::to_string(n);
    return std::string(3 - std::min<std::size_t>(d.size(), 3), '0') + d;
}

// A waiter's session with its working order filled as ten confirmed
// products would leave it.
struct Garcom {
    Garcom(const std::string& local, int mesa) : mesa(Mesa(mesa)) {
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

    void PrepararPedido(int linhas = kLinhas) {
        modulo.SisCodigo_Mesa = mesa;
        modulo.SisCodigo_Pedido = 0;
        motor->CDSProduto_Grid.EmptyDataSet();
        motor->CDSDetalhesProduto.EmptyDataSet();
        Acrescentar(1, linhas);
    }

    // Lines `primeira` to `ultima` as confirmed products, after those the
    // working order holds.
    void Acrescentar(int primeira, int ultima) {
        quindel::db::MemTable& grid = motor->CDSProduto_Grid;
        quindel::db::MemTable& extras = motor->CDSDetalhesProduto;
        for (int i = primeira; i <= ultima; ++i) {
            grid.Append();
            grid.FieldByName("Item").SetAsInteger(i);
            grid.FieldByName("Codigo_Produto").SetAsInteger(Produto(i));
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
                extras.FieldByName("CODIGO_PRODUTO").SetAsInteger(Produto(i));
                extras.FieldByName("CODIGO_DETALHE").SetAsInteger(d);
                extras.FieldByName("VALOR_DETALHE").SetAsCurrency(quindel::Currency::fromRaw(25000));
                extras.Post();
            }
        }
    }

    void LiberarMesa() {
        modulo.SQLConectionFirebird.Execute(
            "UPDATE MESA SET CODIGO_PEDIDO = NULL, SITUACAO_MESA = 'L' WHERE CODIGO_MESA = ?", {mesa});
    }

    // One send; false when the waiter was told it failed.
    bool Enviar() {
        quindel::web::ScopedMessageHandler mensagens;
        try {
            motor->GravarPedido("A");
        } catch (const quindel::web::SilentAbort&) {
            return false;
        }
        return mensagens.Messages().empty();
    }

    quindel::TUniMainModule modulo;
    quindel::ScopedMainModule ligacao{modulo};
    std::string mesa;
    std::unique_ptr<quindel::TUniFrameGravaPedido> motor;
};

struct Resultado {
    int envios = 0, falhas = 0;
    double segundos = 0;                // from the first start to the last end
    std::vector<double> milissegundos;  // each send's own time
    double Percentil(double p) {
        if (milissegundos.empty()) return 0;
        std::sort(milissegundos.begin(), milissegundos.end());
        return milissegundos[static_cast<std::size_t>(p * static_cast<double>(milissegundos.size() - 1))];
    }
};

void LiberarMesas(const std::string& local) {
    quindel::db::Connection admin(Parametros(local));
    admin.Connect();
    admin.Execute("UPDATE MESA SET CODIGO_PEDIDO = NULL, SITUACAO_MESA = 'L'");
}

enum class Envio { Novo, Regravado };

// `sessoes` waiters, each on a table of its own, send `rodadas` orders each.
// At once: every round starts at one instant for all (new orders: the
// tables are freed before each round). At a pace: each waiter sends after a
// random 0 to `pausaMaxima` s, `rodadas` times.
Resultado Enviar(const std::string& local, int sessoes, int rodadas, Envio envio, double pausaMaxima = 0) {
    const bool ritmo = pausaMaxima > 0;
    if (envio == Envio::Novo) LiberarMesas(local);
    std::barrier<> largada(sessoes + 1);
    std::vector<std::thread> threads;
    std::mutex guarda;
    Resultado resultado;
    std::vector<std::string> erros;
    Clock::time_point inicio, fim;
    for (int g = 0; g < sessoes; ++g) {
        threads.emplace_back([&, g] {
            std::mt19937 acaso(static_cast<unsigned>(g + 1));
            std::uniform_real_distribution<double> pausa(0, pausaMaxima);
            try {
                Garcom garcom(local, g + 1);
                for (int r = 0; r < (ritmo ? 1 : rodadas); ++r) {
                    largada.arrive_and_wait();  // tables ready
                    for (int e = 0; e < (ritmo ? rodadas : 1); ++e) {
                        if (ritmo) std::this_thread::sleep_for(std::chrono::duration<double>(pausa(acaso)));
                        if (envio == Envio::Novo) {
                            // At a pace a waiter sends one table's orders one after another.
                            if (ritmo) garcom.LiberarMesa();
                            garcom.PrepararPedido();
                        } else {
                            garcom.Carregar(g + 1);
                        }
                        if (!ritmo) largada.arrive_and_wait();  // all ready
                        const auto t0 = Clock::now();
                        const bool certo = garcom.Enviar();
                        const double ms = 1000 * Segundos(Clock::now() - t0);
                        std::lock_guard lock(guarda);
                        ++resultado.envios;
                        if (!certo) ++resultado.falhas;
                        resultado.milissegundos.push_back(ms);
                    }
                    largada.arrive_and_wait();  // all sent
                }
            } catch (const std::exception& e) {
                std::lock_guard lock(guarda);
                erros.push_back(e.what());
                largada.arrive_and_drop();
            }
        });
    }
    for (int r = 0; r < (ritmo ? 1 : rodadas); ++r) {
        // A new order each round: the tables are freed first.
        if (envio == Envio::Novo && r > 0) LiberarMesas(local);
        largada.arrive_and_wait();
        if (!ritmo) largada.arrive_and_wait();
        const auto t0 = Clock::now();
        largada.arrive_and_wait();
        resultado.segundos += Segundos(Clock::now() - t0);
    }
    for (std::thread& t : threads) t.join();
    if (!erros.empty()) throw std::runtime_error(erros.front());
    return resultado;
}

// The floor's statements: prepared once, each with its input message laid
// out once from plain types that the server converts, as a program of its
// own would write it.
class Instrucao {
public:
    // `tipos`, one letter per marker: i integer, d double, c amount (four
    // decimals), s text, b blob, t timestamp.
    Instrucao(Firebird::IAttachment* banco, Firebird::ITransaction* t, Firebird::ThrowStatusWrapper* st,
              const char* sql, std::string tipos)
        : st_(st), tipos_(std::move(tipos)) {
        instrucao_ = banco->prepare(st, t, 0, sql, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata* dada = instrucao_->getInputMetadata(st);
        Firebird::IMetadataBuilder* construtor = dada->getBuilder(st);
        for (unsigned i = 0; i < tipos_.size(); ++i) {
            const char tipo = tipos_[i];
            const unsigned sqlType = tipo == 'i' || tipo == 'c' ? SQL_INT64
                                     : tipo == 'd'              ? SQL_DOUBLE
                                     : tipo == 's'              ? SQL_VARYING
                                     : tipo == 'b'              ? SQL_BLOB
                                                                : SQL_TIMESTAMP;
            construtor->setType(st, i, sqlType);
            construtor->setSubType(st, i, tipo == 'b' ? isc_blob_text : 0);
            construtor->setLength(st, i, tipo == 's' ? 64 : tipo == 'b' ? 8 : tipo == 't' ? 8 : 8);
            construtor->setScale(st, i, tipo == 'c' ? -4 : 0);
            if (tipo == 's') construtor->setCharSet(st, i, 4);
        }
        meta_ = construtor->getMetadata(st);
        construtor->release();
        dada->release();
        mensagem_.assign(meta_->getMessageLength(st), 0);
    }
    ~Instrucao() {
        meta_->release();
        instrucao_->free(st_);
    }
    Instrucao(const Instrucao&) = delete;
    Instrucao& operator=(const Instrucao&) = delete;

    void Inteiro(unsigned i, ISC_INT64 v) { Por(i, &v, sizeof v); }
    void Real(unsigned i, double v) { Por(i, &v, sizeof v); }
    void Texto(unsigned i, const std::string& v) {
        const auto n = static_cast<ISC_USHORT>(v.size());
        Por(i, &n, sizeof n);
        std::copy(v.begin(), v.end(), mensagem_.begin() + meta_->getOffset(st_, i) + sizeof n);
    }
    void Blob(unsigned i, ISC_QUAD v) { Por(i, &v, sizeof v); }
    void Momento(unsigned i, ISC_TIMESTAMP v) { Por(i, &v, sizeof v); }

    void Executar(Firebird::ITransaction* t) { instrucao_->execute(st_, t, meta_, mensagem_.data(), nullptr, nullptr); }

private:
    void Por(unsigned i, const void* v, std::size_t n) {
        const auto* bytes = static_cast<const unsigned char*>(v);
        std::copy(bytes, bytes + n, mensagem_.begin() + meta_->getOffset(st_, i));
        *reinterpret_cast<short*>(mensagem_.data() + meta_->getNullOffset(st_, i)) = 0;
    }

    Firebird::ThrowStatusWrapper* st_;
    std::string tipos_;
    Firebird::IStatement* instrucao_ = nullptr;
    Firebird::IMessageMetadata* meta_ = nullptr;
    std::vector<unsigned char> mensagem_;
};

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

// The floor: `pedidos` orders of company 2 from `primeiro` on, with the rows
// the engine stores for a new order, each in one transaction (read
// committed, waiting, as the engine's). Returns seconds per order.
double Piso(Firebird::IAttachment* banco, Firebird::ThrowStatusWrapper* st, int primeiro, int pedidos) {
    Firebird::IUtil* util = master->getUtilInterface();
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_wait};
    auto comecar = [&] { return banco->startTransaction(st, sizeof tpb, tpb); };
    Firebird::ITransaction* preparo = comecar();
    Instrucao cabecalho(banco, preparo, st,
                        "INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, HORA_PEDIDO, CODIGO_CLIENTE, NOME_CLIENTE,"
                        " CPF_CLIENTE, CODIGO_CAIXA, CODIGO_CONDPAGAMENTO, TIPO_PEDIDO, CODIGO_VENDEDOR, NOME_VENDEDOR,"
                        " DATA_PEDIDO, NUMPESSOAS_PEDIDO, VALOR_BRUTO, VALOR_PEDIDO, VALOR_RECEBIDO, VALOR_DESCONTO,"
                        " VALOR_TROCO, STATUS_PEDIDO, CODIGO_MESA, SENHA_PEDIDO)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        "iisissiisisticcccc"
                        "ssi");
    Instrucao linha(banco, preparo, st,
                    "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, IMPRIME_PEDIDOPRODUTO,"
                    " CODIGO_PRODUTO, REFERENCIA_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, QTDADE_PRODUTO,"
                    " VALOR_UNITARIO, VALOR_TOTAL, CODIGO_VENDEDOR, CODIGO_IMPRESSORA, HORA_PEDIDOPRODUTO,"
                    " OBS_PEDIDOPRODUTO, DESCRATEIO_PRODUTO, LIQUIDO_PRODUTO, CODIGO_MESA)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    "iiisisssdcciisbccs");
    Instrucao extra(banco, preparo, st,
                    "INSERT INTO PEDIDO_PRODUTODET (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_DETALHE,"
                    " CODIGO_PRODUTO, VALOR_PRODUTODET) VALUES (?, ?, ?, ?, ?, ?)",
                    "iiiiic");
    Instrucao mesa(banco, preparo, st,
                   "UPDATE MESA SET CODIGO_EMPRESA = ?, CODIGO_PEDIDO = ?, SITUACAO_MESA = ? WHERE CODIGO_MESA = ?",
                   "iiss");
    Instrucao senha(banco, preparo, st, "UPDATE SENHAPDV SET NUMERO_SENHAPDV = ? WHERE DATA_SENHAPDV = CURRENT_DATE",
                    "i");
    preparo->commit(st);

    const std::string hora = quindel::rtl::TimeToStr(quindel::rtl::Now());
    const std::string nota = "sem cebola";
    const auto inicio = Clock::now();
    for (int p = primeiro; p < primeiro + pedidos; ++p) {
        Firebird::ITransaction* t = comecar();
        const ISC_TIMESTAMP agora{util->encodeDate(2026, 12, 12), util->encodeTime(12, 0, 0, 0)};
        const ISC_INT64 inteiros[] = {2, p, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1};
        for (unsigned i : {0u, 1u, 3u, 6u, 7u, 9u, 12u}) cabecalho.Inteiro(i, inteiros[i]);
        cabecalho.Texto(2, hora);
        cabecalho.Texto(4, "CONSUMIDOR FINAL");
        cabecalho.Texto(5, "");
        cabecalho.Texto(8, "V");
        cabecalho.Texto(10, "Ana Paula");
        cabecalho.Momento(11, agora);
        for (unsigned i : {13u, 14u, 15u}) cabecalho.Inteiro(i, 322500 * kLinhas);
        cabecalho.Inteiro(16, 0);
        cabecalho.Inteiro(17, 0);
        cabecalho.Texto(18, "P");
        cabecalho.Texto(19, "001");
        cabecalho.Inteiro(20, p);
        cabecalho.Executar(t);
        for (int i = 1; i <= kLinhas; ++i) {
            ISC_QUAD obs{};
            Firebird::IBlob* blob = banco->createBlob(st, t, &obs, 0, nullptr);
            blob->putSegment(st, static_cast<unsigned>(nota.size()), nota.data());
            blob->close(st);
            linha.Inteiro(0, 2);
            linha.Inteiro(1, p);
            linha.Inteiro(2, i);
            linha.Texto(3, "S");
            linha.Inteiro(4, kProdutos[i - 1]);
            linha.Texto(5, "REF" + std::to_string(i));
            linha.Texto(6, "Produto de teste " + std::to_string(i));
            linha.Texto(7, "UN");
            linha.Real(8, 1.5);
            linha.Inteiro(9, 215000);
            linha.Inteiro(10, 322500);
            linha.Inteiro(11, 1);
            linha.Inteiro(12, 0);
            linha.Texto(13, hora);
            linha.Blob(14, obs);
            linha.Inteiro(15, 0);
            linha.Inteiro(16, 0);
            linha.Texto(17, "001");
            linha.Executar(t);
            for (int d = 1; d <= kExtras; ++d) {
                const ISC_INT64 chave[] = {2, p, i, d, kProdutos[i - 1]};
                for (unsigned c = 0; c < 5; ++c) extra.Inteiro(c, chave[c]);
                extra.Inteiro(5, 25000);
                extra.Executar(t);
            }
        }
        mesa.Inteiro(0, 2);
        mesa.Inteiro(1, p);
        mesa.Texto(2, "A");
        mesa.Texto(3, Mesa(kMesas + 1));
        mesa.Executar(t);
        senha.Inteiro(0, p);
        senha.Executar(t);
        t->commit(st);
    }
    return Segundos(Clock::now() - inicio) / pedidos;
}

// 300,000 stored orders of two lines each, written by the server itself,
// under codes above those the benchmark has sent so far.
void EncherHistorico(const std::string& local) {
    const std::string arquivo = "/tmp/order-bench-history-" + std::to_string(getpid()) + ".sql";
    FILE* sql = std::fopen(arquivo.c_str(), "w");
    std::fputs(
        "SET TERM ^;\n"
        "EXECUTE BLOCK AS DECLARE N INTEGER = 1000000; BEGIN\n"
        "  WHILE (N < 1300000) DO BEGIN\n"
        "    INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, TIPO_PEDIDO, STATUS_PEDIDO, CODIGO_MESA, "
        "VALOR_PEDIDO)\n"
        "      VALUES (1, :N, 'V', 'F', '001', 10);\n"
        "    INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, QTDADE_PRODUTO,\n"
        "      VALOR_UNITARIO, IMPRIME_PEDIDOPRODUTO) VALUES (1, :N, 1, 5, 1, 10, 'N');\n"
        "    INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, QTDADE_PRODUTO,\n"
        "      VALOR_UNITARIO, IMPRIME_PEDIDOPRODUTO) VALUES (1, :N, 2, 21, 1, 10, 'N');\n"
        "    N = N + 1;\n"
        "  END\n"
        "END^\n"
        "SET TERM ;^\n"
        "COMMIT;\n",
        sql);
    std::fclose(sql);
    const std::string isql = "isql-fb -q -user sysdba -password '" + std::string(quindel::test::kSysdbaPassword) +
                             "' '" + local + "' -i " + arquivo + " >/dev/null";
    const int saida = std::system(isql.c_str());
    std::remove(arquivo.c_str());
    if (saida != 0) throw std::runtime_error("cannot fill the order history");
}

// One session's new orders: ms per send (the orders are stored above the
// history's codes).
double EnvioDeUm(const std::string& local, int rodadas) {
    const Resultado r = Enviar(local, 1, rodadas, Envio::Novo);
    if (r.falhas > 0) throw std::runtime_error("a single session's send failed");
    return 1000 * r.segundos / rodadas;
}

// One session on table 001, alternating in each round a new order of 12
// lines and the rewrite of a stored order of 10 lines (loaded, then 2 lines
// added: the same 12 written). Returns ms per send: new, rewrite.
std::pair<double, double> NovoERegravado(const std::string& local, int rodadas) {
    double novo = 0, regravado = 0;
    std::thread([&] {
        Garcom garcom(local, 1);
        auto enviar = [&](double& soma) {
            const auto t0 = Clock::now();
            if (!garcom.Enviar()) throw std::runtime_error("a single session's send failed");
            soma += 1000 * Segundos(Clock::now() - t0);
        };
        for (int r = 0; r < rodadas; ++r) {
            garcom.LiberarMesa();
            garcom.PrepararPedido(kLinhas + 2);
            enviar(novo);
            garcom.LiberarMesa();
            garcom.PrepararPedido();
            double semTempo = 0;
            enviar(semTempo);
            garcom.Carregar(1);
            garcom.Acrescentar(kLinhas + 1, kLinhas + 2);
            enviar(regravado);
        }
    }).join();
    return {novo / rodadas, regravado / rodadas};
}

// `sessoes` connections each committing `cada` transactions of one UPDATE
// at once: commits per second.
double Commits(const std::string& local, int sessoes, int cada) {
    std::barrier<> largada(sessoes + 1);
    std::vector<std::thread> threads;
    for (int s = 0; s < sessoes; ++s) {
        threads.emplace_back([&, s] {
            quindel::db::Connection conexao(Parametros(local));
            conexao.Connect();
            largada.arrive_and_wait();
            for (int c = 0; c < cada; ++c) {
                conexao.StartTransaction();
                conexao.Execute("UPDATE MESA SET SITUACAO_MESA = 'L' WHERE CODIGO_MESA = ?", {Mesa(s + 1)});
                conexao.Commit();
            }
            largada.arrive_and_wait();
        });
    }
    largada.arrive_and_wait();
    const auto inicio = Clock::now();
    largada.arrive_and_wait();
    const double segundos = Segundos(Clock::now() - inicio);
    for (std::thread& t : threads) t.join();
    return sessoes * cada / segundos;
}

}  // namespace

int main(int argc, char** argv) {
    const int rodadas = argc > 1 ? std::atoi(argv[1]) : 50;
    const std::string secoes = argc > 2 ? std::string(",") + argv[2] + "," : "";
    auto Secao = [&](int n) {
        return secoes.empty() || secoes.find("," + std::to_string(n) + ",") != std::string::npos;
    };
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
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
            // The demo's tables 001 to 030, then as many as the waiters need.
            for (int m = 31; m <= kMesas + 1; ++m)
                admin.Execute(
                    "INSERT INTO MESA (IDMESA, CODIGO_MESA, NOME_MESA, CODIGO_EMPRESA, SITUACAO_MESA) "
                    "VALUES (?, ?, ?, 1, 'L')",
                    {std::int64_t{1000 + m}, Mesa(m), "Mesa " + std::to_string(m)});
            admin.Execute("INSERT INTO SENHAPDV (DATA_SENHAPDV, NUMERO_SENHAPDV) VALUES (CURRENT_DATE, 0)");
            quindel::db::DataSet escrita(admin);
            escrita.SetCommandText("SELECT MON$FORCED_WRITES AS F FROM MON$DATABASE");
            escrita.Open();
            std::printf("order of %d lines with %d extras each; forced writes %s; %d rounds\n", kLinhas, kExtras,
                        escrita.FieldByName("F").AsInteger() ? "on" : "OFF", rodadas);
        }
        const std::vector<unsigned char> dpb = Dpb(&status);
        banco = provider->attachDatabase(&status, local.c_str(), static_cast<unsigned>(dpb.size()), dpb.data());
        Enviar(local, 1, 5, Envio::Novo);  // warms the server's caches up
        Piso(banco, &status, 1, 5);

        if (Secao(1)) {
            std::printf("\n1. one session, new order, against the floor (same rows, prepared once, one transaction)\n");
            int pisoProximo = 100;
            std::vector<double> razoes;
            for (int run = 1; run <= kExecucoes; ++run) {
                const double envio = EnvioDeUm(local, rodadas);
                const double piso = 1000 * Piso(banco, &status, pisoProximo, rodadas);
                pisoProximo += rodadas;
                razoes.push_back(envio / piso);
                std::printf("   run %d: send %6.2f ms, floor %6.2f ms, ratio %.2fx, load %.1f\n", run, envio, piso,
                            envio / piso, CargaMedia());
            }
            std::printf("   send / floor: %s\n", Resumo(razoes).c_str());

            std::printf(
                "\n1b. one session, a stored order of %d lines loaded, 2 added, sent, against a new order of "
                "the same %d lines\n",
                kLinhas, kLinhas + 2);
            razoes.clear();
            for (int run = 1; run <= kExecucoes; ++run) {
                const auto [novo, regravado] = NovoERegravado(local, rodadas);
                razoes.push_back(regravado / novo);
                std::printf("   run %d: rewrite %6.2f ms, new %6.2f ms, ratio %.2fx, load %.1f\n", run, regravado, novo,
                            regravado / novo, CargaMedia());
            }
            std::printf("   rewrite / new: %s\n", Resumo(razoes).c_str());
        }

        double umaSessao = 0;
        if (Secao(2)) {
            std::printf("\n2. new orders, sessions started at the same instant (%d rounds of 1 send each)\n",
                        rodadas / 5);
            for (int sessoes : {1, 8, 64, 128}) {
                Resultado r = Enviar(local, sessoes, std::max(2, rodadas / 5), Envio::Novo);
                const double porSegundo = r.envios / r.segundos;
                if (sessoes == 1) umaSessao = porSegundo;
                std::printf(
                    "   %3d sessions: %7.1f sends/s (%4.1fx one session), %d of %d failed, p50 %.0f ms, p99 %.0f ms\n",
                    sessoes, porSegundo, porSegundo / umaSessao, r.falhas, r.envios, r.Percentil(0.5),
                    r.Percentil(0.99));
            }
        }
        if (Secao(3)) {
            std::printf("\n3. new orders at a waiter's pace (3 sends each, 0 to 20 s apart)\n");
            for (int garcons : {64, kMesas}) {
                Resultado r = Enviar(local, garcons, 3, Envio::Novo, 20.0);
                std::printf("   %3d waiters: %7.1f sends/s, %d of %d failed, p50 %.0f ms, p99 %.0f ms\n", garcons,
                            r.envios / r.segundos, r.falhas, r.envios, r.Percentil(0.5), r.Percentil(0.99));
            }
        }
        if (Secao(4)) {
            std::printf("\n4. written again (the table's order loaded, then sent)\n");
            for (int sessoes : {1, 8}) {
                Enviar(local, sessoes, 1, Envio::Novo);
                Resultado r = Enviar(local, sessoes, std::max(2, rodadas / 5), Envio::Regravado);
                std::printf("   %3d sessions: %7.1f sends/s, %d of %d failed, p50 %.0f ms\n", sessoes,
                            r.envios / r.segundos, r.falhas, r.envios, r.Percentil(0.5));
            }
        }
        if (Secao(5)) {
            std::printf("\n5. one session's new order with 300,000 stored orders (600,000 lines)\n");
            const double vazio = EnvioDeUm(local, rodadas);
            {
                quindel::db::Connection admin(Parametros(local));
                admin.Connect();
                admin.Execute("DROP INDEX IX_PEDIDO_EMPRESA_CODIGO_DESC");
                admin.Execute("DROP INDEX IX_PEDIDO_PRODUTO_PEDIDO");
            }
            EncherHistorico(local);
            const double semIndices = EnvioDeUm(local, rodadas);
            {
                quindel::db::Connection admin(Parametros(local));
                admin.Connect();
                admin.Execute(
                    "CREATE DESCENDING INDEX IX_PEDIDO_EMPRESA_CODIGO_DESC ON PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO)");
                admin.Execute("CREATE INDEX IX_PEDIDO_PRODUTO_PEDIDO ON PEDIDO_PRODUTO (CODIGO_PEDIDO)");
            }
            const double comIndices = EnvioDeUm(local, rodadas);
            std::printf("   before (a few thousand orders)  %6.2f ms\n", vazio);
            std::printf("   without the two indexes         %6.2f ms (%.2fx)\n", semIndices, semIndices / vazio);
            std::printf("   with them                       %6.2f ms (%.2fx)\n", comIndices, comIndices / vazio);
        }
        if (Secao(6)) {
            std::printf("\n6. section 2 without pick-up numbers (no product asks for one)\n");
            {
                quindel::db::Connection admin(Parametros(local));
                admin.Connect();
                admin.Execute("UPDATE PRODUTO SET SENHA_PRODUTO = 'N'");
            }
            for (int sessoes : {1, 8}) {
                Resultado r = Enviar(local, sessoes, std::max(2, rodadas / 5), Envio::Novo);
                const double porSegundo = r.envios / r.segundos;
                if (sessoes == 1) umaSessao = porSegundo;
                std::printf("   %3d sessions: %7.1f sends/s (%4.1fx one session), %d of %d failed\n", sessoes,
                            porSegundo, porSegundo / umaSessao, r.falhas, r.envios);
            }
        }
        if (Secao(7)) {
            std::printf("\n7. the server's commits alone: one UPDATE of a table's row and its commit, %d each\n",
                        rodadas * 4);
            double umaLinha = 0;
            for (int linhas : {1, 8}) {
                const double porSegundo = Commits(local, linhas, rodadas * 4);
                if (linhas == 1) umaLinha = porSegundo;
                std::printf("   %3d sessions: %7.1f commits/s (%4.1fx one session)\n", linhas, porSegundo,
                            porSegundo / umaLinha);
            }
        }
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
