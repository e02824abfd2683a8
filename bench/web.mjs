// Figures of the browser edition in headless Chromium on 127.0.0.1 (docs/performance.md): first
// frame from navigation, key to frame rendered, bytes into the terminal per move, the game
// page's gzip size, and the main thread's CPU while the game waits. A benchmark, not a test: it
// prints figures and checks nothing.
//
//   node bench/web.mjs [SITE_FOLDER]   (after cmake --build --preset web and npm ci in web/)
import {serve, launch, Page} from '../tests/web/harness.mjs';
import {readFileSync} from 'node:fs';
import {gzipSync} from 'node:zlib';
import {resolve, join} from 'node:path';

const site = resolve(process.argv[2] || 'build-web/site');
const sleep = ms => new Promise(done => setTimeout(done, ms));
const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length % 2 ? sorted[(sorted.length - 1) / 2]
                           : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
};
const p95 = values => [...values].sort((a, b) => a - b)[Math.ceil(values.length * 0.95) - 1];
const range = values => `${Math.min(...values).toFixed(1)} – ${Math.max(...values).toFixed(1)}`;

const server = await serve(site);
const browser = await launch();

// First frame: from navigation start to the first frame the terminal rendered, ten loads.
const firstFrames = [];
for (let i = 0; i < 10; ++i) {
  const page = new Page(await browser.context.newPage(), server.url);
  await page.goto(`${server.url}index.html`);
  await page.page.waitForFunction(() => window.labyrinth.stats.firstFrame !== null);
  firstFrames.push(await page.page.evaluate(() => window.labyrinth.stats.firstFrame));
  await page.page.close();
}

// A player's walk on the first bundled level: right along the top corridor and back, each key
// after the last one's frame.
const page = new Page(await browser.context.newPage(), server.url);
await page.goto(`${server.url}index.html`);
await page.waitFor('Enter password');
await page.press('Enter');
await page.waitFor(/HP: \d+/, 6000);
await sleep(300);
const route = [...Array(6).fill('ArrowRight'), ...Array(6).fill('ArrowLeft')];
const moveBytes = [];
await page.page.evaluate(() => { window.labyrinth.stats.keyToFrame.length = 0; });
for (let round = 0; round < 8; ++round) {
  for (const key of route) {
    const before = await page.page.evaluate(() => window.labyrinth.stats.bytes);
    await page.press(key);
    await sleep(60);
    moveBytes.push(await page.page.evaluate(() => window.labyrinth.stats.bytes) - before);
  }
}
const keyToFrame = await page.page.evaluate(() => window.labyrinth.stats.keyToFrame);

// CPU while the game waits for a key: its main thread's task time over 10 s of wall time, in a
// level (a timed turn each second) and at the password prompt.
async function idleCpu(target) {
  const session = await target.page.context().newCDPSession(target.page);
  await session.send('Performance.enable');
  const taskTime = async () => (await session.send('Performance.getMetrics')).metrics
    .find(metric => metric.name === 'TaskDuration').value;
  const t0 = await taskTime();
  const w0 = Date.now();
  await sleep(10000);
  const share = (await taskTime() - t0) / ((Date.now() - w0) / 1000);
  await session.detach();
  return 100 * share;
}
const levelCpu = await idleCpu(page);
const prompt = new Page(await browser.context.newPage(), server.url);
await prompt.goto(`${server.url}index.html`);
await prompt.waitFor('Enter password');
const promptCpu = await idleCpu(prompt);
const errors = [...page.errors, ...prompt.errors];

await browser.close();
await server.close();

// What index.html loads, each file as a server would send it gzipped.
const files = ['index.html', 'style.css', 'xterm.css', 'xterm.js', 'link.js', 'page.js',
               'labyrinth.js', 'labyrinth.wasm', 'labyrinth.data', 'tiles.js', 'game_page.js',
               'fonts/unifont-subset.woff2'];
let raw = 0, gzipped = 0;
const sizes = [];
for (const file of files) {
  const bytes = readFileSync(join(site, file));
  const packed = gzipSync(bytes, {level: 9}).length;
  raw += bytes.length;
  gzipped += packed;
  sizes.push(`${file} ${(packed / 1024).toFixed(1)}`);
}

console.log(`first frame from navigation: median ${median(firstFrames).toFixed(1)} ms, ${range(firstFrames)} ms (10 loads)`);
console.log(`key to frame rendered: median ${median(keyToFrame).toFixed(1)} ms, p95 ${p95(keyToFrame).toFixed(1)} ms, ${range(keyToFrame)} ms (${keyToFrame.length} keys)`);
console.log(`bytes into the terminal per move: median ${median(moveBytes)}, ${Math.min(...moveBytes)} – ${Math.max(...moveBytes)} (${moveBytes.length} moves)`);
console.log(`game page: ${(gzipped / 1024).toFixed(1)} KB gzipped, ${(raw / 1024).toFixed(1)} KB raw (${sizes.join(', ')} KB)`);
console.log(`main-thread CPU while waiting: ${levelCpu.toFixed(2)} % in a level, ${promptCpu.toFixed(2)} % at the prompt`);
if (errors.length > 0) console.log(`page errors: ${errors.join('; ')}`);
