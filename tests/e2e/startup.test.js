// Session start-up failures seen from the browser: no ini file, a database
// that cannot be reached, no background picture.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const h = require('./harness');

let database;
let browser;

before(async () => {
  database = h.createDatabase('startup');
  browser = await h.launchBrowser();
});

after(() => h.tearDown({ browsers: [browser], database }));

test('without ConexaoFirebird.ini the browser gets the error and no screens', async () => {
  const server = await h.startServer({ ini: null });
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    const error = page.locator('[data-role="error"]');
    await error.waitFor();
    assert.match(await error.textContent(), /ConexaoFirebird\.ini/);
    assert.equal(await h.control(page, 'UnimLabelMesa').textContent(), 'Login - Quindel');
    assert.equal(await h.control(page, 'FrameLogin').count(), 0);
    await page.close();
  } finally {
    await server.stop();
  }
});

test('an unreachable database ends that session only', async () => {
  const server = await h.startServer({ ini: '127.0.0.1/3999:/var/tmp/quindel-tests/unreachable.fdb' });
  try {
    const lost = await browser.newPage();
    await lost.goto(server.url);
    assert.equal(await h.messageText(lost), 'Erro ao Tentar Conectar!');

    // Another waiter's session, started once the database is reachable, works
    // while the first one still shows its message, and after it has ended.
    server.writeIni(database);
    const other = await browser.newPage();
    await h.openLogin(other, server.url);
    await h.closeMessage(lost);
    await lost.locator('[data-role="ended"]').waitFor();
    assert.equal(await h.control(lost, 'FrameLogin').count(), 0);

    await h.login(other, 'Bruno', '1234');
    await h.control(other, 'FrameSelecionaMesa').waitFor({ state: 'visible' });
    assert.equal(server.process.exitCode, null);
    await lost.close();
    await other.close();
  } finally {
    await server.stop();
  }
});

test('a missing background picture is reported five times and login still works', async () => {
  const server = await h.startServer({ ini: database, picture: false });
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    const errors = page.locator('[data-role="error"]');
    await errors.first().waitFor();
    assert.equal(await errors.count(), 5);
    for (const text of await errors.allTextContents()) assert.match(text, /fundo_quindelmobile\.jpg/);
    for (let i = 0; i < 5; i++) await page.locator('[data-role="error-ok"]').last().click();
    assert.equal(await errors.count(), 0);
    await h.login(page, 'Ana', '1234');
    await h.control(page, 'FrameSelecionaMesa').waitFor({ state: 'visible' });
    assert.equal(await h.control(page, 'UnimLabelMesa').textContent(), 'Selecione a Mesa');
    await page.close();
  } finally {
    await server.stop();
  }
});

test('while the server cannot be reached the page says so and retries', async () => {
  let server = await h.startServer({ ini: database });
  try {
    const page = await browser.newPage();
    await h.openLogin(page, server.url);
    const port = server.port;
    await server.stop();

    await h.login(page, 'Ana', '1234');
    const notice = page.locator('[data-role="connection-error"]');
    await notice.waitFor({ state: 'visible' });
    assert.match(await notice.textContent(), /Connection Error/);
    assert.match(await notice.textContent(), /Retrying\.\.\./);
    // The cover that dims the page while the tap waits lies under the notice.
    await page.waitForFunction(
      () => getComputedStyle(document.querySelector('[data-role="busy"]')).backgroundColor !== 'rgba(0, 0, 0, 0)',
    );
    const onTop = await notice.evaluate((el) => {
      const box = el.getBoundingClientRect();
      return el.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2));
    });
    assert.equal(onTop, true);

    // A new server process knows nothing of the old session: the retry is
    // told to restart, and the page comes back at the login.
    const reloaded = page.waitForEvent('load', { timeout: 20000 });
    server = await h.startServer({ ini: database, port });
    await reloaded;
    await h.control(page, 'UnimButtonEntrar', 'FrameLogin').waitFor();
    assert.equal(await notice.isVisible(), false);
    assert.equal(await h.control(page, 'UnimLabelMesa').textContent(), 'Login - Quindel');
    await page.close();
  } finally {
    await server.stop();
  }
});
