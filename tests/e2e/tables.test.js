// The table flow in a phone-sized headless Chromium on a fresh demo
// database: table selection, the table options board, the side menu, the
// review and item cancellation, checked against what the database holds and
// what the capture queues printed.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, test } = require('node:test');
const h = require('./harness');

let database;
let server;
let browser;
// Table codes of this run, unique on this machine: tickets of tests running
// at the same time land on the same queues and are told apart by them.
const BASE = `T${process.pid % 100000}`;
let tables = 0;

before(async () => {
  database = h.createDatabase('tables');
  h.sql(database, 'UPDATE PRODUTO SET CODIGO_IMPRESSORA = 0;');
  server = await h.startServer({ ini: database });
  browser = await h.launchBrowser();
});

after(() => h.tearDown({ browsers: [browser], server, database }));

// A table of its own with a stored order: lines [product, name, quantity,
// price, print flag, extras [[code, value]...]], the kitchen printer on each.
function storedTable(lines) {
  const n = ++tables;
  const code = `${BASE}${String.fromCharCode(64 + n)}`;
  const order = 100 + n;
  let text =
    `INSERT INTO MESA (IDMESA, CODIGO_MESA, NOME_MESA, CODIGO_EMPRESA, CODIGO_PEDIDO, SITUACAO_MESA) ` +
    `VALUES (${order}, '${code}', '${code}', 1, ${lines.length ? order : 'NULL'}, 'A');\n`;
  if (lines.length) {
    text +=
      `INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, CODIGO_CLIENTE, NUMPESSOAS_PEDIDO, CODIGO_MESA, STATUS_PEDIDO, ` +
      `CODIGO_CAIXA, CODIGO_CONDPAGAMENTO, VALOR_PEDIDO) VALUES (1, ${order}, 1, 1, '${code}', 'P', 1, 1, 0);\n`;
  }
  lines.forEach(([product, name, quantity, price, flag, extras = []], i) => {
    text +=
      `INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, NOME_PRODUTO, ` +
      `QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_IMPRESSORA, IMPRIME_PEDIDOPRODUTO, HORA_PEDIDOPRODUTO, ` +
      `CODIGO_MESA) VALUES (1, ${order}, ${i + 1}, ${product}, '${name}', ${quantity}, ${price}, ` +
      `${quantity * price}, 1, '${flag}', '12:00:0${i}', '${code}');\n`;
    for (const [detail, value] of extras) {
      text += `INSERT INTO PEDIDO_PRODUTODET VALUES (1, ${order}, ${i + 1}, ${detail}, ${product}, ${value});\n`;
    }
  });
  h.sql(database, text);
  return { code, order };
}

const storedLines = (order) =>
  h.rows(
    database,
    `SELECT PEDIDO_ITEM, CODIGO_PRODUTO, IMPRIME_PEDIDOPRODUTO FROM PEDIDO_PRODUTO WHERE CODIGO_PEDIDO = ${order} ORDER BY PEDIDO_ITEM`,
  );
const storedExtras = (order) =>
  h.rows(
    database,
    `SELECT PEDIDO_ITEM, CODIGO_DETALHE, CODIGO_PRODUTO FROM PEDIDO_PRODUTODET WHERE CODIGO_PEDIDO = ${order} ORDER BY PEDIDO_ITEM, CODIGO_DETALHE`,
  );
const tableRow = (code) => h.rows(database, `SELECT CODIGO_PEDIDO, SITUACAO_MESA FROM MESA WHERE CODIGO_MESA = '${code}'`)[0];

const loggedIn = (on = browser) => h.loggedInPage(on, server.url);

async function confirmTable(page, code) {
  await h.control(page, 'EditCodigo_Mesa').fill(code);
  await h.control(page, 'UnimBitBtnConfirmaMesa', 'FrameSelecionaMesa').click();
  await h.control(page, 'FrameOpcoesMesa').waitFor({ state: 'visible' });
  await h.settled(page);
}

// A tile of the board, by its icon's or caption's name.
const tile = (page, name) => h.tap(page, name, 'FrameOpcoesMesa');

// A point of a board control to tap: a top corner of a tile, 4 px in, off
// its icon and its caption; or the middle of an icon or a caption. Checked
// to land on that control and no other.
async function spot(page, name, where) {
  const box = await h.control(page, name, 'FrameOpcoesMesa').boundingBox();
  const point = {
    'top-left': { x: box.x + 4, y: box.y + 4 },
    'top-right': { x: box.x + box.width - 4, y: box.y + 4 },
    middle: { x: box.x + box.width / 2, y: box.y + box.height / 2 },
  }[where];
  const hit = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y).closest('[data-name]').dataset.name, point);
  assert.equal(hit, name, `${where} of ${name}`);
  return point;
}

// The types of the events the page posts from now on ('click', 'close', ...).
function postedEvents(page) {
  const types = [];
  page.on('request', (request) => {
    if (request.url().endsWith('/quindel/event')) types.push(request.postDataJSON().type);
  });
  return types;
}

test('an unknown table is refused; the Go key confirms a known one and the board comes up', async () => {
  const { code } = storedTable([[17, 'Feijoada Completa', 1, 45.9, 'N']]);
  const page = await loggedIn();
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'tables-selection-360x740.png') });

  await h.control(page, 'EditCodigo_Mesa').fill('NOPE');
  await h.control(page, 'EditCodigo_Mesa').press('Enter');
  assert.equal(await h.messageText(page), 'MESA/COMANDA Não cadastrada');
  await h.closeMessage(page);
  assert.deepEqual(await h.visibleScreens(page), ['FrameSelecionaMesa']);
  assert.equal(await h.control(page, 'EditCodigo_Mesa').inputValue(), 'NOPE');
  assert.equal(await h.control(page, 'UnimImageMenu').isVisible(), false);

  // With the keyboard open the page is shorter; the picture still covers it.
  await page.setViewportSize({ width: 360, height: 400 });
  await h.control(page, 'EditCodigo_Mesa').fill(code);
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'tables-selection-keyboard-360x400.png') });
  await h.control(page, 'EditCodigo_Mesa').press('Enter');
  await h.control(page, 'FrameOpcoesMesa').waitFor({ state: 'visible' });
  await h.settled(page);
  await page.setViewportSize({ width: 360, height: 740 });
  assert.equal(await h.title(page), `Mesa/Comanda: ${code}`);
  assert.equal(await h.control(page, 'UnimImageMenu').isVisible(), true);
  assert.deepEqual(await h.visibleScreens(page), ['FrameOpcoesMesa']);
  const tiles = await page
    .locator('[data-name="FrameOpcoesMesa"] [data-kind="panel"]')
    .evaluateAll((els) => els.map((el) => [el.textContent, Math.round(el.getBoundingClientRect().height)]));
  assert.deepEqual(tiles, [
    ['Cardápio', 86], ['Lançar pelo Código', 86], ['Favoritos', 86], ['Enviar', 86],
    ['Consumo', 86], ['Fechar Conta', 86], ['Trocar Mesa', 86], ['Sair', 86],
  ]);
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'tables-board-360x740.png') });
  await page.close();
});

test('board tiles: icon and caption alike, each to its screen', async () => {
  const { code } = storedTable([[17, 'Feijoada Completa', 1, 45.9, 'N'], [3, 'Água Mineral sem Gás 500ml', 2, 4, '']]);
  const page = await loggedIn();
  await confirmTable(page, code);

  for (const name of ['UnimLabel1', 'UnimImage2']) {
    await tile(page, name);
    assert.equal(await h.messageText(page), 'Favoritos não Disponível');
    await h.closeMessage(page);
    assert.deepEqual(await h.visibleScreens(page), ['FrameOpcoesMesa']);
  }

  await tile(page, 'UnimLabel5');
  assert.deepEqual(await h.visibleScreens(page), ['FrameConsultaConsumo']);
  const review = await h.control(page, 'UnimListProdutos', 'FrameConsultaConsumo').locator('li').allTextContents();
  assert.deepEqual(review, [
    '17 - Feijoada Completa [ QTD: 1,00 X R$ 45,90 = R$ 45,90 ]',
    '3 - Água Mineral sem Gás 500ml [ QTD: 2,00 X R$ 4,00 = R$ 8,00 ]',
  ]);
  assert.equal(await h.control(page, 'UnimLabelTotal_Pedido', 'FrameConsultaConsumo').textContent(), 'R$53,90');
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'tables-review-360x740.png') });
  await h.control(page, 'UnimListProdutos', 'FrameConsultaConsumo').locator('li').first().click();
  await h.settled(page);
  assert.deepEqual(await h.visibleScreens(page), ['FrameConsultaConsumo']);
  await h.tap(page, 'UnimButtonGravarPedido', 'FrameConsultaConsumo');
  assert.deepEqual(await h.visibleScreens(page), ['FrameOpcoesMesa']);

  await tile(page, 'UnimImageCodigoProduto');
  assert.deepEqual(await h.visibleScreens(page), ['FrameCodigoProduto']);
  assert.equal(await h.control(page, 'EditCodigo_Mesa').inputValue(), '');

  await h.menuEntry(page, 0);
  await tile(page, 'UnimImage1');
  assert.deepEqual(await h.visibleScreens(page), ['FrameListaCategorias']);

  await h.menuEntry(page, 0);
  await tile(page, 'UnimLabel6');
  assert.deepEqual(await h.visibleScreens(page), ['FrameSelecionaMesa']);
  assert.equal(await h.title(page), `Mesa/Comanda: ${code}`);
  assert.equal(await page.locator('[data-role="message"], [data-role="error"]').count(), 0);
  await page.close();
});

test('a tap anywhere on a tile runs its action, once', async () => {
  const { code, order } = storedTable([[18, 'Parmegiana de Frango', 1, 42, 'S']]);
  h.sql(database, 'UPDATE PRODUTO SET CODIGO_IMPRESSORA = 1 WHERE CODIGO_PRODUTO = 18;');
  const kitchen = h.printWatch('COZINHA');
  const page = await loggedIn();
  await confirmTable(page, code);
  const events = postedEvents(page);

  // [what is tapped, where on it, the screen it leads to]
  const taps = [
    ['pHeader', 'top-left', 'FrameListaCategorias'],
    ['UnimContainerPanel1', 'top-right', 'FrameCodigoProduto'],
    ['UnimContainerPanel5', 'top-left', 'FrameConsultaConsumo'],
    ['UnimImage5', 'middle', 'FrameConsultaConsumo'],
    ['UnimLabel5', 'middle', 'FrameConsultaConsumo'],
    ['UnimContainerPanel6', 'top-right', 'FrameSelecionaMesa'],
  ];
  for (const [name, where, screen] of taps) {
    if ((await h.visibleScreens(page))[0] !== 'FrameOpcoesMesa') await h.menuEntry(page, 0);
    const { x, y } = await spot(page, name, where);
    events.length = 0;
    await page.mouse.click(x, y);
    await h.settled(page);
    assert.deepEqual(await h.visibleScreens(page), [screen], `${where} of ${name}`);
    assert.deepEqual(events, ['click'], `${where} of ${name}`);
  }

  // "Enviar" from the empty corner of its tile: one write, one ticket.
  await confirmTable(page, code);
  const { x, y } = await spot(page, 'UnimContainerPanel3', 'top-right');
  events.length = 0;
  await page.mouse.click(x, y);
  assert.equal(await h.messageText(page), 'Pedido Enviado com Sucesso!');
  await h.closeMessage(page);
  assert.deepEqual(events, ['click', 'close']);
  assert.deepEqual(await h.visibleScreens(page), ['FrameSelecionaMesa']);
  assert.deepEqual(storedLines(order), [{ PEDIDO_ITEM: '1', CODIGO_PRODUTO: '18', IMPRIME_PEDIDOPRODUTO: 'N' }]);
  const tickets = await kitchen.texts(code, 1);
  assert.equal(tickets.length, 1);
  assert.match(tickets[0], /Parmegiana de Frango/);
  await page.close();
});

// How the busy cover stands: whether it takes the taps, dims the page, shows
// its spinner, and what it says.
function busyCover(page) {
  return page.locator('[data-role="busy"]').evaluate((el) => {
    const spinner = el.querySelector('.q-busy-spinner');
    const shown = el.checkVisibility();
    return {
      blocks: shown,
      dimmed: getComputedStyle(el).backgroundColor !== 'rgba(0, 0, 0, 0)',
      spinner: spinner !== null && spinner.checkVisibility(),
      // Text of a hidden element is its whole text.
      says: shown ? el.innerText.trim() : '',
    };
  });
}

test('a slow answer dims the page with a spinner after a moment, and a second tap sends nothing', async () => {
  const { code, order } = storedTable([[18, 'Parmegiana de Frango', 1, 42, 'S']]);
  h.sql(database, 'UPDATE PRODUTO SET CODIGO_IMPRESSORA = 1 WHERE CODIGO_PRODUTO = 18;');
  const kitchen = h.printWatch('COZINHA');
  // A browser of its own, whose clock the test holds: the page's timers run
  // only as far as it is moved on.
  const own = await h.launchBrowser();
  let page;
  try {
    await own.context.clock.install();
    page = await loggedIn(own);
    await confirmTable(page, code);

    // The answer to "Enviar" is held back until the test lets it go.
    const events = [];
    let letGo;
    const held = new Promise((resolve) => (letGo = resolve));
    await page.route('**/quindel/event', async (route) => {
      events.push(route.request().postDataJSON().type);
      const response = await route.fetch();
      await held;
      await route.fulfill({ response });
    });
    await page.clock.pauseAt(Date.now() + 1000);
    const icon = await spot(page, 'UnimImage3', 'middle');
    await page.mouse.click(icon.x, icon.y);
    const waiting = { blocks: true, dimmed: false, spinner: false, says: '' };
    assert.deepEqual(await busyCover(page), waiting);
    await page.clock.runFor(299);
    assert.deepEqual(await busyCover(page), waiting);
    await page.clock.runFor(1);
    assert.deepEqual(await busyCover(page), { blocks: true, dimmed: true, spinner: true, says: 'Aguarde...' });
    await page.screenshot({ path: path.join(h.ARTIFACTS, 'tables-busy-360x740.png') });

    // The second tap lands on the cover.
    const hit = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y).dataset.role, icon);
    assert.equal(hit, 'busy');
    await page.mouse.click(icon.x, icon.y);

    letGo();
    assert.equal(await h.messageText(page), 'Pedido Enviado com Sucesso!');
    assert.deepEqual(await busyCover(page), { blocks: false, dimmed: false, spinner: false, says: '' });
    await page.clock.resume();
    await h.closeMessage(page);
    assert.deepEqual(events, ['click', 'close']);
    assert.deepEqual(storedLines(order), [{ PEDIDO_ITEM: '1', CODIGO_PRODUTO: '18', IMPRIME_PEDIDOPRODUTO: 'N' }]);
    assert.equal((await kitchen.texts(code, 1)).length, 1);
  } finally {
    // After a failure the held answer's route may still be waiting.
    await page?.unrouteAll({ behavior: 'ignoreErrors' });
    await own.close();
  }
});

test('"Enviar" stores the order, prints its kitchen ticket and goes back to the table selection', async () => {
  const { code, order } = storedTable([[17, 'Feijoada Completa', 1, 45.9, 'N'], [18, 'Parmegiana de Frango', 1, 42, 'S']]);
  h.sql(database, 'UPDATE PRODUTO SET CODIGO_IMPRESSORA = 1 WHERE CODIGO_PRODUTO = 18;');
  const kitchen = h.printWatch('COZINHA');
  const page = await loggedIn();
  await confirmTable(page, code);
  await tile(page, 'UnimImage3');
  assert.equal(await h.messageText(page), 'Pedido Enviado com Sucesso!');
  await h.closeMessage(page);
  assert.deepEqual(await h.visibleScreens(page), ['FrameSelecionaMesa']);
  assert.equal(await h.title(page), '');
  assert.equal(await h.control(page, 'EditCodigo_Mesa').inputValue(), '');
  assert.equal(await h.control(page, 'EditCodigo_Mesa').evaluate((el) => el === document.activeElement), true);
  assert.equal(await h.control(page, 'UnimImageMenu').isVisible(), true);

  assert.deepEqual(storedLines(order), [
    { PEDIDO_ITEM: '1', CODIGO_PRODUTO: '17', IMPRIME_PEDIDOPRODUTO: 'N' },
    { PEDIDO_ITEM: '2', CODIGO_PRODUTO: '18', IMPRIME_PEDIDOPRODUTO: 'N' },
  ]);
  assert.deepEqual(tableRow(code), { CODIGO_PEDIDO: String(order), SITUACAO_MESA: 'A' });
  const tickets = await kitchen.texts(code, 1);
  assert.equal(tickets.length, 1);
  assert.match(tickets[0], /Parmegiana de Frango/);
  assert.doesNotMatch(tickets[0], /Feijoada/);
  await page.close();
});

test('"Fechar Conta" prints the bill and keeps the title; without a cash register printer nothing is closed', async () => {
  const { code, order } = storedTable([[17, 'Feijoada Completa', 2, 45.9, 'N']]);
  const cashier = h.printWatch('CAIXA');
  const page = await loggedIn();
  await confirmTable(page, code);
  await tile(page, 'UnimLabel4');
  assert.equal(await h.messageText(page), 'Conta Fechada com Sucesso!');
  // The table selection is in front before the bill is written.
  assert.deepEqual(await h.visibleScreens(page), ['FrameSelecionaMesa']);
  await h.closeMessage(page);
  assert.equal(await h.title(page), `Mesa/Comanda: ${code}`);
  assert.equal(await h.control(page, 'EditCodigo_Mesa').inputValue(), code);
  assert.deepEqual(tableRow(code), { CODIGO_PEDIDO: String(order), SITUACAO_MESA: 'X' });
  const bills = await cashier.texts(`MESA/COMANDA: ${code}`, 1);
  assert.equal(bills.length, 1);
  assert.match(bills[0], /Feijoada Completa/);
  await page.close();

  // Diego's cash register has no printer: the write stops before it prints.
  const other = storedTable([[17, 'Feijoada Completa', 1, 45.9, 'N']]);
  const page2 = await browser.newPage();
  await h.openLogin(page2, server.url);
  await h.login(page2, 'Diego', 'abc123');
  await h.control(page2, 'FrameSelecionaMesa').waitFor({ state: 'visible' });
  await confirmTable(page2, other.code);
  await tile(page2, 'UnimImage4');
  assert.equal(await h.messageText(page2), 'Sem Impressora Padrao do Caixa');
  await h.closeMessage(page2);
  assert.deepEqual(await h.visibleScreens(page2), ['FrameSelecionaMesa']);
  assert.equal(await page2.locator('[data-role="message"], [data-role="error"]').count(), 0);
  assert.equal((await cashier.texts(`MESA/COMANDA: ${other.code}`, 0)).length, 0);
  await page2.close();
});

test('the side menu opens from the right under the top bar and each entry does its part', async () => {
  const { code, order } = storedTable([[17, 'Feijoada Completa', 1, 45.9, 'N'], [3, 'Água Mineral sem Gás 500ml', 1, 4, '']]);
  const page = await loggedIn();
  await confirmTable(page, code);
  await h.openMenu(page);
  const box = await h.control(page, 'UnimMenu1').boundingBox();
  assert.equal(Math.round(box.x + box.width), 360);
  assert.equal(Math.round(box.y), 45);
  const items = await h.control(page, 'UnimMenu1').locator('[data-kind="menuitem"]').allTextContents();
  assert.deepEqual(items, ['Menu de Opções', 'Cardápio', 'Lançar por Código', 'Favoritos', 'Enviar Pedido',
    'Consultar Consumo', 'Fechar Conta', 'Outra Mesa', 'Cancelar Item', 'Fechar Menu']);
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'tables-menu-360x740.png') });
  // The icon closes it again, "Favoritos" leaves it open, "Fechar Menu" closes it.
  await h.tap(page, 'UnimImageMenu');
  assert.equal(await h.control(page, 'UnimMenu1').isVisible(), false);
  await h.openMenu(page);
  await h.tap(page, 'Item3', 'UnimMenu1');
  assert.equal(await h.control(page, 'UnimMenu1').isVisible(), true);
  await h.tap(page, 'Item9', 'UnimMenu1');
  assert.equal(await h.control(page, 'UnimMenu1').isVisible(), false);

  const entries = [
    [1, 'FrameListaCategorias'], [0, 'FrameOpcoesMesa'], [2, 'FrameCodigoProduto'], [5, 'FrameConsultaConsumo'],
    [8, 'FrameCancelaItem'], [7, 'FrameSelecionaMesa'],
  ];
  for (const [menuId, screen] of entries) {
    await h.menuEntry(page, menuId);
    assert.deepEqual(await h.visibleScreens(page), [screen], `entry ${menuId}`);
    assert.equal(await h.control(page, 'UnimMenu1').isVisible(), false);
  }
  assert.equal(await h.control(page, 'EditCodigo_Mesa').inputValue(), '');
  assert.equal(await h.title(page), `Mesa/Comanda: ${code}`);

  await confirmTable(page, code);
  await h.menuEntry(page, 4);
  assert.equal(await h.messageText(page), 'Pedido Enviado com Sucesso!');
  await h.closeMessage(page);
  assert.deepEqual(await h.visibleScreens(page), ['FrameSelecionaMesa']);
  assert.equal(await h.title(page), '');
  assert.equal(storedLines(order).length, 2);

  await confirmTable(page, code);
  await h.menuEntry(page, 6);
  assert.equal(await h.messageText(page), 'Conta Fechada com Sucesso!');
  await h.closeMessage(page);
  assert.deepEqual(await h.visibleScreens(page), ['FrameSelecionaMesa']);
  assert.equal(await h.control(page, 'UnimMenu1').isVisible(), false);
  assert.deepEqual(tableRow(code), { CODIGO_PEDIDO: String(order), SITUACAO_MESA: 'X' });
  assert.equal(await page.locator('[data-role="error"]').count(), 0);
  await page.close();
});

test('item cancellation takes the picked line off, stores the rest with their own extras and prints what is pending', async () => {
  const { code, order } = storedTable([
    [21, 'X-Burguer', 1, 17.45, 'N', [[1, 4]]],
    [22, 'X-Salada', 1, 16.45, 'N', [[2, 2]]],
    [23, 'X-Tudo', 1, 20.45, 'S', [[1, 4]]],
  ]);
  h.sql(database, `UPDATE PRODUTO SET CODIGO_IMPRESSORA = 1 WHERE CODIGO_PRODUTO = 23;`);
  const kitchen = h.printWatch('COZINHA');
  const page = await loggedIn();
  await confirmTable(page, code);
  await h.menuEntry(page, 8);
  const select = h.control(page, 'EditProduto', 'FrameCancelaItem');
  const options = (await select.locator('option').allTextContents()).filter(Boolean);
  assert.deepEqual(options, ['21 - X-Burguer', '22 - X-Salada', '23 - X-Tudo']);
  assert.equal(await select.evaluate((el) => el.value), '21 - X-Burguer');
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'tables-cancel-360x740.png') });
  await select.selectOption({ index: 2 }); // the second line, after the empty option
  await h.tap(page, 'UnimButtonCancelarItem');
  assert.equal(await h.messageText(page), 'Item Cancelado!!');
  await h.closeMessage(page);
  // Still at the table: the list shows what is left of its order.
  assert.deepEqual(await h.visibleScreens(page), ['FrameCancelaItem']);
  assert.equal(await h.title(page), `Mesa/Comanda: ${code}`);
  assert.deepEqual((await select.locator('option').allTextContents()).filter(Boolean), ['21 - X-Burguer', '23 - X-Tudo']);

  assert.deepEqual(storedLines(order), [
    { PEDIDO_ITEM: '1', CODIGO_PRODUTO: '21', IMPRIME_PEDIDOPRODUTO: 'N' },
    { PEDIDO_ITEM: '2', CODIGO_PRODUTO: '23', IMPRIME_PEDIDOPRODUTO: 'N' },
  ]);
  assert.deepEqual(storedExtras(order), [
    { PEDIDO_ITEM: '1', CODIGO_DETALHE: '1', CODIGO_PRODUTO: '21' },
    { PEDIDO_ITEM: '2', CODIGO_DETALHE: '1', CODIGO_PRODUTO: '23' },
  ]);
  const tickets = await kitchen.texts(code, 1);
  assert.equal(tickets.length, 1);
  assert.match(tickets[0], /X-Tudo/);
  assert.doesNotMatch(tickets[0], /X-Salada|X-Burguer/);

  // The two lines left go one after the other; then nothing is left to
  // pick, and "Cancelar" is refused and changes nothing.
  for (let left = 2; left > 0; left--) {
    await h.tap(page, 'UnimButtonCancelarItem');
    assert.equal(await h.messageText(page), 'Item Cancelado!!');
    await h.closeMessage(page);
  }
  assert.deepEqual(storedLines(order), []);
  assert.deepEqual(tableRow(code), { CODIGO_PEDIDO: String(order), SITUACAO_MESA: 'L' });
  await h.tap(page, 'UnimButtonCancelarItem');
  const error = page.locator('[data-role="error"]');
  await error.waitFor();
  assert.equal((await error.locator('.q-box-text').textContent()).trim(), 'Registro 0 não encontrado');
  assert.deepEqual(storedLines(order), []);
  await page.close();
});

test('"Sair" shows the login with the password empty and leaves no way to the menu', async () => {
  const { code } = storedTable([]);
  const page = await loggedIn();
  await confirmTable(page, code);
  await tile(page, 'UnimLabel7');
  assert.deepEqual(await h.visibleScreens(page), ['FrameLogin']);
  assert.equal(await h.control(page, 'UnimImageMenu').isVisible(), false);
  assert.equal(await h.control(page, 'UnimMenu1').isVisible(), false);
  assert.equal(await h.title(page), `Mesa/Comanda: ${code}`);
  assert.equal(await h.control(page, 'EditNome_Usuario').evaluate((el) => el.value), 'Ana');
  assert.equal(await h.control(page, 'EditSenha_Usuario').inputValue(), '');
  // The next one at the phone is not let in as the last waiter: the Go key
  // sends no password, and the server holds none either.
  await h.control(page, 'EditSenha_Usuario').press('Enter');
  assert.equal(await h.messageText(page), 'Senha do Usuario não Confere!');
  await h.closeMessage(page);
  assert.deepEqual(await h.visibleScreens(page), ['FrameLogin']);
  // With the password typed, the table selection comes back, still without the menu.
  await h.control(page, 'EditSenha_Usuario').fill('1234');
  await h.control(page, 'EditSenha_Usuario').press('Enter');
  await h.control(page, 'FrameSelecionaMesa').waitFor({ state: 'visible' });
  assert.equal(await h.control(page, 'UnimImageMenu').isVisible(), false);
  await page.close();
});

test('with the keyboard open the background picture covers the login as it scrolls', async () => {
  const page = await browser.newPage();
  await h.openLogin(page, server.url);
  // The open keyboard leaves this much of a 360 x 740 phone.
  await page.setViewportSize({ width: 360, height: 400 });
  await h.control(page, 'EditSenha_Usuario').focus();
  const covered = await h.control(page, 'FrameLogin').evaluate((frame) => {
    frame.parentElement.scrollTo(0, frame.parentElement.scrollHeight);
    const picture = frame.querySelector('[data-name="imgFundo"]').getBoundingClientRect();
    const last = frame.querySelector('[data-name="UnimButtonEntrar"]').getBoundingClientRect();
    const top = frame.getBoundingClientRect();
    return { scrolled: frame.parentElement.scrollTop > 0, from: picture.top <= top.top, to: picture.bottom >= last.bottom };
  });
  assert.deepEqual(covered, { scrolled: true, from: true, to: true });
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'tables-login-keyboard-360x400.png') });
  await page.close();
});
