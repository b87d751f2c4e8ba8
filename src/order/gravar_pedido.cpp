// The order write: the working order of the session's table goes into the
// back office in one transaction, then its tickets or its bill are printed.
//
// The transaction starts by locking the table's MESA row, so two writes of
// one table run one after the other and the second reads what the first
// stored. A new order's code is taken by inserting its header before any
// other statement names the code; sessions of this process never draw the
// same one (NumerosDoProcesso). The day's pick-up counter is drawn last,
// just before the commit, one transaction of the process at a time.
// Whenever another writer wins a race (a row it changed, a key it took),
// everything is rolled back and the write runs again from the start;
// nothing is printed before the commit.

#include "order/frame_grava_pedido.h"

#include <algorithm>
#include <set>

#include <spdlog/spdlog.h>

#include "order/falhas_gravacao.h"
#include "order/numeros_do_processo.h"
#include "order/trava.h"
#include "platform/db/error.h"
#include "platform/db/field.h"
#include "platform/db/reopen.h"
#include "platform/db/transaction.h"
#include "platform/rtl/date_time.h"
#include "platform/web/messages.h"
#include "session/main_module.h"

namespace quindel {

namespace {

// Every writer of the company ahead of this one may win once.
constexpr int kTentativas = 64;

// The session's table code is not in MESA.
class MesaNaoCadastrada : public std::exception {};

[[noreturn]] void RecusarMesa() {
    web::ShowMessage("MESA/COMANDA Não cadastrada");
    web::Abort();
}

Currency ComoMoeda(const db::Value& valor) {
    if (db::IsNull(valor)) return Currency();
    return std::get<Currency>(db::ConvertTo(db::FieldType::Currency, valor));
}

double ComoFloat(const db::Value& valor) {
    if (db::IsNull(valor)) return 0;
    return std::get<double>(db::ConvertTo(db::FieldType::Float, valor));
}

Currency TotalDasLinhas(const std::vector<LinhaGravada>& linhas) {
    Currency total;
    for (const LinhaGravada& linha : linhas) {
        total += TotalDaLinha(ComoMoeda(ValorDe(linha.colunas, "VALOR_UNITARIO")),
                              ComoFloat(ValorDe(linha.colunas, "QTDADE_PRODUTO")));
    }
    return total;
}

}  // namespace

void TUniFrameGravaPedido::GravarPedido(const std::string& Situacao) {
    TUniMainModule& sessao = UniMainModule();
    pedidoGravadoNoBanco_ = false;
    // With no table the order would be stored for no table at all.
    if (sessao.SisCodigo_Mesa.empty()) RecusarMesa();
    Totalizar();

    const std::int32_t pedidoAntes = sessao.SisCodigo_Pedido;
    // A failed write leaves the database (its transaction is rolled back on
    // the way out of GravarNaTransacao) and the session as they were.
    auto desfazer = [&] {
        vezDaSenha_ = {};  // rolled back: the next draw of the process may come
        sessao.SisCodigo_Pedido = pedidoAntes;
        Pedido.NumerarItens();
    };
    PedidoGravado escrito;
    for (int tentativa = 1;; ++tentativa) {
        try {
            escrito = GravarNaTransacao(Situacao);
            pedidoGravadoNoBanco_ = true;
            break;
        } catch (const OutroGravou& conflito) {
            desfazer();
            spdlog::debug("table {}: another writer first ({}), attempt {}", sessao.SisCodigo_Mesa, conflito.what(),
                          tentativa);
            if (tentativa == kTentativas) {
                web::ShowMessage(std::string("Erro: ") + conflito.what());
                web::Abort();
            }
        } catch (const MesaNaoCadastrada&) {
            desfazer();
            RecusarMesa();
        } catch (const LinhaRecusada& recusa) {
            desfazer();
            web::ShowMessage(std::string("Erro: ") + recusa.what());
            web::Abort();
        } catch (...) {
            desfazer();
            throw;
        }
    }

    // Committed: from here on the working order is the order as stored,
    // whatever the printing does. A send after a failed print then finds
    // its lines stored and writes each once.
    const std::int32_t codigo = escrito.codigo;
    CarregarPedidoGravado(std::move(escrito));

    if (Situacao == "X") {
        ImprimirEspelhoConta(std::to_string(codigo));
    } else {
        ImprimePedidoNaProducao(std::to_string(codigo));
    }

    EsvaziarPedidoDeTrabalho();
    sessao.SisCodigo_Pedido = 0;
    sessao.SisCodigo_Mesa.clear();
}

PedidoGravado TUniFrameGravaPedido::GravarNaTransacao(const std::string& Situacao) {
    TUniMainModule& sessao = UniMainModule();
    db::Transaction transacao(sessao.SQLConectionFirebird);
    std::int32_t codigo = TravarMesa();
    const bool pedidoNovo = codigo <= 0;
    const PedidoGravado gravado = TravarPedidoGravado(codigo);
    // When another session wrote the order since this one loaded it, what
    // it stored stays and this session's new lines go after it.
    const std::vector<LinhaGravada> linhas =
        gravado == pedidoCarregado_ ? LinhasDoPedidoDeTrabalho(false) : LinhasMescladas(gravado);
    codigo = GravarCabecalho(codigo, Situacao, TotalDasLinhas(linhas));
    // A new order's code is this process's own and its header was just
    // inserted: it has no stored lines to delete.
    if (!pedidoNovo) ApagarLinhasGravadas(codigo);
    // From here a line's or an extra's row can only be missing: GravarLinha
    // reads once per chain, for its columns, and then appends.
    CDSGravaPedido_Produto.Close();
    CDSGravaPedido_ProdutoDet.Close();
    for (std::size_t i = 0; i < linhas.size(); ++i) GravarLinha(codigo, static_cast<std::int32_t>(i + 1), linhas[i]);
    GravarMesa(codigo, linhas.empty() ? "L" : Situacao);
    // Read under the locks still held: exactly what this write stored. The
    // notes are the ones just written, not fetched again blob by blob.
    PedidoGravado escrito = LerPedidoGravado(sessao.SQLConectionFirebird, sessao.SisCodigo_Empresa, codigo, &linhas);
    // Last, so that the day's counter is locked only for the commit.
    GravarSenha(codigo);
    transacao.Commit();
    vezDaSenha_ = {};
    return escrito;
}

std::int32_t TUniFrameGravaPedido::TravarMesa() {
    const std::string& mesa = UniMainModule().SisCodigo_Mesa;
    if (!Travar(CDSTrava, "SELECT CODIGO_PEDIDO FROM MESA WHERE CODIGO_MESA = ? WITH LOCK", {mesa}))
        throw MesaNaoCadastrada();
    CDSTrava.First();
    return static_cast<std::int32_t>(CDSTrava.FieldByName("CODIGO_PEDIDO").AsInteger());
}

PedidoGravado TUniFrameGravaPedido::TravarPedidoGravado(std::int32_t codigo) {
    TUniMainModule& sessao = UniMainModule();
    if (codigo <= 0) return PedidoGravado{};
    // The header locked against the production tickets of another session.
    Travar(CDSTrava, "SELECT CODIGO_PEDIDO FROM PEDIDO WHERE CODIGO_EMPRESA = ? AND CODIGO_PEDIDO = ? WITH LOCK",
           {std::int64_t{sessao.SisCodigo_Empresa}, std::int64_t{codigo}});
    // Lines not written since this session read them keep the notes it read.
    return LerPedidoGravado(sessao.SQLConectionFirebird, sessao.SisCodigo_Empresa, codigo, nullptr, &pedidoCarregado_);
}

std::int32_t TUniFrameGravaPedido::GravarCabecalho(std::int32_t codigo, const std::string& Situacao, Currency total) {
    TUniMainModule& sessao = UniMainModule();
    const std::string e = std::to_string(sessao.SisCodigo_Empresa);
    const bool codigoNovo = codigo == 0;
    if (codigoNovo) {
        codigo = NumerosDoProcesso::Do(sessao.SQLConectionFirebird.ParamValue("Database"))
                     .ProximoCodigo(NovoCodigo("PEDIDO", "CODIGO_EMPRESA =" + e, "CODIGO_PEDIDO"));
    }
    sessao.SisCodigo_Pedido = codigo;
    const std::string n = std::to_string(codigo);

    db::Reopen(CDSGravaPedido, "SELECT * FROM PEDIDO WHERE CODIGO_EMPRESA = ? AND CODIGO_PEDIDO = ?",
               {std::int64_t{sessao.SisCodigo_Empresa}, std::int64_t{codigo}});
    if (CDSGravaPedido.IsEmpty()) {
        GravarCabecalhoNovo(codigo, Situacao, total);
    } else if (codigoNovo) {
        // Another session stored an order under the new code in between:
        // this one must not write into it.
        throw OutroGravou("PEDIDO " + n + " gravado por outra sessão");
    } else {
        AtualizarCabecalho(codigo, Situacao, total);
    }
    return codigo;
}

void TUniFrameGravaPedido::ApagarLinhasGravadas(std::int32_t codigo) {
    // The stored lines and their extras are written anew after this.
    const std::int64_t n = codigo;
    ExecutaSQL("DELETE  FROM PEDIDO_PRODUTO WHERE CODIGO_EMPRESA = 1  AND CODIGO_PEDIDO = ?", {n});
    ExecutaSQL("DELETE  FROM PEDIDO_PRODUTODET WHERE CODIGO_EMPRESA = ? AND CODIGO_PEDIDO = ?",
               {std::int64_t{UniMainModule().SisCodigo_Empresa}, n});
}

void TUniFrameGravaPedido::GravarSenha(std::int32_t codigo) {
    const std::int32_t senha =
        GerarSenhaPedido(static_cast<std::int32_t>(CDSGravaPedido.FieldByName("SENHA_PEDIDO").AsInteger()));
    if (senha <= 0) return;
    const std::string n = std::to_string(codigo);
    // By the key: the header's totals have changed since it was read.
    CDSExecuta.Close();
    CDSExecuta.SetCommandText("UPDATE PEDIDO SET SENHA_PEDIDO = ? WHERE CODIGO_EMPRESA = ? AND CODIGO_PEDIDO = ?");
    CDSExecuta.SetParams({std::int64_t{senha}, std::int64_t{UniMainModule().SisCodigo_Empresa}, std::int64_t{codigo}});
    try {
        if (CDSExecuta.Execute() != 1) {
            spdlog::warn("PEDIDO {}: pick-up number {} found no header", n, senha);
            throw LinhaRecusada("Operation aborted");
        }
    } catch (const db::DbError& erro) {
        throw LinhaRecusada(erro.what());
    }
}

std::vector<LinhaGravada> TUniFrameGravaPedido::LinhasDoPedidoDeTrabalho(bool somenteNovas) {
    TUniMainModule& sessao = UniMainModule();
    std::vector<LinhaGravada> linhas = Pedido.LinhasParaGravar(somenteNovas);
    for (LinhaGravada& linha : linhas) {
        // The seller stored is the writing session's, whoever added the line.
        DefinirValor(linha.colunas, "CODIGO_VENDEDOR", std::int64_t{sessao.ConfigVenda_VendedorPadrao});
        DefinirValor(linha.colunas, "DESCRATEIO_PRODUTO", Currency());
        DefinirValor(linha.colunas, "LIQUIDO_PRODUTO", Currency());
        DefinirValor(linha.colunas, "CODIGO_MESA", sessao.SisCodigo_Mesa);
    }
    return linhas;
}

std::vector<LinhaGravada> TUniFrameGravaPedido::LinhasMescladas(const PedidoGravado& gravado) {
    std::vector<LinhaGravada> linhas = gravado.linhas;
    if (gravado.codigo == pedidoCarregado_.codigo) {
        // A loaded line no longer in the working order was cancelled here:
        // only that line goes, wherever the other session put it.
        const std::set<std::int64_t> mantidas = Pedido.ItensGravados();
        for (const LinhaGravada& carregada : pedidoCarregado_.linhas) {
            if (mantidas.contains(carregada.item)) continue;
            auto mesma = [&](const LinhaGravada& linha) { return MesmaLinha(linha, carregada); };
            auto cancelada = std::find_if(linhas.begin(), linhas.end(), [&](const LinhaGravada& linha) {
                return linha.item == carregada.item && mesma(linha);
            });
            if (cancelada == linhas.end()) cancelada = std::find_if(linhas.begin(), linhas.end(), mesma);
            if (cancelada != linhas.end()) linhas.erase(cancelada);
        }
    }
    std::vector<LinhaGravada> novas = LinhasDoPedidoDeTrabalho(true);
    linhas.insert(linhas.end(), std::make_move_iterator(novas.begin()), std::make_move_iterator(novas.end()));
    return linhas;
}

void TUniFrameGravaPedido::GravarCabecalhoNovo(std::int32_t codigo, const std::string& Situacao, Currency total) {
    TUniMainModule& sessao = UniMainModule();
    const std::string hora = rtl::TimeToStr(rtl::Now());

    db::Reopen(CDSTemp, " SELECT * FROM CLIENTE WHERE CODIGO_CLIENTE = ?",
               {std::int64_t{sessao.ConfigVenda_ClientePadrao}});
    const std::string nomeCliente = CDSTemp.FieldByName("NOME_CLIENTE").AsString();
    const std::string cpfCliente = CDSTemp.FieldByName("CPF_CLIENTE").AsString();
    db::Reopen(CDSTemp, " SELECT * FROM VENDEDOR WHERE CODIGO_VENDEDOR = ?",
               {std::int64_t{sessao.ConfigVenda_VendedorPadrao}});
    const std::string nomeVendedor = CDSTemp.FieldByName("NOME_VENDEDOR").AsString();

    auto campo = [this](const char* nome) -> db::Field& { return CDSGravaPedido.FieldByName(nome); };
    CDSGravaPedido.Append();
    campo("CODIGO_EMPRESA").SetAsInteger(1);
    campo("CODIGO_PEDIDO").SetAsInteger(codigo);
    campo("HORA_PEDIDO").SetAsString(hora);
    campo("CODIGO_CLIENTE").SetAsInteger(sessao.ConfigVenda_ClientePadrao);
    campo("NOME_CLIENTE").SetAsString(nomeCliente);
    campo("CPF_CLIENTE").SetAsString(cpfCliente);
    campo("CODIGO_CAIXA").SetAsInteger(sessao.SisCaixa_Padrao);
    campo("CODIGO_CONDPAGAMENTO").SetAsInteger(1);
    if (Situacao == "X") campo("IMPRIMEFECHAMENTO_MESA").SetAsString("S");
    campo("TIPO_PEDIDO").SetAsString("V");
    campo("CODIGO_VENDEDOR").SetAsInteger(sessao.ConfigVenda_VendedorPadrao);
    campo("NOME_VENDEDOR").SetAsString(nomeVendedor);
    campo("DATA_PEDIDO").SetAsDateTime(rtl::Now());
    campo("NUMPESSOAS_PEDIDO").SetAsInteger(1);
    campo("VALOR_BRUTO").SetAsCurrency(total);
    campo("VALOR_PEDIDO").SetAsCurrency(total);
    campo("VALOR_RECEBIDO").SetAsCurrency(total);
    campo("VALOR_DESCONTO").SetAsCurrency(Currency());
    campo("VALOR_TROCO").SetAsCurrency(Currency());
    if (Situacao == "X") campo("PEDIUCONTA_PEDIDO").SetAsString(hora);
    campo("STATUS_PEDIDO").SetAsString("P");
    campo("CODIGO_MESA").SetAsString(sessao.SisCodigo_Mesa);
    CDSGravaPedido.Post();
    if (CDSGravaPedido.ApplyUpdates(0) > 0) {
        // Another session's new order took the code first: draw the next one.
        db::Reopen(CDSTemp, "SELECT CODIGO_PEDIDO FROM PEDIDO WHERE CODIGO_EMPRESA = 1 AND CODIGO_PEDIDO = " +
                                std::to_string(codigo));
        if (!CDSTemp.IsEmpty()) throw OutroGravou("PEDIDO " + std::to_string(codigo) + " gravado por outra sessão");
        Recusar(CDSGravaPedido, "PEDIDO " + std::to_string(codigo));
    }
}

void TUniFrameGravaPedido::AtualizarCabecalho(std::int32_t codigo, const std::string& Situacao, Currency total) {
    // The values and the code bound: each text is prepared once per connection.
    const std::string fim = " WHERE A.CODIGO_EMPRESA = 1  AND A.CODIGO_PEDIDO = ?";
    const std::int64_t n = codigo;
    ExecutaSQL("UPDATE  PEDIDO A SET A.VALOR_BRUTO = ?" + fim, {total, n});
    ExecutaSQL("UPDATE PEDIDO A SET A.VALOR_PEDIDO = ?" + fim, {total, n});
    ExecutaSQL("UPDATE PEDIDO A SET A.VALOR_RECEBIDO = ?" + fim, {total, n});
    ExecutaSQL("UPDATE PEDIDO A SET A.PEDIUCONTA_PEDIDO = ?" + fim, {rtl::TimeToStr(rtl::Now()), n});
    if (Situacao == "X") ExecutaSQL("UPDATE PEDIDO A SET A.IMPRIMEFECHAMENTO_MESA = ?" + fim, {std::string("S"), n});
}

void TUniFrameGravaPedido::GravarLinha(std::int32_t codigo, std::int32_t posicao, const LinhaGravada& linha) {
    const std::int32_t empresa = UniMainModule().SisCodigo_Empresa;
    const std::string chave = " WHERE CODIGO_EMPRESA = ? AND CODIGO_PEDIDO = ? AND PEDIDO_ITEM = ?";

    // The order's stored lines and extras were deleted in this transaction
    // (ApagarLinhasGravadas, company 1 being every session's): reading the
    // row about to be inserted could only find none. Only the first line
    // and the first extra of the write read it, for the columns of their
    // chain; the rows after them are appended to the same chain.
    if (!CDSGravaPedido_Produto.Active())
        db::Reopen(CDSGravaPedido_Produto, "SELECT * FROM PEDIDO_PRODUTO" + chave,
                   {std::int64_t{empresa}, std::int64_t{codigo}, std::int64_t{posicao}});
    CDSGravaPedido_Produto.Append();
    CDSGravaPedido_Produto.FieldByName("CODIGO_EMPRESA").SetAsInteger(empresa);
    CDSGravaPedido_Produto.FieldByName("CODIGO_PEDIDO").SetAsInteger(codigo);
    CDSGravaPedido_Produto.FieldByName("PEDIDO_ITEM").SetAsInteger(posicao);
    for (const auto& [coluna, valor] : linha.colunas) CDSGravaPedido_Produto.FieldByName(coluna).SetAsValue(valor);
    CDSGravaPedido_Produto.Post();
    AplicarOuRecusar(CDSGravaPedido_Produto,
                     "PEDIDO_PRODUTO " + std::to_string(codigo) + "/" + std::to_string(posicao));

    std::set<std::int32_t> gravados;
    for (const DetalheGravado& detalhe : linha.detalhes) {
        // The same extra chosen twice for a line is stored once: the second
        // reads the row the first stored, and edits it.
        const bool repetido = !gravados.insert(detalhe.codigo).second;
        if (!CDSGravaPedido_ProdutoDet.Active() || repetido)
            db::Reopen(
                CDSGravaPedido_ProdutoDet, "SELECT * FROM PEDIDO_PRODUTODET" + chave + " AND CODIGO_DETALHE = ?",
                {std::int64_t{empresa}, std::int64_t{codigo}, std::int64_t{posicao}, std::int64_t{detalhe.codigo}});
        if (repetido && !CDSGravaPedido_ProdutoDet.IsEmpty()) {
            CDSGravaPedido_ProdutoDet.Edit();
        } else {
            CDSGravaPedido_ProdutoDet.Append();
            CDSGravaPedido_ProdutoDet.FieldByName("CODIGO_EMPRESA").SetAsInteger(empresa);
            CDSGravaPedido_ProdutoDet.FieldByName("CODIGO_PEDIDO").SetAsInteger(codigo);
            CDSGravaPedido_ProdutoDet.FieldByName("PEDIDO_ITEM").SetAsInteger(posicao);
            CDSGravaPedido_ProdutoDet.FieldByName("CODIGO_DETALHE").SetAsInteger(detalhe.codigo);
        }
        for (const auto& [coluna, valor] : detalhe.colunas)
            CDSGravaPedido_ProdutoDet.FieldByName(coluna).SetAsValue(valor);
        CDSGravaPedido_ProdutoDet.Post();
        // An extra the database refuses costs only that extra: the line still
        // goes to the kitchen.
        if (CDSGravaPedido_ProdutoDet.ApplyUpdates(0) > 0) {
            spdlog::warn("PEDIDO_PRODUTODET {}/{}/{} not stored: {}", codigo, posicao, detalhe.codigo,
                         CDSGravaPedido_ProdutoDet.LastApplyError());
            // Left pending, the refused row would be sent first by every
            // later extra's apply and fail it too. Closing the chain drops
            // it (the extras before it are stored); the next extra reads
            // the chain again.
            CDSGravaPedido_ProdutoDet.Close();
        }
    }
}

void TUniFrameGravaPedido::GravarMesa(std::int32_t codigo, const std::string& situacao) {
    TUniMainModule& sessao = UniMainModule();
    // The row is locked by this transaction since TravarMesa: found by its
    // code, with nothing read first.
    CDSGravaMesa.Close();
    CDSGravaMesa.SetCommandText(
        "UPDATE MESA SET CODIGO_EMPRESA = ?, CODIGO_PEDIDO = ?, SITUACAO_MESA = ? WHERE CODIGO_MESA = ?");
    CDSGravaMesa.SetParams(
        {std::int64_t{sessao.SisCodigo_Empresa}, std::int64_t{codigo}, situacao, sessao.SisCodigo_Mesa});
    try {
        if (CDSGravaMesa.Execute() == 0) throw LinhaRecusada("Operation aborted");
    } catch (const db::DbError& erro) {
        if (erro.IsConnectionLost()) throw;
        spdlog::warn("MESA {} not stored: {}", sessao.SisCodigo_Mesa, erro.what());
        throw LinhaRecusada("Operation aborted");
    }
}

}  // namespace quindel
