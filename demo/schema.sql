/*
 * Back-office schema of the demo restaurant: the tables and columns the
 * waiters' server reads and writes, nothing more.
 *
 * Run with isql-fb -q -ch UTF8 on a database created with the default
 * character set UTF8; the caller creates the database.
 *
 * Conventions of the back office:
 *   - amounts are NUMERIC (unit prices with four decimals, totals with two),
 *     quantities and percentages DOUBLE PRECISION;
 *   - texts are VARCHAR, so what is stored comes back as stored, trailing
 *     blanks included; one-letter codes are VARCHAR(1);
 *   - no defaults, triggers, generators or foreign keys: the server writes
 *     every value itself, takes new order codes from MAX()+1, and must cope
 *     with rows that point at nothing (a removed product, a missing customer).
 *     An order it updates is found again by the values it read, so the
 *     database must not add values of its own.
 *   - primary keys where a row has an identity, so that two sessions drawing
 *     the same order code or creating the same day's counter collide instead
 *     of writing twice.
 */

/* Places and the company */

CREATE TABLE ESTADO (
  COD_ESTADO              INTEGER NOT NULL,
  SGL_ESTADO              VARCHAR(2),
  NOM_ESTADO              VARCHAR(40),
  CONSTRAINT PK_ESTADO PRIMARY KEY (COD_ESTADO)
);

CREATE TABLE CIDADE (
  COD_CIDADE              INTEGER NOT NULL,
  NOM_CIDADE              VARCHAR(60),
  COD_ESTADO              INTEGER,
  CONSTRAINT PK_CIDADE PRIMARY KEY (COD_CIDADE)
);

CREATE TABLE EMPRESA (
  CODIGO_EMPRESA          INTEGER NOT NULL,
  RAZAO_EMPRESA           VARCHAR(60),
  FANTASIA_EMPRESA        VARCHAR(60),
  CNPJ_EMPRESA            VARCHAR(18),
  INSCRICAO_EMPRESA       VARCHAR(20),
  ENDERECO_EMPRESA        VARCHAR(60),
  NUMERO_EMPRESA          VARCHAR(10),
  COD_CIDADE              INTEGER,
  CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA)
);

/* People: customers, sellers, users and their sales settings */

CREATE TABLE CLIENTE (
  CODIGO_CLIENTE          INTEGER NOT NULL,
  NOME_CLIENTE            VARCHAR(60),
  CPF_CLIENTE             VARCHAR(14),
  COD_CIDADE              INTEGER,
  CONSTRAINT PK_CLIENTE PRIMARY KEY (CODIGO_CLIENTE)
);

CREATE TABLE VENDEDOR (
  CODIGO_VENDEDOR         INTEGER NOT NULL,
  NOME_VENDEDOR           VARCHAR(60),
  CONSTRAINT PK_VENDEDOR PRIMARY KEY (CODIGO_VENDEDOR)
);

/* Names may repeat: the login list shows whatever is stored. SENHA_USUARIO
   holds the scrambled password (two hex digits per character plus two). */
CREATE TABLE USUARIO (
  CODIGO_USUARIO          INTEGER NOT NULL,
  NOME_USUARIO            VARCHAR(60),
  SENHA_USUARIO           VARCHAR(255),
  CODIGO_PERFIL           INTEGER,
  CLIENTE_PADRAO          INTEGER,
  CAIXA_PADRAO            INTEGER,
  CONSTRAINT PK_USUARIO PRIMARY KEY (CODIGO_USUARIO)
);

CREATE TABLE CONFIGVENDA (
  CODIGO_USUARIO          INTEGER NOT NULL,
  TIPOESTOQUE_PADRAO      INTEGER,
  CLIENTE_PADRAO          INTEGER,
  ACS_CLIENTEPADRAO       VARCHAR(1),
  VENDEDOR_PADRAO         INTEGER,
  ACS_VENDEDORPADRAO      VARCHAR(1),
  PERCDESCONTO_CONFIGVENDA NUMERIC(15,2),
  MSGORCAMENTO_CONFIGVENDA VARCHAR(400),
  MSGPEDIDO_CONFIGVENDA   VARCHAR(400),
  MSGCUPOM_CONFIGVENDA    VARCHAR(400),
  CFOP_PADRAO             INTEGER,
  CFOP_DEVOLUCAO          INTEGER,
  TRANSPORTADORA_PADRAO   INTEGER,
  TIPOIMPRESSAO_NFCE      VARCHAR(1),
  TIPOIMPRESSAO_CFE       VARCHAR(1),
  CONSTRAINT PK_CONFIGVENDA PRIMARY KEY (CODIGO_USUARIO)
);

/* Cash registers and printers. Printer names are the spooler's queue names.
   TIPOIMPRESSAO_COZINHA: "M" one kitchen ticket per printer, anything else
   one ticket per line. */

CREATE TABLE CAIXA (
  CODIGO_CAIXA            INTEGER NOT NULL,
  CODIGO_EMPRESA          INTEGER,
  NOME_CAIXA              VARCHAR(40),
  IMPRESSORAPDV_CAIXA     VARCHAR(100),
  TIPOIMPRESSAO_COZINHA   VARCHAR(1),
  CONSTRAINT PK_CAIXA PRIMARY KEY (CODIGO_CAIXA)
);

CREATE TABLE IMPRESSORA (
  CODIGO_IMPRESSORA       INTEGER NOT NULL,
  NOME_IMPRESSORA         VARCHAR(40),
  CAMINHO_IMPRESSORA      VARCHAR(100),
  CONSTRAINT PK_IMPRESSORA PRIMARY KEY (CODIGO_IMPRESSORA)
);

/* Tables and tabs. CODIGO_MESA is what the waiter types; SITUACAO_MESA is
   "L" free, "A" order sent, "X" bill asked for. */
CREATE TABLE MESA (
  IDMESA                  INTEGER NOT NULL,
  CODIGO_MESA             VARCHAR(10),
  NOME_MESA               VARCHAR(30),
  CODIGO_EMPRESA          INTEGER,
  CODIGO_PEDIDO           INTEGER,
  SITUACAO_MESA           VARCHAR(1),
  CONSTRAINT PK_MESA PRIMARY KEY (IDMESA)
);

/* The menu: a category tree and products with their per-company price. */

CREATE TABLE CATEGORIA (
  CODIGO_CATEGORIA        INTEGER NOT NULL,
  NOME_CATEGORIA          VARCHAR(60),
  CONSTRAINT PK_CATEGORIA PRIMARY KEY (CODIGO_CATEGORIA)
);

/* One row per link, parent 0 being the top of the menu. No key: a category
   may hang under several parents, and a repeated link is listed twice. */
CREATE TABLE CATEGORIA_REF (
  CODIGO_CATEG_PAI        INTEGER NOT NULL,
  CODIGO_CATEG_FILHO      INTEGER NOT NULL
);

/* OPCAODETALHE_PRODUTO "M": extras that are not add-ons raise the price to
   their own value; otherwise every extra adds its value.
   IMPRIMECOZINHA_PRODUTO "S": made in production, on CODIGO_IMPRESSORA.
   SENHA_PRODUTO "S": the order gets the day's pick-up number.
   ATIVO_PRODUTO "N": no longer sold. IMAGEM_PRODUTO: a JPEG picture. */
CREATE TABLE PRODUTO (
  CODIGO_PRODUTO          INTEGER NOT NULL,
  NOME_PRODUTO            VARCHAR(60),
  REFERENCIA_PRODUTO      VARCHAR(20),
  UNIDADE_PRODUTO         VARCHAR(3),
  CODIGO_CATEGORIA        INTEGER,
  CODIGO_TIPOTRIBUTACAO   INTEGER,
  PERCTRIBUT_PRODUTO      DOUBLE PRECISION,
  OPCAODETALHE_PRODUTO    VARCHAR(1),
  IMPRIMECOZINHA_PRODUTO  VARCHAR(1),
  CODIGO_IMPRESSORA       INTEGER,
  SENHA_PRODUTO           VARCHAR(1),
  ATIVO_PRODUTO           VARCHAR(1),
  IMAGEM_PRODUTO          BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_PRODUTO PRIMARY KEY (CODIGO_PRODUTO)
);

CREATE TABLE PRODUTO_EMPRESA (
  CODIGO_EMPRESA          INTEGER NOT NULL,
  CODIGO_PRODUTO          INTEGER NOT NULL,
  VALORVENDA_PRODUTO      NUMERIC(15,4),
  CONSTRAINT PK_PRODUTO_EMPRESA PRIMARY KEY (CODIGO_EMPRESA, CODIGO_PRODUTO)
);

/* A product's extras. TIPO_DETALHE "A": an add-on, always adds its value. */
CREATE TABLE PRODUTO_DETALHE (
  CODIGO_PRODUTO          INTEGER NOT NULL,
  CODIGO_DETALHE          INTEGER NOT NULL,
  DESCRICAO_DETALHE       VARCHAR(60),
  TIPO_DETALHE            VARCHAR(1),
  VALOR_DETALHE           NUMERIC(15,4),
  CONSTRAINT PK_PRODUTO_DETALHE PRIMARY KEY (CODIGO_PRODUTO, CODIGO_DETALHE)
);

/* Sales terms the bill names. */

CREATE TABLE CONDPAGAMENTO (
  CODIGO_CONDPAGAMENTO    INTEGER NOT NULL,
  NOME_CONDPAGAMENTO      VARCHAR(40),
  CONSTRAINT PK_CONDPAGAMENTO PRIMARY KEY (CODIGO_CONDPAGAMENTO)
);

CREATE TABLE TABPRECO (
  CODIGO_TABPRECO         INTEGER NOT NULL,
  NOME_TABPRECO           VARCHAR(40),
  CONSTRAINT PK_TABPRECO PRIMARY KEY (CODIGO_TABPRECO)
);

CREATE TABLE ACRESCIMO (
  CODIGO_ACRESCIMO        INTEGER NOT NULL,
  NOME_ACRESCIMO          VARCHAR(60),
  CONSTRAINT PK_ACRESCIMO PRIMARY KEY (CODIGO_ACRESCIMO)
);

/* Orders. Times of day are stored as the text the server's locale writes
   (HORA_PEDIDO, PEDIUCONTA_PEDIDO, HORA_PEDIDOPRODUTO). Columns that several
   order tables share keep the same name; the order header's own columns
   (seller and customer names, totals, pick-up number) exist only here. */
CREATE TABLE PEDIDO (
  CODIGO_EMPRESA          INTEGER NOT NULL,
  CODIGO_PEDIDO           INTEGER NOT NULL,
  TIPO_PEDIDO             VARCHAR(1),
  STATUS_PEDIDO           VARCHAR(1),
  DATA_PEDIDO             TIMESTAMP,
  HORA_PEDIDO             VARCHAR(15),
  CODIGO_MESA             VARCHAR(10),
  NUMPESSOAS_PEDIDO       INTEGER,
  CODIGO_CLIENTE          INTEGER,
  NOME_CLIENTE            VARCHAR(60),
  CPF_CLIENTE             VARCHAR(14),
  CODIGO_VENDEDOR         INTEGER,
  NOME_VENDEDOR           VARCHAR(60),
  CODIGO_CAIXA            INTEGER,
  CODIGO_CONDPAGAMENTO    INTEGER,
  CODIGO_TABPRECO         INTEGER,
  VALOR_BRUTO             NUMERIC(15,2),
  VALOR_DESCONTO          NUMERIC(15,2),
  VALOR_ACRESCIMO         NUMERIC(15,2),
  VALOR_PEDIDO            NUMERIC(15,2),
  VALOR_RECEBIDO          NUMERIC(15,2),
  VALOR_TROCO             NUMERIC(15,2),
  PEDIUCONTA_PEDIDO       VARCHAR(15),
  IMPRIMEFECHAMENTO_MESA  VARCHAR(1),
  SENHA_PEDIDO            INTEGER,
  CONSTRAINT PK_PEDIDO PRIMARY KEY (CODIGO_EMPRESA, CODIGO_PEDIDO)
);

/* Order lines. IMPRIME_PEDIDOPRODUTO: "S" still to print in production,
   "N" printed, empty for a line that never goes to production. */
CREATE TABLE PEDIDO_PRODUTO (
  CODIGO_EMPRESA          INTEGER NOT NULL,
  CODIGO_PEDIDO           INTEGER NOT NULL,
  PEDIDO_ITEM             INTEGER NOT NULL,
  CODIGO_PRODUTO          INTEGER,
  REFERENCIA_PRODUTO      VARCHAR(20),
  NOME_PRODUTO            VARCHAR(60),
  UNIDADE_PRODUTO         VARCHAR(3),
  QTDADE_PRODUTO          DOUBLE PRECISION,
  VALOR_UNITARIO          NUMERIC(15,4),
  VALOR_TOTAL             NUMERIC(15,2),
  DESCRATEIO_PRODUTO      NUMERIC(15,2),
  LIQUIDO_PRODUTO         NUMERIC(15,2),
  CODIGO_VENDEDOR         INTEGER,
  CODIGO_IMPRESSORA       INTEGER,
  CODIGO_MESA             VARCHAR(10),
  HORA_PEDIDOPRODUTO      VARCHAR(15),
  IMPRIME_PEDIDOPRODUTO   VARCHAR(1),
  OBS_PEDIDOPRODUTO       BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_PEDIDO_PRODUTO PRIMARY KEY (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM)
);

/* The extras chosen for an order line. */
CREATE TABLE PEDIDO_PRODUTODET (
  CODIGO_EMPRESA          INTEGER NOT NULL,
  CODIGO_PEDIDO           INTEGER NOT NULL,
  PEDIDO_ITEM             INTEGER NOT NULL,
  CODIGO_DETALHE          INTEGER NOT NULL,
  CODIGO_PRODUTO          INTEGER,
  VALOR_PRODUTODET        NUMERIC(15,4),
  CONSTRAINT PK_PEDIDO_PRODUTODET PRIMARY KEY (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_DETALHE)
);

CREATE TABLE PEDIDO_ACRESCIMO (
  CODIGO_EMPRESA          INTEGER NOT NULL,
  CODIGO_PEDIDO           INTEGER NOT NULL,
  CODIGO_ACRESCIMO        INTEGER NOT NULL,
  VALORACRESCIMO_PEDIDO   NUMERIC(15,2),
  CONSTRAINT PK_PEDIDO_ACRESCIMO PRIMARY KEY (CODIGO_EMPRESA, CODIGO_PEDIDO, CODIGO_ACRESCIMO)
);

/* Pick-up numbers: one row per day holding the last number drawn that day. */
CREATE TABLE SENHAPDV (
  DATA_SENHAPDV           DATE NOT NULL,
  NUMERO_SENHAPDV         INTEGER,
  CONSTRAINT PK_SENHAPDV PRIMARY KEY (DATA_SENHAPDV)
);

/* Lookups the screens make by a column that is not the key. */
CREATE INDEX IX_MESA_CODIGO ON MESA (CODIGO_MESA);
CREATE INDEX IX_USUARIO_NOME ON USUARIO (NOME_USUARIO);
CREATE INDEX IX_PRODUTO_CATEGORIA ON PRODUTO (CODIGO_CATEGORIA);
CREATE INDEX IX_CATEGORIA_REF_PAI ON CATEGORIA_REF (CODIGO_CATEG_PAI);

/* Reads of the order write and the production tickets that would otherwise
   read every stored order or line: the highest order code of the company
   (MAX(CODIGO_PEDIDO) ... WHERE CODIGO_EMPRESA = 1) and the list of an
   order's lines to print, whose condition names no company. */
CREATE DESCENDING INDEX IX_PEDIDO_EMPRESA_CODIGO_DESC ON PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO);
CREATE INDEX IX_PEDIDO_PRODUTO_PEDIDO ON PEDIDO_PRODUTO (CODIGO_PEDIDO);

COMMIT;
