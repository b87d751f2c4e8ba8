// Paths that cross screens, on a phone-sized headless Chromium over a fresh
// demo database with the demo printers: a cancellation and then the next
// product, a table switched with lines not sent, a product that went
// inactive while the waiter chose it. After each: what the page shows, what
// the database holds and what the capture queues printed.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, test } = require('node:test');
const h = require('./harness');

let database;
let server;
let browser;
// Demo tables 8 to 10 under codes of this run: tickets of tests running at
// the same time land on the same queues and are told apart by them.
const RUN = `C${process.pid % 100000}`;
const TABLES = { A: `${RUN}A`, B: `${RUN}B`, C: `${RUN}C` };

before(async () => {
  database = h.createDatabase('crossings');
  h.sql(
    database,
    Object.values(TABLES)
      .map((code, i) => `UPDATE MESA SET CODIGO_MESA = '${code}', NOME_MESA = 'Mesa ${code}' WHERE IDMESA = ${8 + i};`)
      .join('\n'),
  );
  server = await h.startServer({ ini: database });
  browser = await h.launchBrowser();
});

after(() => h.tearDown({ browsers: [browser], server, database }));

const loggedIn = () => h.loggedInPage(browser, server.url);

// Types a table code and taps "Confirmar", waiting for the answer.
async function confirm(page, code) {
  await h.control(page, 'EditCodigo_Mesa').fill(code);
  await h.tap(page, 'UnimBitBtnConfirmaMesa', 'FrameSelecionaMesa');
}

// A product by its code through the board's tile, confirmed at quantity one.
async function addByCode(page, product) {
  await openByCode(page, product);
  await h.tap(page, 'UnimButtonConfirma', 'FrameLancarProduto');
  assert.deepEqual(await h.visibleScreens(page), ['FrameCodigoProduto']);
}

async function openByCode(page, product) {
  await h.menuEntry(page, 0);
  await h.tap(page, 'UnimImageCodigoProduto', 'FrameOpcoesMesa');
  await h.control(page, 'EditCodigo_Produto').fill(String(product));
  await h.tap(page, 'UnimBitBtnConfirmaMesa', 'FrameCodigoProduto');
  assert.deepEqual(await h.visibleScreens(page), ['FrameLancarProduto']);
}

// "Enviar Pedido" from the side menu, through its success message.
async function send(page) {
  await h.menuEntry(page, 4);
  assert.equal(await h.messageText(page), 'Pedido Enviado com Sucesso!');
  await h.closeMessage(page);
}

const tableRow = (code) => h.rows(database, `SELECT CODIGO_PEDIDO, SITUACAO_MESA FROM MESA WHERE CODIGO_MESA = '${code}'`)[0];
const storedProducts = (order) =>
  h
    .rows(database, `SELECT CODIGO_PRODUTO FROM PEDIDO_PRODUTO WHERE CODIGO_PEDIDO = ${order} ORDER BY PEDIDO_ITEM`)
    .map((r) => r.CODIGO_PRODUTO);

test('after a cancellation the waiter stays at the table and the next product reaches its order and the kitchen', async () => {
  const kitchen = h.printWatch('COZINHA');
  const code = TABLES.A;
  const page = await loggedIn();
  await confirm(page, code);
  await addByCode(page, 21);
  await addByCode(page, 29);
  await send(page);
  const order = tableRow(code).CODIGO_PEDIDO;
  assert.deepEqual(storedProducts(order), ['21', '29']);

  await confirm(page, code);
  await h.menuEntry(page, 8);
  const items = h.control(page, 'EditProduto', 'FrameCancelaItem');
  await items.selectOption({ label: '21 - X-Burguer' });
  await h.tap(page, 'UnimButtonCancelarItem', 'FrameCancelaItem');
  assert.equal(await h.messageText(page), 'Item Cancelado!!');
  await h.closeMessage(page);
  assert.deepEqual((await items.locator('option').allTextContents()).filter(Boolean), ['29 - Pudim de Leite']);
  assert.equal(await h.title(page), `Mesa/Comanda: ${code}`);
  assert.deepEqual(storedProducts(order), ['29']);

  // The review shows the table's order, and the next product goes to it.
  await h.menuEntry(page, 5);
  assert.deepEqual(await h.lines(page, 'UnimListProdutos', 'FrameConsultaConsumo'), [
    '29 - Pudim de Leite [ QTD: 1,00 X R$ 12,00 = R$ 12,00 ]',
  ]);
  await addByCode(page, 24);
  await send(page);
  assert.deepEqual(tableRow(code), { CODIGO_PEDIDO: order, SITUACAO_MESA: 'A' });
  assert.deepEqual(storedProducts(order), ['29', '24']);
  const tickets = await kitchen.texts(`Mesa ${code}`, 2);
  assert.equal(tickets.length, 2);
  assert.match(tickets[0], /X-Burguer/);
  assert.match(tickets[1], /Misto Quente/);
  assert.doesNotMatch(tickets[1], /Pudim|X-Burguer/);
  assert.equal(await page.locator('[data-role="error"]').count(), 0);
  await page.close();
});

test('a table switched with lines not sent asks first: "Não" keeps them for their table, "Sim" discards them', async () => {
  const kitchen = h.printWatch('COZINHA');
  const page = await loggedIn();
  await confirm(page, TABLES.B);
  await addByCode(page, 22);
  await h.menuEntry(page, 0);
  await h.tap(page, 'UnimLabel6', 'FrameOpcoesMesa'); // "Trocar Mesa"

  // "Não": nothing changes; the side menu takes the waiter back to send.
  await h.control(page, 'EditCodigo_Mesa').fill(TABLES.C);
  await h.control(page, 'UnimBitBtnConfirmaMesa', 'FrameSelecionaMesa').click();
  const question = page.locator('[data-role="question"]');
  await question.waitFor();
  assert.equal(
    (await question.locator('.q-box-text').textContent()).trim(),
    `Há 1 item(ns) não enviado(s) na mesa ${TABLES.B}. Descartar?`,
  );
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'crossings-question-360x740.png') });
  await page.locator('[data-role="question-no"]').click();
  await question.waitFor({ state: 'detached' });
  await h.settled(page);
  assert.deepEqual(await h.visibleScreens(page), ['FrameSelecionaMesa']);
  assert.equal(await h.title(page), `Mesa/Comanda: ${TABLES.B}`);
  await send(page);
  const order = tableRow(TABLES.B).CODIGO_PEDIDO;
  assert.deepEqual(storedProducts(order), ['22']);
  assert.deepEqual(tableRow(TABLES.C), { CODIGO_PEDIDO: null, SITUACAO_MESA: 'L' });
  const tickets = await kitchen.texts(`Mesa ${TABLES.B}`, 1);
  assert.equal(tickets.length, 1);
  assert.match(tickets[0], /X-Salada/);

  // "Sim": the line not sent goes and the other table opens.
  await confirm(page, TABLES.B);
  await addByCode(page, 23);
  await h.menuEntry(page, 7); // "Outra Mesa"
  await h.control(page, 'EditCodigo_Mesa').fill(TABLES.C);
  await h.control(page, 'UnimBitBtnConfirmaMesa', 'FrameSelecionaMesa').click();
  await question.waitFor();
  await page.locator('[data-role="question-yes"]').click();
  await question.waitFor({ state: 'detached' });
  await h.settled(page);
  assert.deepEqual(await h.visibleScreens(page), ['FrameOpcoesMesa']);
  assert.equal(await h.title(page), `Mesa/Comanda: ${TABLES.C}`);
  await h.menuEntry(page, 5);
  assert.deepEqual(await h.lines(page, 'UnimListProdutos', 'FrameConsultaConsumo'), []);
  assert.deepEqual(storedProducts(order), ['22']);
  // With every line stored there is nothing to ask.
  await h.menuEntry(page, 7);
  await confirm(page, TABLES.B);
  assert.equal(await question.count(), 0);
  assert.deepEqual(await h.visibleScreens(page), ['FrameOpcoesMesa']);
  assert.equal((await kitchen.texts(`Mesa ${TABLES.B}`, 2)).length, 1);
  await page.close();
});

test('a product that went inactive while it was chosen is refused aloud and nothing is added', async () => {
  const page = await loggedIn();
  await confirm(page, TABLES.C);
  await openByCode(page, 25);
  h.sql(database, `UPDATE PRODUTO SET ATIVO_PRODUTO = 'N' WHERE CODIGO_PRODUTO = 25;`);
  await h.tap(page, 'UnimButtonConfirma', 'FrameLancarProduto');
  assert.equal(await h.messageText(page), 'Produto Inativo: não foi lançado');
  await h.closeMessage(page);
  // Then back to where the product was picked, as after any confirmation.
  assert.deepEqual(await h.visibleScreens(page), ['FrameCodigoProduto']);
  await h.menuEntry(page, 5);
  assert.deepEqual(await h.lines(page, 'UnimListProdutos', 'FrameConsultaConsumo'), []);
  await page.close();
});
