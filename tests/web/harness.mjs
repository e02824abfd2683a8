// The browser edition's test harness: a static file server on 127.0.0.1 for the built site,
// headless Chromium driven by playwright-core, and a page wrapper that reads the screen through
// the terminal's buffer (window.labyrinth.rows()) and fails on any page error.
import {createServer} from 'node:http';
import {existsSync, readFileSync, statSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, normalize, extname, sep} from 'node:path';
import {execFileSync} from 'node:child_process';
import {createRequire} from 'node:module';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const {chromium} = require('playwright-core');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
};

// Serves the folder as any static server would: files only, nothing outside it.
export function serve(folder) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(folder, path === '/' ? 'index.html' : path));
    if (!file.startsWith(folder + sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-store'});
    response.end(readFileSync(file));
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => {
    resolve({server, url: `http://127.0.0.1:${server.address().port}/`,
             close: () => new Promise(done => server.close(done))});
  }));
}

// Debian's chromium is /usr/lib/chromium/chromium (the /usr/bin wrapper is a shell script);
// elsewhere whatever chromium is on PATH, or LABYRINTH_CHROMIUM.
export function findChromium() {
  if (process.env.LABYRINTH_CHROMIUM) return process.env.LABYRINTH_CHROMIUM;
  if (existsSync('/usr/lib/chromium/chromium')) return '/usr/lib/chromium/chromium';
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium found: install Debian\'s chromium or set LABYRINTH_CHROMIUM');
}

// A browser with a fresh profile of its own, so no case sees another's storage. Chromium's
// sandbox stays on but for root, where Chromium will not start with it.
export async function launch(device = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'labyrinth-web-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args,
    chromiumSandbox: process.getuid?.() !== 0,
    viewport: {width: 1100, height: 800}, ...device,
  });
  return {context, close: async () => { await context.close(); rmSync(profile, {recursive: true, force: true}); }};
}

export class Page {
  constructor(page, origin) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', error => this.errors.push(`page error: ${error.message}`));
    page.on('console', message => {
      if (message.type() === 'error') this.errors.push(`console error: ${message.text()}`);
    });
    page.on('request', request => {
      const url = request.url();
      if (!url.startsWith(origin) && !url.startsWith('blob:') && !url.startsWith('data:'))
        this.errors.push(`fetched from outside the site: ${url}`);
    });
  }

  async goto(url) {
    await this.page.goto(url);
    await this.page.waitForFunction(() => window.labyrinth !== undefined);
  }

  // The screen's rows; none while the page is between two loads.
  async rows() {
    try {
      return await this.page.evaluate(() => (window.labyrinth ? window.labyrinth.rows() : []));
    } catch (error) {
      if (/context was destroyed|navigat/i.test(String(error))) return [];
      throw error;
    }
  }
  async screen() { return (await this.rows()).join('\n'); }

  // Waits until the screen holds the text (a string or a RegExp); fails with the screen.
  async waitFor(text, timeout = 5000) {
    const end = Date.now() + timeout;
    for (;;) {
      const screen = await this.screen();
      if (typeof text === 'string' ? screen.includes(text) : text.test(screen)) return screen;
      if (Date.now() > end) throw new Error(`the screen never showed ${text}:\n${screen}`);
      await new Promise(resolve => setTimeout(resolve, 20));
    }
  }

  async notes() { return this.page.evaluate(() => document.getElementById('notes').textContent); }
  async waitForNote(text, timeout = 5000) {
    const end = Date.now() + timeout;
    for (;;) {
      const notes = await this.notes();
      if (typeof text === 'string' ? notes.includes(text) : text.test(notes)) return notes;
      if (Date.now() > end)
        throw new Error(`the page never said ${text}; it said: ${notes}\n${await this.screen()}`);
      await new Promise(resolve => setTimeout(resolve, 20));
    }
  }

  // Clicks the terminal's cell at a column and row (from 0).
  async clickCell(column, row) {
    const box = await this.page.locator('.xterm-screen').boundingBox();
    await this.page.mouse.click(box.x + (column + 0.5) * box.width / 80,
                                box.y + (row + 0.5) * box.height / 25);
  }

  // Gives the keyboard back to the terminal, after a click elsewhere on the page.
  async focus() { await this.page.evaluate(() => window.labyrinth.focus()); }
  async type(text) { await this.page.keyboard.type(text); }
  async press(key) { await this.page.keyboard.press(key); }

  checkErrors() {
    if (this.errors.length > 0) throw new Error(this.errors.join('\n'));
  }
}
