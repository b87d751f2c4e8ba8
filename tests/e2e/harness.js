// Runs the quindel server on a fresh demo database in a folder of its own and
// drives headless Chromium against it, the way a waiter's phone would.
'use strict';

const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const SOURCE_DIR = process.env.QUINDEL_SOURCE_DIR || path.resolve(__dirname, '../..');
const BINARY = process.env.QUINDEL_BINARY || path.join(SOURCE_DIR, 'build/src/app/quindel');
const DB_DIR = process.env.QUINDEL_TEST_DB_DIR || '/var/tmp/quindel-tests';
const ARTIFACTS = process.env.QUINDEL_E2E_ARTIFACTS || os.tmpdir();
// The test server's SYSDBA password, from the file the scripts read.
const SYSDBA_PASSWORD = fs
  .readFileSync(path.join(SOURCE_DIR, 'scripts/firebird.env'), 'utf8')
  .match(/^SYSDBA_PASSWORD=(.*)$/m)[1];
const PHONE = {
  viewport: { width: 360, height: 740 },
  isMobile: true,
  hasTouch: true,
  userAgent:
    'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
};

// A fresh demo database on the test server; returns its location.
function createDatabase(name) {
  const location = `127.0.0.1:${DB_DIR}/e2e-${name}-${process.pid}.fdb`;
  const run = spawnSync(path.join(SOURCE_DIR, 'scripts/demo-db'), ['--force', location], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`demo-db failed: ${run.stdout}${run.stderr}`);
  return location;
}

function dropDatabase(location) {
  fs.rmSync(location.slice(location.indexOf(':') + 1), { force: true });
}

// Runs SQL text (statements ending in ";") on a test database through
// isql-fb; returns what isql printed.
function sql(location, text) {
  const run = spawnSync('isql-fb', ['-q', '-ch', 'UTF8', '-user', 'SYSDBA', '-password', SYSDBA_PASSWORD, location], {
    input: `SET LIST ON;\n${text}\nCOMMIT;\n`,
    encoding: 'utf8',
  });
  if (run.status !== 0 || /Statement failed|SQLSTATE/.test(run.stderr)) throw new Error(`isql failed: ${run.stderr}`);
  return run.stdout;
}

// The rows of one SELECT, each an object of column name to value as isql
// lists it (NULL as null).
function rows(location, select) {
  const records = [];
  for (const block of sql(location, select.endsWith(';') ? select : select + ';').split(/\n\s*\n/)) {
    const record = {};
    for (const line of block.split('\n')) {
      const match = /^(\S+)\s+(.*)$/.exec(line.trimEnd());
      if (match) record[match[1]] = match[2] === '<null>' ? null : match[2];
    }
    if (Object.keys(record).length > 0) records.push(record);
  }
  return records;
}

// The documents a capture queue received from now on (see
// scripts/services/cups), as text: call the result's texts() later.
function printWatch(queue) {
  const folder = path.join(process.env.QUINDEL_PRINT_DIR || '/var/tmp/quindel-print', queue);
  const list = () => (fs.existsSync(folder) ? fs.readdirSync(folder).filter((f) => !f.startsWith('.')) : []);
  const before = new Set(list());
  return {
    // Texts of the new documents that contain `mark` (tests running at the
    // same time print on the same queues), waiting up to ten seconds for
    // `count` of them, then half a second more for any printed too often.
    async texts(mark, count) {
      const read = () =>
        list()
          .filter((f) => !before.has(f))
          .sort()
          .map((f) => spawnSync('pdftotext', ['-layout', path.join(folder, f), '-'], { encoding: 'utf8' }).stdout)
          .filter((text) => text.includes(mark));
      const deadline = Date.now() + 10000;
      while (read().length < count && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
      await new Promise((r) => setTimeout(r, 500));
      return read();
    },
  };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, proc, output) {
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline) {
    if (proc.exitCode !== null) throw new Error(`server exited: ${output()}`);
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => {
        socket.end();
        resolve(true);
      });
      socket.on('error', () => resolve(false));
    });
    if (open) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`server did not listen: ${output()}`);
}

// Starts the server in a new folder holding the ini file (when `ini` is a
// string) and the background picture (unless picture is false); on `port`
// when given, else on a free one.
async function startServer({ ini, picture = true, port: wanted }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quindel-e2e-'));
  if (typeof ini === 'string') fs.writeFileSync(path.join(dir, 'ConexaoFirebird.ini'), ini + '\n');
  if (picture) fs.copyFileSync(path.join(SOURCE_DIR, 'demo/fundo_quindelmobile.jpg'), path.join(dir, 'fundo_quindelmobile.jpg'));
  const port = wanted || (await freePort());
  // Under the restaurant's regional settings, as the demo runs.
  const env = { ...process.env, LC_ALL: 'pt_BR.UTF-8' };
  const proc = spawn(BINARY, [`/port=${port}`], { cwd: dir, env, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  proc.stdout.on('data', (d) => (log += d));
  proc.stderr.on('data', (d) => (log += d));
  await waitForPort(port, proc, () => log);
  return {
    dir,
    port,
    url: `http://127.0.0.1:${port}/`,
    process: proc,
    log: () => log,
    writeIni(text) {
      fs.writeFileSync(path.join(dir, 'ConexaoFirebird.ini'), text + '\n');
    },
    async stop() {
      if (proc.exitCode === null) {
        const exited = new Promise((resolve) => proc.once('exit', resolve));
        proc.kill('SIGTERM');
        await exited;
      }
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quindel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    ...PHONE,
  });
  return {
    context,
    async newPage() {
      const page = await context.newPage();
      page.setDefaultTimeout(15000);
      return page;
    },
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Controls by their field names; a screen's controls within that screen.
// After a file's tests: its browsers closed, its server stopped, its
// database dropped, each only when the file got that far.
async function tearDown({ browsers = [], server, database }) {
  for (const browser of browsers) if (browser) await browser.close();
  if (server) await server.stop();
  if (database) dropDatabase(database);
}

function control(page, name, screen) {
  const selector = `[data-name="${name}"]`;
  return screen ? page.locator(`[data-name="${screen}"] ${selector}`) : page.locator(selector);
}

async function openLogin(page, url) {
  await page.goto(url);
  await control(page, 'UnimButtonEntrar', 'FrameLogin').waitFor();
}

async function login(page, user, password) {
  await control(page, 'EditNome_Usuario', 'FrameLogin').selectOption({ label: user });
  await control(page, 'EditSenha_Usuario', 'FrameLogin').fill(password);
  await control(page, 'UnimButtonEntrar', 'FrameLogin').click();
}

// A new page of `browser` on the server at `url`, logged in as `user`: the
// table selection in front and the login's answer applied.
async function loggedInPage(browser, url, user = 'Ana', password = '1234') {
  const page = await browser.newPage();
  await openLogin(page, url);
  await login(page, user, password);
  await control(page, 'FrameSelecionaMesa').waitFor({ state: 'visible' });
  await settled(page);
  return page;
}

// The open message box's text, after waiting for it.
async function messageText(page) {
  const box = page.locator('[data-role="message"]');
  await box.waitFor();
  return (await box.locator('.q-box-text').textContent()).trim();
}

// Waits until no event is in flight: the answer to the last tap is applied.
async function settled(page) {
  await page.locator('[data-role="busy"]').waitFor({ state: 'hidden' });
}

// Closes the open message box and waits for the answer to its closing, which
// carries what the handler did after the box.
async function closeMessage(page) {
  await page.locator('[data-role="message-ok"]').click();
  await page.locator('[data-role="message"]').waitFor({ state: 'detached' });
  await settled(page);
}

// Taps a control and waits for the answer.
async function tap(page, name, screen) {
  await control(page, name, screen).click();
  await settled(page);
}

// Taps the first entry of a list that holds `text`.
async function tapLine(page, list, screen, text) {
  await control(page, list, screen).locator('li', { hasText: text }).first().click();
  await settled(page);
}

// The entries of a list, as shown.
function lines(page, list, screen) {
  return control(page, list, screen).locator('li').allTextContents();
}

// The field names of the screens now shown.
function visibleScreens(page) {
  return page.locator('[data-kind="frame"]:visible').evaluateAll((els) => els.map((el) => el.dataset.name));
}

function title(page) {
  return control(page, 'UnimLabelMesa').textContent();
}

// Opens the side menu with the menu icon and waits for its slide-in.
async function openMenu(page) {
  await tap(page, 'UnimImageMenu');
  await control(page, 'UnimMenu1').waitFor({ state: 'visible' });
  await page.waitForTimeout(300);
}

async function menuEntry(page, menuId) {
  await openMenu(page);
  await tap(page, `Item${menuId}`, 'UnimMenu1');
}

module.exports = {
  ARTIFACTS,
  closeMessage,
  control,
  createDatabase,
  dropDatabase,
  launchBrowser,
  loggedInPage,
  login,
  messageText,
  openLogin,
  printWatch,
  rows,
  lines,
  menuEntry,
  openMenu,
  settled,
  tap,
  tapLine,
  title,
  visibleScreens,
  sql,
  startServer,
  tearDown,
};
