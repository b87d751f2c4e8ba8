// The login screen in a phone-sized headless Chromium, on a fresh demo
// database.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, test } = require('node:test');
const h = require('./harness');

let database;
let server;
let browser;

before(async () => {
  database = h.createDatabase('login');
  server = await h.startServer({ ini: database });
  browser = await h.launchBrowser();
});

after(() => h.tearDown({ browsers: [browser], server, database }));

test('a fresh page shows the login with its users by name and no menu', async () => {
  const page = await browser.newPage();
  await h.openLogin(page, server.url);
  assert.equal(await page.title(), 'Quindel');
  assert.equal(await h.control(page, 'UnimLabelMesa').textContent(), 'Login - Quindel');
  assert.equal(await h.control(page, 'UnimImageMenu').isVisible(), false);
  assert.equal(await h.control(page, 'UnimMenu1').isVisible(), false);
  assert.equal(await h.control(page, 'FrameLogin').isVisible(), true);
  assert.equal(await h.control(page, 'FrameSelecionaMesa').isVisible(), false);
  const users = await h.control(page, 'EditNome_Usuario', 'FrameLogin').locator('option').allTextContents();
  assert.deepEqual(users.filter(Boolean), ['Ana', 'Bruno', "Célia D'Ávila", 'Diego', 'Érica']);
  const entrar = h.control(page, 'UnimButtonEntrar', 'FrameLogin');
  assert.equal((await entrar.textContent()).trim(), 'Entrar');
  assert.match(await entrar.getAttribute('class'), /\bBotaoLaranja\b/);
  assert.equal(await entrar.evaluate((el) => getComputedStyle(el).backgroundColor), 'rgb(240, 173, 78)');
  await page.screenshot({ path: path.join(h.ARTIFACTS, 'login-360x740.png') });
  await page.close();
});

test('a wrong password is refused, cleared, and the title stays', async () => {
  const page = await browser.newPage();
  await h.openLogin(page, server.url);
  await h.login(page, 'Ana', '9999');
  assert.equal(await h.messageText(page), 'Senha do Usuario não Confere!');
  await h.closeMessage(page);
  assert.equal(await h.control(page, 'EditSenha_Usuario', 'FrameLogin').inputValue(), '');
  assert.equal(await h.control(page, 'UnimLabelMesa').textContent(), 'Login - Quindel');
  assert.equal(await h.control(page, 'FrameLogin').isVisible(), true);
  assert.equal(await page.locator('[data-role="message"], [data-role="error"]').count(), 0);
  await page.close();
});

test('a good login opens the table selection', async () => {
  const page = await browser.newPage();
  await h.openLogin(page, server.url);
  await h.login(page, 'Ana', '1234');
  await h.control(page, 'FrameSelecionaMesa').waitFor({ state: 'visible' });
  assert.equal(await h.control(page, 'UnimLabelMesa').textContent(), 'Selecione a Mesa');
  assert.equal(await h.control(page, 'FrameLogin').isVisible(), false);
  assert.equal(await h.control(page, 'UnimImageMenu').isVisible(), false);
  assert.equal(await page.locator('[data-role="message"], [data-role="error"]').count(), 0);
  await page.close();
});

test('a user without sales settings is told so, then reaches the table selection', async () => {
  const page = await browser.newPage();
  await h.openLogin(page, server.url);
  await h.login(page, "Célia D'Ávila", '4321');
  assert.equal(await h.messageText(page), 'Configuração de Venda do Usuário não Cadastrado');
  // The handler waits on the box: nothing has switched yet.
  assert.equal(await h.control(page, 'FrameLogin').isVisible(), true);
  await h.closeMessage(page);
  await h.control(page, 'FrameSelecionaMesa').waitFor({ state: 'visible' });
  assert.equal(await h.control(page, 'UnimLabelMesa').textContent(), 'Selecione a Mesa');
  await page.close();
});

test('no user chosen is refused with its message', async () => {
  const page = await browser.newPage();
  await h.openLogin(page, server.url);
  await h.control(page, 'EditSenha_Usuario', 'FrameLogin').fill('1234');
  await h.control(page, 'UnimButtonEntrar', 'FrameLogin').click();
  assert.equal(await h.messageText(page), 'Usuário não Encontrado!');
  await h.closeMessage(page);
  assert.equal(await h.control(page, 'FrameLogin').isVisible(), true);
  assert.equal(await h.control(page, 'UnimLabelMesa').textContent(), 'Login - Quindel');
  await page.close();
});

test('a double tap sends one event', async () => {
  const page = await browser.newPage();
  await h.openLogin(page, server.url);
  const events = [];
  page.on('request', (r) => r.url().endsWith('/quindel/event') && events.push(r.postData()));
  await h.control(page, 'EditSenha_Usuario', 'FrameLogin').fill('9999');
  await h.control(page, 'EditNome_Usuario', 'FrameLogin').selectOption({ label: 'Bruno' });
  await h.control(page, 'UnimButtonEntrar', 'FrameLogin').dblclick();
  assert.equal(await h.messageText(page), 'Senha do Usuario não Confere!');
  assert.equal(await page.locator('[data-role="message"]').count(), 1);
  assert.equal(events.length, 1);
  await page.close();
});

test('a tap whose typed text is too large to send shows an error and is not sent again', async () => {
  const page = await browser.newPage();
  await h.openLogin(page, server.url);
  const events = [];
  page.on('request', (r) => r.url().endsWith('/quindel/event') && events.push(r));
  await h.control(page, 'EditNome_Usuario', 'FrameLogin').selectOption({ label: 'Ana' });
  await h.control(page, 'EditSenha_Usuario', 'FrameLogin').fill('x'.repeat(300 * 1024));
  await h.control(page, 'UnimButtonEntrar', 'FrameLogin').click();
  const error = page.locator('[data-role="error"]');
  await error.waitFor();
  assert.equal((await error.locator('.q-box-text').textContent()).trim(), 'O texto digitado é longo demais para enviar.');
  await h.settled(page);
  // Time for retries, had there been any.
  await page.waitForTimeout(1500);
  assert.equal(events.length, 1);
  assert.equal(await page.locator('[data-role="connection-error"]').isVisible(), false);
  await page.locator('[data-role="error-ok"]').click();

  // The page goes on with its next event.
  await h.login(page, 'Ana', '1234');
  await h.control(page, 'FrameSelecionaMesa').waitFor({ state: 'visible' });
  await page.close();
});
