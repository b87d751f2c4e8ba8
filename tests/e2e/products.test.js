// The product flow in a phone-sized headless Chromium on a fresh demo
// database, reached as a waiter does: login, a table, a board tile. The menu
// by category, the product by code, the product entry with its picture,
// extras, quantity and notes, and the line each confirmation adds to the
// working order.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, test } = require('node:test');
const h = require('./harness');

let database;
let server;
let browser;

const LONG_NAME = 'Hambúrguer Artesanal Duplo com Cheddar, Bacon e Ovo Caipira!';

before(async () => {
  database = h.createDatabase('products');
  // Product 23 gets bytes that are no picture (22 has none); product 40 a
  // name of 60 characters and ten extras; enough top-level categories to
  // scroll.
  let text =
    "UPDATE PRODUTO SET IMAGEM_PRODUTO = x'FFD800010203040506070809' WHERE CODIGO_PRODUTO = 23;\n" +
    'INSERT INTO PRODUTO (CODIGO_PRODUTO, NOME_PRODUTO, REFERENCIA_PRODUTO, UNIDADE_PRODUTO, CODIGO_CATEGORIA, ' +
    "OPCAODETALHE_PRODUTO, IMPRIMECOZINHA_PRODUTO, CODIGO_IMPRESSORA, ATIVO_PRODUTO) VALUES (40, '" +
    LONG_NAME +
    "', 'LONGO', 'UN', 23, 'N', 'N', 0, 'S');\n" +
    'INSERT INTO PRODUTO_EMPRESA (CODIGO_EMPRESA, CODIGO_PRODUTO, VALORVENDA_PRODUTO) VALUES (1, 40, 30);\n';
  for (let i = 1; i <= 10; i++) {
    text +=
      'INSERT INTO PRODUTO_DETALHE (CODIGO_PRODUTO, CODIGO_DETALHE, DESCRICAO_DETALHE, TIPO_DETALHE, VALOR_DETALHE) ' +
      `VALUES (40, ${i}, 'Adicional de ingrediente especial número ${i}', 'A', ${i});\n`;
  }
  for (let i = 1; i <= 14; i++) {
    text += `INSERT INTO CATEGORIA (CODIGO_CATEGORIA, NOME_CATEGORIA) VALUES (${900 + i}, 'Temporada ${String(i).padStart(2, '0')}');\n`;
    text += `INSERT INTO CATEGORIA_REF (CODIGO_CATEG_PAI, CODIGO_CATEG_FILHO) VALUES (0, ${900 + i});\n`;
  }
  h.sql(database, text);
  server = await h.startServer({ ini: database });
  browser = await h.launchBrowser();
});

after(() => h.tearDown({ browsers: [browser], server, database }));

// Logged in as Ana with table `table` confirmed: the board is shown.
async function atTheBoard(table) {
  const page = await browser.newPage();
  await h.openLogin(page, server.url);
  await h.login(page, 'Ana', '1234');
  await h.control(page, 'FrameSelecionaMesa').waitFor({ state: 'visible' });
  await h.control(page, 'EditCodigo_Mesa').fill(table);
  await h.tap(page, 'UnimBitBtnConfirmaMesa', 'FrameSelecionaMesa');
  await h.control(page, 'FrameOpcoesMesa').waitFor({ state: 'visible' });
  return page;
}

// The product by code: types `code` and taps "Confirmar" (or presses the
// keyboard's Go key).
async function byCode(page, code, { enter = false } = {}) {
  const edit = h.control(page, 'EditCodigo_Produto', 'FrameCodigoProduto');
  await edit.fill(code);
  if (enter) await edit.press('Enter');
  else await h.control(page, 'UnimBitBtnConfirmaMesa', 'FrameCodigoProduto').click();
  await h.settled(page);
}

async function chooseExtra(page, label) {
  await h.control(page, 'EditDetalhe', 'FrameLancarProduto').selectOption({ label });
  await h.tap(page, 'UnimBitBtn1', 'FrameLancarProduto');
}

// The working order as the review lists it, through the side menu.
async function workingOrder(page) {
  await h.tap(page, 'UnimImageMenu');
  await h.tap(page, 'Item5', 'UnimMenu1');
  await h.control(page, 'FrameConsultaConsumo').waitFor({ state: 'visible' });
  return {
    lines: await h.lines(page, 'UnimListProdutos', 'FrameConsultaConsumo'),
    total: await h.control(page, 'UnimLabelTotal_Pedido', 'FrameConsultaConsumo').textContent(),
  };
}

async function errorText(page) {
  const box = page.locator('[data-role="error"]');
  await box.waitFor();
  const text = (await box.locator('.q-box-text').textContent()).trim();
  await page.locator('[data-role="error-ok"]').click();
  await box.waitFor({ state: 'detached' });
  return text;
}

// The product picture as the page shows it: hidden, or its address and
// whether the browser could draw it.
async function picture(page) {
  const image = h.control(page, 'UnimImageProduto', 'FrameLancarProduto');
  if (!(await image.isVisible())) return null;
  return image.locator('img').evaluate((img) => ({ src: img.getAttribute('src'), drawn: img.naturalWidth > 0 }));
}

test('the menu: down the category tree to a product, extras, quantity and notes, then its line in the order', async () => {
  const page = await atTheBoard('001');
  await h.tap(page, 'UnimLabelCardapio', 'FrameOpcoesMesa');
  assert.deepEqual(await h.visibleScreens(page), ['FrameListaCategorias']);
  const top = await h.lines(page, 'UnimListCategorias', 'FrameListaCategorias');
  assert.deepEqual(top.slice(0, 3), ['1 - Bebidas', '2 - Comidas', '3 - Sobremesas']);
  assert.equal(top.length, 17);
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'products-categorias-360x740.png') });
  // The list scrolls under the finger: its last line can be reached.
  const last = h.control(page, 'UnimListCategorias', 'FrameListaCategorias').locator('li').last();
  await last.scrollIntoViewIfNeeded();
  assert.equal(await last.isVisible(), true);

  await h.tapLine(page, 'UnimListCategorias', 'FrameListaCategorias', '2 - Comidas');
  assert.deepEqual(await h.lines(page, 'UnimListCategorias', 'FrameListaCategorias'), [
    '23 - Lanches',
    '22 - Pizzas',
    '24 - Porções',
    '21 - Pratos Executivos',
  ]);
  await h.tapLine(page, 'UnimListCategorias', 'FrameListaCategorias', '23 - Lanches');
  assert.deepEqual(await h.visibleScreens(page), ['FrameListaProdutos']);
  const products = await h.lines(page, 'UnimListProdutos', 'FrameListaProdutos');
  assert.ok(products.includes('21 - X-Burguer - VALOR: 22,5'), products.join('\n'));
  assert.ok(products.includes('24 - Misto Quente - VALOR: 12'), products.join('\n'));
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'products-produtos-360x740.png') });

  await h.tapLine(page, 'UnimListProdutos', 'FrameListaProdutos', '21 - X-Burguer');
  assert.deepEqual(await h.visibleScreens(page), ['FrameLancarProduto']);
  const screen = 'FrameLancarProduto';
  assert.equal(await h.control(page, 'UnimLabelNome_Produto', screen).textContent(), 'X-Burguer');
  assert.equal(await h.control(page, 'EditQuantidade', screen).inputValue(), '1');
  assert.equal(await h.control(page, 'EditQuantidade', screen).getAttribute('inputmode'), 'decimal');
  await chooseExtra(page, '1 - Bacon');
  await chooseExtra(page, '2 - Ovo');
  const grid = h.control(page, 'UnimDBGrid1', screen);
  assert.deepEqual(await grid.locator('th').allTextContents(), ['Cod.', 'Detalhe', 'Valor']);
  assert.deepEqual(await grid.locator('tbody tr').allInnerTexts(), ['1\tBacon\tR$ 4,00', '2\tOvo\tR$ 2,00']);
  await h.tap(page, 'UnimBitBtnMais', screen);
  assert.equal(await h.control(page, 'EditQuantidade', screen).inputValue(), '2');
  // A typed comma stays: the server reads it.
  await h.control(page, 'EditQuantidade', screen).fill('2,5');
  await h.control(page, 'EditObservacaoPedido', screen).fill('sem cebola');
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'products-lancar-foto-360x740.png') });
  await h.tap(page, 'UnimButtonConfirma', screen);

  // Back at the categories, at the top level; the order holds the line.
  assert.deepEqual(await h.visibleScreens(page), ['FrameListaCategorias']);
  assert.equal((await h.lines(page, 'UnimListCategorias', 'FrameListaCategorias'))[1], '2 - Comidas');
  const order = await workingOrder(page);
  assert.deepEqual(order.lines, ['21 - X-Burguer [ QTD: 2,50 X R$ 28,50 = R$ 71,25 ]']);
  assert.equal(order.total, 'R$71,25');
  await page.close();
});

test('a category without products is reported and the top level comes back', async () => {
  const page = await atTheBoard('002');
  await h.tap(page, 'UnimLabelCardapio', 'FrameOpcoesMesa');
  await h.tapLine(page, 'UnimListCategorias', 'FrameListaCategorias', '1 - Bebidas');
  await h.tapLine(page, 'UnimListCategorias', 'FrameListaCategorias', '12 - Alcoólicas');
  await h.tapLine(page, 'UnimListCategorias', 'FrameListaCategorias', '123 - Vinhos');
  assert.equal(await h.messageText(page), 'Categoria não possui Produtos');
  await h.closeMessage(page);
  assert.deepEqual(await h.visibleScreens(page), ['FrameListaCategorias']);
  assert.equal((await h.lines(page, 'UnimListCategorias', 'FrameListaCategorias'))[0], '1 - Bebidas');
  await page.close();
});

test('the product by code: blanks, zeros and text that is no number, the Go key, and back to an empty code', async () => {
  const page = await atTheBoard('003');
  await h.tap(page, 'UnimLabel3', 'FrameOpcoesMesa');
  assert.deepEqual(await h.visibleScreens(page), ['FrameCodigoProduto']);
  const edit = h.control(page, 'EditCodigo_Produto', 'FrameCodigoProduto');
  assert.equal(await edit.evaluate((el) => el === document.activeElement), true);
  assert.equal(await edit.getAttribute('enterkeyhint'), 'go');
  assert.equal(await h.control(page, 'UnimLabel2', 'FrameCodigoProduto').textContent(), 'Código Produto');
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'products-codigo-360x740.png') });

  const before = h.rows(database, 'SELECT COUNT(*) AS N FROM PRODUTO')[0].N;
  await byCode(page, '21 ', { enter: true });
  assert.equal(await errorText(page), "'21 ' is not a valid integer value");
  await byCode(page, '1;drop table PRODUTO');
  assert.equal(await errorText(page), "'1;drop table PRODUTO' is not a valid integer value");
  assert.equal(h.rows(database, 'SELECT COUNT(*) AS N FROM PRODUTO')[0].N, before);
  assert.deepEqual(await h.visibleScreens(page), ['FrameCodigoProduto']);
  assert.equal(await edit.inputValue(), '1;drop table PRODUTO');

  await byCode(page, '999');
  assert.equal(await h.messageText(page), 'Produto Não Encontrado');
  await h.closeMessage(page);
  assert.equal(await edit.inputValue(), '999');
  await h.tap(page, 'UnimBitBtnLimpar', 'FrameCodigoProduto');
  assert.equal(await edit.inputValue(), '');

  await byCode(page, '  0024', { enter: true });
  assert.deepEqual(await h.visibleScreens(page), ['FrameLancarProduto']);
  assert.equal(await h.control(page, 'UnimLabelNome_Produto', 'FrameLancarProduto').textContent(), 'Misto Quente');
  await h.tap(page, 'UnimButtonConfirma', 'FrameLancarProduto');
  assert.deepEqual(await h.visibleScreens(page), ['FrameCodigoProduto']);
  assert.equal(await edit.inputValue(), '');
  assert.equal(await edit.evaluate((el) => el === document.activeElement), true);

  await byCode(page, '24');
  await h.control(page, 'EditQuantidade', 'FrameLancarProduto').fill('');
  await h.tap(page, 'UnimButtonConfirma', 'FrameLancarProduto');
  const order = await workingOrder(page);
  assert.deepEqual(order.lines, [
    '24 - Misto Quente [ QTD: 1,00 X R$ 12,00 = R$ 12,00 ]',
    '24 - Misto Quente [ QTD: 1,00 X R$ 12,00 = R$ 12,00 ]',
  ]);
  assert.equal(order.total, 'R$24,00');
  await page.close();
});

test('the product picture is shown, kept when its bytes are no picture, and hidden when there is none', async () => {
  const page = await atTheBoard('004');
  await h.tap(page, 'UnimLabel3', 'FrameOpcoesMesa');
  await byCode(page, '21');
  const shown = await picture(page);
  assert.equal(shown.drawn, true);

  // Away through the side menu without confirming, then the next product.
  const next = async (code) => {
    await h.tap(page, 'UnimImageMenu');
    await h.tap(page, 'Item2', 'UnimMenu1');
    await byCode(page, code);
    assert.deepEqual(await h.visibleScreens(page), ['FrameLancarProduto']);
  };
  await next('23'); // bytes that are no picture: the one before stays
  assert.deepEqual(await picture(page), shown);
  assert.equal(await h.control(page, 'UnimLabelNome_Produto', 'FrameLancarProduto').textContent(), 'X-Tudo');
  assert.equal(await page.locator('[data-role="error"], [data-role="message"]').count(), 0);
  await next('22'); // none: hidden
  assert.equal(await picture(page), null);
  await next('21');
  assert.deepEqual(await picture(page), shown);
  await page.close();
});

test('a 60-character name and ten extras stay usable on a phone', async () => {
  const page = await atTheBoard('005');
  await h.tap(page, 'UnimLabel3', 'FrameOpcoesMesa');
  await byCode(page, '40');
  const screen = 'FrameLancarProduto';
  assert.equal(await h.control(page, 'UnimLabelNome_Produto', screen).textContent(), LONG_NAME);
  for (let i = 1; i <= 10; i++) await chooseExtra(page, `${i} - Adicional de ingrediente especial número ${i}`);
  const grid = h.control(page, 'UnimDBGrid1', screen);
  assert.equal(await grid.locator('tbody tr').count(), 10);
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'products-lancar-360x740.png') });

  // Nothing wider than the phone; the name wraps; every button at least
  // 44 px high and tappable where it is drawn.
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
  const nameBox = await h.control(page, 'UnimLabelNome_Produto', screen).boundingBox();
  assert.ok(nameBox.x >= 0 && nameBox.x + nameBox.width <= 360, JSON.stringify(nameBox));
  for (const name of ['UnimBitBtnMenos', 'UnimBitBtnMais', 'UnimButtonConfirma', 'UnimBitBtn1']) {
    const button = h.control(page, name, screen);
    const box = await button.boundingBox();
    assert.ok(box.height >= 44 && box.width >= 44, `${name} ${JSON.stringify(box)}`);
    const hit = await button.evaluate((el) => {
      const r = el.getBoundingClientRect();
      const at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return el.contains(at);
    });
    assert.equal(hit, true, name);
  }
  // The chosen extras scroll under the finger down to the last one.
  const lastRow = grid.locator('tbody tr').last();
  await lastRow.scrollIntoViewIfNeeded();
  assert.equal(await lastRow.isVisible(), true);

  await page.setViewportSize({ width: 412, height: 915 });
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'products-lancar-412x915.png') });
  await page.setViewportSize({ width: 360, height: 740 });

  await h.tap(page, 'UnimButtonConfirma', screen);
  const order = await workingOrder(page);
  assert.equal(order.lines.length, 1);
  assert.ok(order.lines[0].startsWith(`40 - ${LONG_NAME} [ QTD: 1,00 X R$ 85,00`), order.lines[0]);
  await page.close();
});
