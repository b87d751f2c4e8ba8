// A waiter's shift end to end, on the demo database with the demo printers
// (capture queues): two phones on one table, the menu, the product code,
// extras, quantity and notes, "Enviar" from both, the review, an item
// cancelled and the bill. After each step: what the page shows, what the
// database holds, and what each queue printed.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, test } = require('node:test');
const h = require('./harness');

// Demo table 7 under a code and name of this run: tests running at the same
// time print on the same queues and are told apart by them.
const CODE = `S${process.pid % 100000}`;
const NAME = `Mesa ${CODE}`;

let database;
let server;
const browsers = [];

before(async () => {
  database = h.createDatabase('shift');
  h.sql(database, `UPDATE MESA SET CODIGO_MESA = '${CODE}', NOME_MESA = '${NAME}' WHERE IDMESA = 7;`);
  server = await h.startServer({ ini: database });
});

after(() => h.tearDown({ browsers, server, database }));

// Another phone: a browser of its own.
async function phone() {
  const browser = await h.launchBrowser();
  browsers.push(browser);
  return browser.newPage();
}

async function confirmTable(page) {
  await h.control(page, 'EditCodigo_Mesa', 'FrameSelecionaMesa').fill(CODE);
  await h.tap(page, 'UnimBitBtnConfirmaMesa', 'FrameSelecionaMesa');
  assert.deepEqual(await h.visibleScreens(page), ['FrameOpcoesMesa']);
  assert.equal(await h.title(page), `Mesa/Comanda: ${CODE}`);
}

async function logIn(page, user, password) {
  await h.openLogin(page, server.url);
  await h.login(page, user, password);
  await h.control(page, 'FrameSelecionaMesa').waitFor({ state: 'visible' });
  await h.settled(page);
  assert.equal(await h.title(page), 'Selecione a Mesa');
}

async function send(page) {
  await h.menuEntry(page, 0);
  await h.tap(page, 'UnimImage3', 'FrameOpcoesMesa');
  assert.equal(await h.messageText(page), 'Pedido Enviado com Sucesso!');
  await h.closeMessage(page);
  assert.deepEqual(await h.visibleScreens(page), ['FrameSelecionaMesa']);
  assert.equal(await h.title(page), '');
}

// What the database holds for the table: MESA, its PEDIDO with the lines and
// their extras, and today's pick-up counter.
function stored() {
  const mesa = h.rows(database, `SELECT CODIGO_PEDIDO, SITUACAO_MESA FROM MESA WHERE CODIGO_MESA = '${CODE}'`)[0];
  const order = mesa.CODIGO_PEDIDO;
  if (order === null) return { mesa, pedido: [], linhas: [], extras: [] };
  return {
    mesa,
    pedido: h.rows(
      database,
      `SELECT CODIGO_PEDIDO, CODIGO_MESA, STATUS_PEDIDO, TIPO_PEDIDO, VALOR_BRUTO, VALOR_PEDIDO, SENHA_PEDIDO, ` +
        `IMPRIMEFECHAMENTO_MESA FROM PEDIDO WHERE CODIGO_EMPRESA = 1 AND CODIGO_PEDIDO = ${order}`,
    ),
    linhas: h.rows(
      database,
      `SELECT PEDIDO_ITEM, CODIGO_PRODUTO, QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_IMPRESSORA, ` +
        `IMPRIME_PEDIDOPRODUTO, CODIGO_VENDEDOR, '[' || CAST(OBS_PEDIDOPRODUTO AS VARCHAR(200)) || ']' AS OBS ` +
        `FROM PEDIDO_PRODUTO WHERE CODIGO_EMPRESA = 1 AND CODIGO_PEDIDO = ${order} ORDER BY PEDIDO_ITEM`,
    ),
    extras: h.rows(
      database,
      `SELECT PEDIDO_ITEM, CODIGO_DETALHE, CODIGO_PRODUTO, VALOR_PRODUTODET FROM PEDIDO_PRODUTODET ` +
        `WHERE CODIGO_EMPRESA = 1 AND CODIGO_PEDIDO = ${order} ORDER BY PEDIDO_ITEM, CODIGO_DETALHE`,
    ),
  };
}

const today = () => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
const pickUpCounter = () =>
  h.rows(database, `SELECT NUMERO_SENHAPDV FROM SENHAPDV WHERE DATA_SENHAPDV = '${today()}'`).map((r) => r.NUMERO_SENHAPDV);

// Lines as isql lists them (the note in brackets, to tell empty from NULL).
const line = (item, product, quantity, unit, total, printer, flag, seller, obs) => ({
  PEDIDO_ITEM: String(item),
  CODIGO_PRODUTO: String(product),
  QTDADE_PRODUTO: quantity,
  VALOR_UNITARIO: unit,
  VALOR_TOTAL: total,
  CODIGO_IMPRESSORA: String(printer),
  IMPRIME_PEDIDOPRODUTO: flag,
  CODIGO_VENDEDOR: String(seller),
  OBS: obs,
});

test("a waiter's shift: two phones on one table, the kitchen and bar tickets, a cancelled item and the bill", async () => {
  const kitchen = h.printWatch('COZINHA');
  const bar = h.printWatch('BAR');
  const cashier = h.printWatch('CAIXA');
  const ana = await phone();

  // Log in and confirm the table: nothing is stored yet.
  await logIn(ana, 'Ana', '1234');
  await confirmTable(ana);
  assert.deepEqual(stored(), { mesa: { CODIGO_PEDIDO: null, SITUACAO_MESA: 'L' }, pedido: [], linhas: [], extras: [] });

  // The menu down to a product: Comidas > Lanches > X-Burguer.
  await h.tap(ana, 'UnimImage1', 'FrameOpcoesMesa');
  assert.deepEqual(await h.visibleScreens(ana), ['FrameListaCategorias']);
  assert.deepEqual((await h.lines(ana, 'UnimListCategorias')).sort(), ['1 - Bebidas', '2 - Comidas', '3 - Sobremesas']);
  await h.tapLine(ana, 'UnimListCategorias', 'FrameListaCategorias', '2 - Comidas');
  // The categories come in the order the database reads them.
  assert.deepEqual((await h.lines(ana, 'UnimListCategorias')).sort(), [
    '21 - Pratos Executivos', '22 - Pizzas', '23 - Lanches', '24 - Porções',
  ]);
  await h.tapLine(ana, 'UnimListCategorias', 'FrameListaCategorias', '23 - Lanches');
  assert.deepEqual(await h.visibleScreens(ana), ['FrameListaProdutos']);
  assert.deepEqual((await h.lines(ana, 'UnimListProdutos', 'FrameListaProdutos')).sort(), [
    '21 - X-Burguer - VALOR: 22,5', '22 - X-Salada - VALOR: 24,5', '23 - X-Tudo - VALOR: 32,9',
    '24 - Misto Quente - VALOR: 12',
  ]);
  await h.tapLine(ana, 'UnimListProdutos', 'FrameListaProdutos', '21 - X-Burguer');
  assert.deepEqual(await h.visibleScreens(ana), ['FrameLancarProduto']);
  assert.equal(await h.control(ana, 'UnimLabelNome_Produto').textContent(), 'X-Burguer');

  // Two extras, quantity 2, a note, "Confirma".
  const extra = h.control(ana, 'EditDetalhe', 'FrameLancarProduto');
  for (const option of ['1 - Bacon', '2 - Ovo']) {
    await extra.selectOption({ label: option });
    await h.tap(ana, 'UnimBitBtn1', 'FrameLancarProduto');
  }
  const chosen = await h
    .control(ana, 'UnimDBGrid1')
    .locator('tbody tr')
    .evaluateAll((rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
  assert.deepEqual(chosen, [['1', 'Bacon', 'R$ 4,00'], ['2', 'Ovo', 'R$ 2,00']]);
  await h.tap(ana, 'UnimBitBtnMais', 'FrameLancarProduto');
  assert.equal(await h.control(ana, 'EditQuantidade').inputValue(), '2');
  await h.control(ana, 'EditObservacaoPedido').fill('sem cebola');
  await screenshot(ana, 'shift-product-360x740.png');
  await h.tap(ana, 'UnimButtonConfirma', 'FrameLancarProduto');
  assert.deepEqual(await h.visibleScreens(ana), ['FrameListaCategorias']);
  assert.deepEqual((await h.lines(ana, 'UnimListCategorias')).sort(), ['1 - Bebidas', '2 - Comidas', '3 - Sobremesas']);
  assert.equal(stored().linhas.length, 0);

  // A second product by its code: 13, Caipirinha de Limão, made at the bar.
  // The board's tile (not the side menu) sets the way back to the code.
  await h.menuEntry(ana, 0);
  await h.tap(ana, 'UnimImageCodigoProduto', 'FrameOpcoesMesa');
  assert.deepEqual(await h.visibleScreens(ana), ['FrameCodigoProduto']);
  await h.control(ana, 'EditCodigo_Produto').fill('13');
  await h.tap(ana, 'UnimBitBtnConfirmaMesa', 'FrameCodigoProduto');
  assert.deepEqual(await h.visibleScreens(ana), ['FrameLancarProduto']);
  assert.equal(await h.control(ana, 'UnimLabelNome_Produto').textContent(), 'Caipirinha de Limão');
  assert.equal(await h.control(ana, 'EditObservacaoPedido').inputValue(), '');
  assert.equal(await h.control(ana, 'UnimDBGrid1').locator('tbody tr').count(), 0);
  await h.tap(ana, 'UnimButtonConfirma', 'FrameLancarProduto');
  assert.deepEqual(await h.visibleScreens(ana), ['FrameCodigoProduto']);
  assert.equal(await h.control(ana, 'EditCodigo_Produto').inputValue(), '');

  // "Enviar": the order, its lines and extras, the table, the day's first
  // pick-up number; one ticket at the kitchen and one at the bar.
  await send(ana);
  let now = stored();
  const order = now.mesa.CODIGO_PEDIDO;
  assert.ok(Number(order) > 0);
  assert.deepEqual(now.mesa, { CODIGO_PEDIDO: order, SITUACAO_MESA: 'A' });
  assert.deepEqual(now.pedido, [{
    CODIGO_PEDIDO: order, CODIGO_MESA: CODE, STATUS_PEDIDO: 'P', TIPO_PEDIDO: 'V',
    VALOR_BRUTO: '75.00', VALOR_PEDIDO: '75.00', SENHA_PEDIDO: '1', IMPRIMEFECHAMENTO_MESA: null,
  }]);
  assert.deepEqual(now.linhas, [
    line(1, 21, '2.000000000000000', '28.5000', '57.00', 1, 'N', 1, '[sem cebola]'),
    line(2, 13, '1.000000000000000', '18.0000', '18.00', 2, 'N', 1, '[]'),
  ]);
  assert.deepEqual(now.extras, [
    { PEDIDO_ITEM: '1', CODIGO_DETALHE: '1', CODIGO_PRODUTO: '21', VALOR_PRODUTODET: '4.0000' },
    { PEDIDO_ITEM: '1', CODIGO_DETALHE: '2', CODIGO_PRODUTO: '21', VALOR_PRODUTODET: '2.0000' },
  ]);
  assert.deepEqual(pickUpCounter(), ['1']);
  const kitchenFirst = await kitchen.texts(NAME, 1);
  assert.equal(kitchenFirst.length, 1);
  const kitchenTicket = kitchenFirst[0];
  assert.match(kitchenTicket, new RegExp(`PEDIDO: ${order}`));
  assert.match(kitchenTicket, /X-Burguer - QTD: 2/);
  assert.match(kitchenTicket, /Bacon/);
  assert.match(kitchenTicket, /Ovo/);
  assert.match(kitchenTicket, /sem cebola/);
  assert.doesNotMatch(kitchenTicket, /Caipirinha/);
  const barTickets = await bar.texts(NAME, 1);
  assert.equal(barTickets.length, 1);
  assert.match(barTickets[0], /Caipirinha de Limão - QTD: 1/);
  assert.doesNotMatch(barTickets[0], /X-Burguer|Bacon|Ovo|sem cebola/);

  // A second waiter on another phone adds a dessert to the same table.
  const bruno = await phone();
  await logIn(bruno, 'Bruno', '1234');
  await confirmTable(bruno);
  await h.tap(bruno, 'UnimImage1', 'FrameOpcoesMesa');
  await h.tapLine(bruno, 'UnimListCategorias', 'FrameListaCategorias', '3 - Sobremesas');
  await h.tapLine(bruno, 'UnimListProdutos', 'FrameListaProdutos', '29 - Pudim de Leite');
  await h.tap(bruno, 'UnimButtonConfirma', 'FrameLancarProduto');
  await send(bruno);
  now = stored();
  assert.deepEqual(now.mesa, { CODIGO_PEDIDO: order, SITUACAO_MESA: 'A' });
  assert.equal(now.pedido[0].VALOR_PEDIDO, '87.00');
  assert.equal(now.pedido[0].SENHA_PEDIDO, '1');
  // Every line is written again with the seller of the session that sends.
  assert.deepEqual(now.linhas.map((l) => [l.PEDIDO_ITEM, l.CODIGO_PRODUTO, l.IMPRIME_PEDIDOPRODUTO, l.CODIGO_VENDEDOR]), [
    ['1', '21', 'N', '2'], ['2', '13', 'N', '2'], ['3', '29', 'N', '2'],
  ]);
  assert.equal(now.extras.length, 2);
  assert.deepEqual(pickUpCounter(), ['1']);
  const kitchenTickets = await kitchen.texts(NAME, 2);
  assert.equal(kitchenTickets.length, 2);
  assert.match(kitchenTickets[1], /Pudim de Leite - QTD: 1/);
  assert.doesNotMatch(kitchenTickets[1], /X-Burguer|Bacon|sem cebola/);
  assert.equal((await bar.texts(NAME, 1)).length, 1);

  // The first waiter reviews the table: both waiters' lines and the total.
  await confirmTable(ana);
  await h.tap(ana, 'UnimLabel5', 'FrameOpcoesMesa');
  assert.deepEqual(await h.visibleScreens(ana), ['FrameConsultaConsumo']);
  assert.deepEqual(await h.lines(ana, 'UnimListProdutos', 'FrameConsultaConsumo'), [
    '21 - X-Burguer [ QTD: 2,00 X R$ 28,50 = R$ 57,00 ]',
    '13 - Caipirinha de Limão [ QTD: 1,00 X R$ 18,00 = R$ 18,00 ]',
    '29 - Pudim de Leite [ QTD: 1,00 X R$ 12,00 = R$ 12,00 ]',
  ]);
  assert.equal(await h.control(ana, 'UnimLabelTotal_Pedido', 'FrameConsultaConsumo').textContent(), 'R$87,00');
  await screenshot(ana, 'shift-review-360x740.png');

  // The caipirinha is cancelled: the rest stays stored, nothing reprints.
  await h.menuEntry(ana, 8);
  const items = h.control(ana, 'EditProduto', 'FrameCancelaItem');
  assert.deepEqual((await items.locator('option').allTextContents()).filter(Boolean), [
    '21 - X-Burguer', '13 - Caipirinha de Limão', '29 - Pudim de Leite',
  ]);
  await items.selectOption({ label: '13 - Caipirinha de Limão' });
  await h.tap(ana, 'UnimButtonCancelarItem', 'FrameCancelaItem');
  assert.equal(await h.messageText(ana), 'Item Cancelado!!');
  await h.closeMessage(ana);
  now = stored();
  assert.deepEqual(now.mesa, { CODIGO_PEDIDO: order, SITUACAO_MESA: 'A' });
  assert.equal(now.pedido[0].VALOR_PEDIDO, '69.00');
  assert.deepEqual(now.linhas.map((l) => [l.PEDIDO_ITEM, l.CODIGO_PRODUTO, l.IMPRIME_PEDIDOPRODUTO, l.CODIGO_VENDEDOR, l.OBS]), [
    ['1', '21', 'N', '1', '[sem cebola]'], ['2', '29', 'N', '1', '[]'],
  ]);
  assert.deepEqual(now.extras.map((e) => [e.PEDIDO_ITEM, e.CODIGO_DETALHE]), [['1', '1'], ['1', '2']]);

  // Still at the table: the list shows what is left, and "Fechar Conta"
  // from the board asks for the bill, which lists every line and the total
  // at the cash register.
  assert.deepEqual((await items.locator('option').allTextContents()).filter(Boolean), [
    '21 - X-Burguer', '29 - Pudim de Leite',
  ]);
  assert.equal(await h.title(ana), `Mesa/Comanda: ${CODE}`);
  await h.menuEntry(ana, 0);
  await h.tap(ana, 'UnimLabel4', 'FrameOpcoesMesa');
  assert.equal(await h.messageText(ana), 'Conta Fechada com Sucesso!');
  await h.closeMessage(ana);
  assert.deepEqual(await h.visibleScreens(ana), ['FrameSelecionaMesa']);
  now = stored();
  assert.deepEqual(now.mesa, { CODIGO_PEDIDO: order, SITUACAO_MESA: 'X' });
  assert.equal(now.pedido[0].IMPRIMEFECHAMENTO_MESA, 'S');
  assert.equal(now.pedido[0].VALOR_PEDIDO, '69.00');
  assert.equal(now.linhas.length, 2);
  const bills = await cashier.texts(`MESA/COMANDA: ${CODE}`, 1);
  assert.equal(bills.length, 1);
  const bill = bills[0].replace(/[ \t]+/g, ' ');
  assert.match(bill, new RegExp(`Num\\.: ${order}`));
  assert.match(bill, /21 X-Burguer/);
  assert.match(bill, /2,00 UN 28,50 57,00/);
  assert.match(bill, /\(X\) Bacon/);
  assert.match(bill, /\(X\) Ovo/);
  assert.match(bill, /29 Pudim de Leite/);
  assert.match(bill, /1,00 UN 12,00 12,00/);
  assert.doesNotMatch(bill, /Caipirinha/);
  assert.match(bill, /Valor Total : R\$ ?69,00/);

  // Nothing was printed twice at the end of the shift.
  assert.equal((await kitchen.texts(NAME, 2)).length, 2);
  assert.equal((await bar.texts(NAME, 1)).length, 1);
  assert.equal(await ana.locator('[data-role="error"]').count(), 0);
  assert.equal(await bruno.locator('[data-role="error"]').count(), 0);
});

function screenshot(page, name) {
  return page.screenshot({ path: path.join(h.ARTIFACTS, name) });
}
