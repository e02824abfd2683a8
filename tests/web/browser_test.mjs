// The browser edition in headless Chromium: the game page, a level as a link, and the editor
// page, each case in a page of its own, read through the terminal's buffer. Any page error, or
// any fetch from outside the site, fails the case.
//
//   node tests/web/browser_test.mjs SITE_FOLDER
import {serve, launch, Page} from './harness.mjs';
import {readFileSync} from 'node:fs';
import {resolve} from 'node:path';

const site = resolve(process.argv[2] || 'build-web/site');
const server = await serve(site);
const browser = await launch();

// Levels as their files: a room whose exit is two steps to the right, and one of flames only.
const kExitLevel = '5\n3\n111111004111111\n1 1\nTwo steps to the exit\n';
const kFlameLevel = '3\n3\n222222222\n1 1\nNothing but flames\n';
const link = (text, page = 'index.html') =>
  `${server.url}${page}#level=${Buffer.from(text, 'latin1').toString('base64url')}`;

async function open(url, context = browser.context) {
  const page = new Page(await context.newPage(), server.url);
  await page.goto(url);
  return page;
}

// Past the password prompt and the level screen, to the level itself.
async function startLevel(page, password = '') {
  await page.waitFor('Enter password');
  await page.type(password);
  await page.press('Enter');
  await page.waitFor(/HP: \d+/, 6000);
}
// A link's one level has no prompt: its level screen, then the level.
async function startLinkLevel(page) {
  await page.waitFor(/HP: \d+/, 6000);
}
const kYouWin = '\\\\//  // \\\\  \\||/';

const hp = screen => Number(/HP: (\d+)/.exec(screen)[1]);
const kWinBanner = '\\\\//  // \\\\  \\||/';  // YOU WIN

// The editor names files as the author knows them, never where the page keeps them.
function noInternalPaths(screen) {
  const path = /\/(work|home|tmp|bin|levels)\b/.exec(screen);
  if (path) throw new Error(`the editor shows a path of the page's own (${path[0]}):\n${screen}`);
  return screen;
}

// A fresh browser's editor once opened, so the bundled levels are kept; the case runs in it.
async function withKeptLevels(run) {
  const own = await launch();
  try {
    const first = await open(`${server.url}edit.html`, own.context);
    await first.page.waitForFunction(() =>
      document.getElementById('storage').textContent.includes('level1.txt'));
    await first.page.close();
    first.checkErrors();
    return await run(own.context);
  } finally {
    await own.close();
  }
}

// A file as the editor's page keeps it in localStorage, set from inside a page of the site.
const keptEntry = text => JSON.stringify(
  {version: 1, stamp: 'test', data: Buffer.from(text, 'latin1').toString('base64url')});

const storageLine = page =>
  page.page.evaluate(() => document.getElementById('storage').textContent);

const sleep = ms => new Promise(done => setTimeout(done, ms));

// Screenshots of the phone cases, to look at.
const kShots = process.env.LABYRINTH_WEB_SHOTS || '';

// A swipe on the terminal, as a finger makes it (Chromium's touch events).
async function swipe(page, dx, dy) {
  const box = await page.page.locator('.xterm-screen').boundingBox();
  const cdp = await page.page.context().newCDPSession(page.page);
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
  await cdp.send('Input.dispatchTouchEvent',
                 {type: 'touchMove', touchPoints: [{x: x + dx / 2, y: y + dy / 2}]});
  await cdp.send('Input.dispatchTouchEvent',
                 {type: 'touchMove', touchPoints: [{x: x + dx, y: y + dy}]});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await cdp.detach();
}

// A phone or tablet in Chromium's touch emulation plays a link's level to YOU WIN: the whole
// screen fits, the controls are large and named, no keyboard pops up but for the prompt.
async function phoneCase(width, height, how) {
  const own = await launch({viewport: {width, height}, isMobile: true, hasTouch: true,
                            deviceScaleFactor: 2});
  try {
    const page = await open(link(kExitLevel), own.context);
    await startLinkLevel(page);
    const shape = await page.page.evaluate(() => {
      const box = document.querySelector('.xterm-screen').getBoundingClientRect();
      const buttons = [...document.querySelectorAll('#controls button')].map(button => {
        const b = button.getBoundingClientRect();
        return {name: button.getAttribute('aria-label'), width: b.width, height: b.height,
                inside: b.right <= window.innerWidth && b.left >= 0};
      });
      return {box: {left: box.left, right: box.right, top: box.top, bottom: box.bottom},
              page: document.documentElement.scrollWidth, inner: window.innerWidth,
              innerHeight: window.innerHeight, buttons,
              inputMode: document.querySelector('.xterm-helper-textarea').inputMode};
    });
    const problems = [];
    if (shape.inner !== width) problems.push(`laid out ${shape.inner} px wide`);
    if (shape.page > width) problems.push(`the page scrolls sideways (${shape.page} px)`);
    if (shape.box.left < 0 || shape.box.right > width) problems.push('80 columns do not fit');
    if (width > height && (shape.box.top < 0 || shape.box.bottom > height))
      problems.push('25 rows do not fit the height');
    const names = shape.buttons.map(b => b.name).sort().join(',');
    if (names !== 'down,left,pause,right,turn in place,up') problems.push(`buttons ${names}`);
    for (const b of shape.buttons)
      if (b.width < 44 || b.height < 44 || !b.inside) problems.push(`button ${JSON.stringify(b)}`);
    if (shape.inputMode !== 'none') problems.push(`keyboard wanted in play: ${shape.inputMode}`);
    if (problems.length > 0) throw new Error(`${width} x ${height}: ${problems.join('; ')}`);
    if (kShots) await page.page.screenshot({path: `${kShots}/phone-${width}x${height}.png`});
    for (let i = 0; i < 2; ++i) {
      if (how === 'swipe') await swipe(page, 80, 10);
      else await page.page.tap('#controls button[aria-label="right"]');
    }
    await page.waitFor(kYouWin);
    await page.page.tap('#controls button[aria-label="turn in place"]');
    await page.page.waitForSelector('#play-again', {state: 'visible'});
    page.checkErrors();
    return page;
  } finally {
    await own.close();
  }
}

// Where the player's square is drawn: its top-left cell, found by the glyph's head (the lowest
// glyph on the screen, in the cases that draw a second one above it).
function playerSquare(rows) {
  for (let row = rows.length - 1; row >= 0; --row) {
    const head = rows[row].search(/ 0>|<0 /);
    if (head >= 0) return {row, column: head};
  }
  throw new Error(`no player on the screen:\n${rows.join('\n')}`);
}

const cases = {
  async 'a phone 390 x 844 plays a link to YOU WIN with its buttons'() {
    return phoneCase(390, 844, 'buttons');
  },
  async 'a phone 360 x 640 plays a link to YOU WIN with swipes'() {
    return phoneCase(360, 640, 'swipe');
  },
  async 'a phone on its side, 844 x 390, plays a link to YOU WIN'() {
    return phoneCase(844, 390, 'buttons');
  },

  async 'a phone shows its keyboard for the password prompt only'() {
    const own = await launch({viewport: {width: 390, height: 844}, isMobile: true,
                              hasTouch: true});
    try {
      const page = await open(`${server.url}index.html`, own.context);
      await page.waitFor('Enter password');
      const mode = () => page.page.evaluate(() =>
        document.querySelector('.xterm-helper-textarea').inputMode);
      if (await mode() !== 'text') throw new Error(`at the prompt: ${await mode()}`);
      await page.press('Enter');
      await page.waitFor(/HP: \d+/, 6000);
      if (await mode() !== 'none') throw new Error(`in play: ${await mode()}`);
      page.checkErrors();
      return page;
    } finally {
      await own.close();
    }
  },

  async 'the page explains the keys, the goal, the passwords and the squares'() {
    const page = await open(link(kExitLevel));
    const help = await page.page.evaluate(() => document.querySelector('.help').innerText);
    for (const words of ['arrow keys', 'H', 'K', 'M', 'P', 'Pause', 'Turn in place', 'Space',
                         'Password', 'exit', 'This link holds one level', 'Tab'])
      if (!help.includes(words)) throw new Error(`the help never says ${words}:\n${help}`);
    return page;
  },

  async 'the squares on the page are the squares the game paints, in their colours'() {
    // Floor, wall, flame, secret wall, exit, another player glyph and medkit in a row, the
    // player below the exit.
    const page = await open(link('7\n2\n01234560000000\n3 1\nEvery square\n'));
    await startLinkLevel(page);
    const {legend, painted, text} = await page.page.evaluate(() => {
      const ansi = [0, 4, 2, 6, 1, 5, 3, 7];
      const palette = a => (a & 8) + ansi[a & 7];
      const legend = labyrinthTiles.map(tile => tile.rows.map(runs => runs.flatMap(
        ([a, text]) => [...text].map(ch => ({ch, fg: palette(a & 15), bg: palette(a >> 4)})))));
      const painted = Array.from({length: 25}, (_, row) => window.labyrinth.cells(row));
      return {legend, painted, text: window.labyrinth.rows()};
    });
    const at = playerSquare(text);
    // Columns of each square in the level, in the legend's order; the flame's frame and the
    // glyph's frame move, so those two are compared by colour only.
    const columns = {0: 0, 1: 1, 2: 2, 3: 3, 4: 4, 5: 6, 6: 5};
    const wrong = [];
    legend.forEach((rows, index) => rows.forEach((cells, r) => cells.forEach((want, c) => {
      const got = painted[at.row - 3 + r][at.column + 3 * (columns[index] - 3) + c];
      const exact = index !== 2 && index !== 6;
      const blank = want.ch === ' ';
      const drawn = !blank && (exact || got.ch !== ' ');
      if ((exact && got.ch !== want.ch) || got.bg !== want.bg || (drawn && got.fg !== want.fg))
        wrong.push(`square ${index} row ${r} column ${c}: ${JSON.stringify(got)} for ` +
                   JSON.stringify(want));
    })));
    if (wrong.length > 0) throw new Error(wrong.join('\n'));
    return page;
  },

  async 'a scrolling view repaints walls and floor in their own colours'() {
    // Walls and floor alternate on the top row: each scroll swaps them under the same blanks.
    const page = await open(link(`20\n2\n${'01'.repeat(10)}${'0'.repeat(19)}4\n6 1\nStripes\n`));
    await startLinkLevel(page);
    // Column g of the top row is a wall for odd g: its square, found from where the player
    // (column x, the row below) is drawn, must be grey, and black for even g.
    const stripes = async x => {
      const {text, cells} = await page.page.evaluate(() => ({
        text: window.labyrinth.rows(),
        cells: Array.from({length: 25}, (_, row) => window.labyrinth.cells(row)),
      }));
      const at = playerSquare(text);
      const wrong = [];
      for (let g = x - 4; g <= x + 2; ++g) {  // the view keeps two columns right of the player
        const want = g % 2 === 1 ? 7 : 0;
        const start = at.column + 3 * (g - x);
        for (let r = at.row - 3; r < at.row; ++r)
          for (let c = start; c < start + 3; ++c)
            if (cells[r][c].bg !== want) wrong.push(`column ${g} at ${c},${r}: ${cells[r][c].bg}`);
      }
      return wrong.length > 0 ? wrong.slice(0, 6).join('; ') : null;
    };
    const before = await stripes(6);
    if (before) throw new Error(`before any scroll: ${before}`);
    for (let i = 0; i < 5; ++i) {
      await page.press('ArrowRight');
      await page.waitFor(/HP: 100/);
      await sleep(30);
      const now = await stripes(7 + i);
      if (now) throw new Error(`after ${i + 1} steps: ${now}`);
    }
    return page;
  },

  async "the site's font draws every glyph the game shows, in one column each"() {
    const page = await open(link(kExitLevel));
    await page.page.waitForFunction(() =>
      labyrinthPage.terminal().options.fontFamily.startsWith('"Labyrinth Unifont"'));
    // Control pictures (what a caption's control characters show as), box and block glyphs,
    // U+FFFD (what a wide character shows as), Latin-1 (the banners' macron).
    const glyphs = '\u2400\u2407\u241b\u241f\u2421\u2500\u2502\u250c\u2510\u2514\u2518' +
      '\u251c\u2524\u252c\u2534\u253c\u2550\u2551\u2554\u2557\u2588\u2580\u2584\u258c' +
      '\u2590\u2591\u2592\u2593\u25a0\u2190\u2192\ufffd\u00e9\u00af\u00bbA~\u2026';
    const widths = await page.page.evaluate(glyphs => {
      const context = document.createElement('canvas').getContext('2d');
      // A fallback that is no monospace font: a glyph the site's font lacks shows another width.
      context.font = '32px "Labyrinth Unifont", serif';
      return [...glyphs].map(glyph => [glyph, context.measureText(glyph).width]);
    }, glyphs);
    const wrong = widths.filter(([, width]) => width !== 16);
    if (wrong.length > 0)
      throw new Error(`not the site's font's one column: ${JSON.stringify(wrong)}`);
    return page;
  },

  async 'tile colours stand out 3:1 from black'() {
    const page = await open(link(kExitLevel));
    const theme = await page.page.evaluate(() => window.labyrinth.theme);
    const luminance = hex => {
      const [r, g, b] = [1, 3, 5].map(i => parseInt(hex.slice(i, i + 2), 16) / 255)
        .map(c => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = hex => (luminance(hex) + 0.05) / (luminance(theme.black) + 0.05);
    const low = [['the wall grey', theme.white], ['the blue exit', theme.brightBlue],
                 ['the red flame', theme.brightRed], ['the yellow player', theme.brightYellow]]
      .filter(([, hex]) => contrast(hex) < 3).map(([name, hex]) => `${name} ${contrast(hex)}`);
    if (low.length > 0) throw new Error(low.join(', '));
    return page;
  },

  async 'the screen-reader switch: hit points, the win, what is around, remembered'() {
    const own = await launch();
    try {
      const level = '4\n1\n0204\n0 0\nA flame on the way\n';
      const page = await open(link(level), own.context);
      await startLinkLevel(page);
      if (await page.page.textContent('#speech') !== '') throw new Error('spoke while off');
      await page.page.check('#screen-reader');
      await page.page.waitForSelector('.xterm-accessibility');
      await page.page.click('#describe');
      await page.page.waitForFunction(() => document.getElementById('speech').textContent
        .includes('Up: the edge. Down: the edge. Left: the edge. Right: flame. ' +
                  'The exit is 3 right. HP: 100.'));
      await page.focus();
      await page.press('ArrowRight');
      await page.page.waitForFunction(() =>
        document.getElementById('speech').textContent.includes('Stepped onto a flame. HP: 95.'));
      await page.press('ArrowRight');
      await page.press('ArrowRight');
      await page.page.waitForFunction(() =>
        document.getElementById('speech').textContent.includes('YOU WIN'));
      const live = await page.page.getAttribute('#speech', 'aria-live');
      if (live !== 'polite') throw new Error(`aria-live ${live}`);
      page.checkErrors();
      await page.page.reload();
      await page.page.waitForSelector('.xterm-accessibility');
      if (!(await page.page.isChecked('#screen-reader'))) throw new Error('not remembered');
      await page.page.waitForFunction(() =>
        document.getElementById('speech').textContent.includes('Level 1: A flame on the way.'));
      return page;
    } finally {
      await own.close();
    }
  },

  async 'Tab and Shift-Tab leave the terminal and come back'() {
    const page = await open(link(kFlameLevel));
    await startLinkLevel(page);
    await page.focus();
    const focused = () => page.page.evaluate(() => document.activeElement.className ||
                                                    document.activeElement.id);
    await page.press('Tab');
    if ((await focused()).includes('xterm')) throw new Error('Tab stayed in the terminal');
    await page.press('Shift+Tab');
    if (!(await focused()).includes('xterm-helper-textarea'))
      throw new Error(`Shift-Tab went to ${await focused()}`);
    return page;
  },

  async 'the prompt, and a password starts at its level'() {
    const page = await open(`${server.url}index.html`);
    await page.waitFor('Enter password, or hit enter to start a new game:');
    await page.type('opal');
    await page.waitFor('Enter password, or hit enter to start a new game: opal');
    await page.press('Enter');
    await page.waitFor('Level 2');
    return page;
  },

  async 'a level from its link played to its exit'() {
    const page = await open(link(kExitLevel));
    await page.waitForNote('Playing the level this link carries (46 bytes)');
    // No password prompt for one level: its level screen comes at once.
    await page.waitFor('Two steps to the exit', 1500);
    if ((await page.screen()).includes('Enter password')) throw new Error('the prompt stayed');
    await page.waitFor(/HP: 100/, 6000);
    await page.press('ArrowRight');
    await page.press('ArrowRight');
    await page.waitFor(kYouWin);
    await page.press('Enter');
    // The ending stays, with no exit code and no cursor, and the page offers a new game.
    await page.page.waitForSelector('#play-again', {state: 'visible'});
    if ((await page.notes()).includes('exit code')) throw new Error(await page.notes());
    await page.page.waitForFunction(() =>
      labyrinthPage.terminal()._core.coreService.isCursorHidden, null, {timeout: 2000});
    if (!(await page.screen()).includes('\\||/')) throw new Error('the ending went');
    // Enter plays again in the same page: no reload.
    await page.page.evaluate(() => { window.sameDocument = true; });
    await page.press('Enter');
    await page.waitFor('Two steps to the exit', 1500);
    await startLinkLevel(page);
    await page.press('ArrowRight');
    await page.press('ArrowRight');
    await page.waitFor(kYouWin);
    await page.press('Enter');
    await page.page.click('#play-again');
    await page.waitFor('Two steps to the exit', 1500);
    if (await page.page.evaluate(() => window.sameDocument) !== true)
      throw new Error('the page was loaded again');
    return page;
  },

  async 'a run as a link: won, offered, watched to YOU WIN with its verdict, kept as a best run'() {
    const page = await open(link(kExitLevel));
    await page.waitFor(/HP: 100/, 6000);  // one level: no password prompt
    await page.press('ArrowRight');
    await page.press('ArrowRight');
    await page.waitFor(kWinBanner);
    await page.press('Enter');
    await page.page.waitForSelector('#run-link-anchor', {timeout: 10000});
    const href = await page.page.$eval('#run-link-anchor', a => a.href);
    const level = link(kExitLevel).split('#')[1];
    if (!href.includes(`#${level}&run=`)) throw new Error(`not a shared level's run link: ${href}`);
    const verdict = await page.page.$eval('#verdict', e => e.textContent);
    if (!/level 1: finished, 100 hp at the exit, \d+ turns, \d+\.\d s/.test(verdict) ||
        !verdict.includes('outcome: YOU WIN'))
      throw new Error(`no verdict of the run just played: ${verdict}`);
    const best = await page.page.$eval('#best-runs', e => e.textContent);
    if (!/Shared level [0-9a-f]{8}: \d+\.\d s, \d+ turns, 100 hp/.test(best))
      throw new Error(`the run is not among the best runs: ${best}`);
    // A fresh page plays it back to the banner, the checker's verdict beside it.
    const watch = await open(href);
    await watch.waitFor(kWinBanner, 15000);
    const shown = await watch.page.$eval('#verdict', e => e.textContent);
    if (!shown.includes('outcome: YOU WIN')) throw new Error(`no verdict beside the replay: ${shown}`);
    await watch.page.close();
    // The best run links to its run; forgetting empties the list.
    const bestHref = await page.page.$eval('#best-runs a', a => a.href);
    if (!bestHref.includes('&run=')) throw new Error(`a best run without its link: ${bestHref}`);
    await page.page.click('#clear-best');
    const cleared = await page.page.$eval('#best-runs', e => e.textContent);
    if (!cleared.includes('No finished runs yet')) throw new Error(`not forgotten: ${cleared}`);
    return page;
  },

  async 'run links that are damaged, hostile, too long or of other levels play nothing'() {
    const played = await open(link(kExitLevel));
    await played.waitFor(/HP: 100/, 6000);
    await played.press('ArrowRight');
    await played.press('ArrowRight');
    await played.waitFor(kWinBanner);
    await played.press('Enter');
    await played.page.waitForSelector('#run-link-anchor', {timeout: 10000});
    const run = (await played.page.$eval('#run-link-anchor', a => a.href)).split('&run=')[1];
    await played.page.close();
    const hostile = 'labyrinth-replay 1\ngame <img src=x onerror="window.pwned=1">\nkeys\n';
    // The same run with every key at tick 0: keys the game could not have read then.
    const forged = Buffer.from(Buffer.from(run, 'base64url').toString('latin1')
      .replace(/^([ks]) \d+ /gm, '$1 0 '), 'latin1').toString('base64url');
    const links = [
      [`#run=not*base64`, "This link's run is damaged (it is not base64url)"],
      [`#run=${'A'.repeat(64 * 1024 + 4)}`, "at most 64 KB, so nothing is played"],
      [`#run=${Buffer.from('garbage\n').toString('base64url')}`, 'the checker refused it'],
      [`#run=${Buffer.from(hostile).toString('base64url')}`, 'the checker refused it'],
      // The run of the exit level, handed the level of flames instead.
      [`#${link(kFlameLevel).split('#')[1]}&run=${run}`, 'the checker refused it'],
      // The same run on the bundled levels.
      [`#run=${run}`, 'the checker refused it'],
      [`#${link(kExitLevel).split('#')[1]}&run=${forged}`, 'the checker refused it'],
    ];
    for (const [fragment, said] of links) {
      const page = await open(`${server.url}index.html${fragment}`);
      await page.waitForNote(said, 10000);
      const state = await page.page.evaluate(() => ({
        terminal: document.querySelector('.xterm') !== null, pwned: window.pwned,
        images: document.querySelectorAll('img').length,
      }));
      if (state.terminal || state.pwned !== undefined || state.images !== 0)
        throw new Error(`${fragment.slice(0, 40)}: played or obeyed: ${JSON.stringify(state)}`);
      page.checkErrors();
      await page.page.close();
    }
    const other = await open(`${server.url}index.html#${link(kFlameLevel).split('#')[1]}&run=${run}`);
    const verdict = await other.page.$eval('#verdict', e => e.textContent);
    if (!verdict.includes('was made on other levels'))
      throw new Error(`the refusal does not say why: ${verdict}`);
    await other.page.close();
    const fake = await open(`${server.url}index.html#${link(kExitLevel).split('#')[1]}&run=${forged}`);
    const why = await fake.page.$eval('#verdict', e => e.textContent);
    if (!/line \d+: the key at tick 0 comes before the game could read it/.test(why))
      throw new Error(`the forged run's refusal does not say why: ${why}`);
    return fake;
  },

  // A run recorded with labyrinth --record --pack tutorial and cut off by Ctrl-C (so it needs no
  // recording in the page, and shows the checker's way out of a run that stops): its link plays
  // on the pack's levels, its verdict says where it stopped. A change to the tutorial pack's
  // files needs the fixture recorded again.
  async 'a run link of a pack, cut off, plays on the pack with its verdict'() {
    const run = readFileSync(new URL('fixtures/tutorial_cut.txt', import.meta.url));
    const page = await open(`${server.url}index.html#run=${run.toString('base64url')}`);
    await page.waitForNote('Showing the run; any key stops it.', 10000);
    const verdict = await page.page.$eval('#verdict', e => e.textContent);
    if (!verdict.includes('level 1: not finished, 3 turns') ||
        !verdict.includes('outcome: cut off: the run stopped after its last key'))
      throw new Error(`not the cut run's verdict: ${verdict}`);
    await page.waitFor(/HP: 100/, 8000);
    return page;
  },

  async 'a level played to GAME OVER'() {
    const page = await open(link(kFlameLevel));
    await startLinkLevel(page);
    for (let i = 0; i < 25 && !(await page.screen()).includes('//__\\'); ++i)
      await page.press('Space');
    await page.waitFor('//__\\');  // GAME OVER
    await page.press('Enter');
    await page.page.waitForSelector('#play-again', {state: 'visible'});
    return page;
  },

  async 'the game clock stands still while the page is hidden'() {
    const page = await open(link(kFlameLevel));
    await startLinkLevel(page);
    const setHidden = hidden => page.page.evaluate(hidden => {
      for (const [name, value] of [['hidden', hidden], ['visibilityState', hidden ? 'hidden' : 'visible']])
        Object.defineProperty(document, name, {value, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const before = hp(await page.screen());
    await sleep(2500);
    const hidden = hp(await page.screen());
    if (hidden !== before) throw new Error(`the flames burnt while hidden: ${before} -> ${hidden}`);
    await setHidden(false);
    await page.waitFor(new RegExp(`HP: (?!${before}\\b)\\d+`), 2500);
    return page;
  },

  async 'a damaged link gives the game no level file'() {
    const page = await open(`${server.url}index.html#level=not*base64`);
    await page.waitForNote("This link's level is damaged (it is not base64url)");
    // As for any level file that cannot be read: the game says so and goes on without it.
    await page.waitFor("File didn't open");
    await page.press('Enter');
    await page.waitFor('HP: 100', 6000);
    return page;
  },

  async 'a hostile link: its text is shown, never obeyed'() {
    const caption = '<img src=x onerror="window.pwned=1">\x1b[2J\x1b]0;owned\x07\x9b31m';
    const page = await open(link(`5\n3\n111111004111111\n1 1\n${caption}\n`));
    const screen = await page.waitFor('<img src=x onerror="window.pwned=1">');
    if (!screen.includes('\u241b[2J')) throw new Error(`ESC is not shown as its picture:\n${screen}`);
    const dom = await page.page.evaluate(() => ({
      pwned: window.pwned, images: document.querySelectorAll('img').length, title: document.title,
    }));
    if (dom.pwned !== undefined || dom.images !== 0 || dom.title !== 'Labyrinth')
      throw new Error(`the link's text reached the page: ${JSON.stringify(dom)}`);
    return page;
  },

  async 'a hostile link: a level of 99999 x 99999 squares, a NUL and broken UTF-8'() {
    const page = await open(link('99999\n99999\n1\x00\xff\xfe\n1 1\n' + 'x'.repeat(5000) + '\n'));
    await startLinkLevel(page);  // the reader's limits, as for a file: no page error, no stall
    await page.press('ArrowRight');
    await page.waitFor('HP: 100');
    return page;
  },

  async 'link text: base64url only, padding optional, nothing left over'() {
    const page = await open(`${server.url}index.html`);
    const table = [
      ['QUJD', 'ABC'], ['QUI', 'AB'], ['QUI=', 'AB'], ['QQ', 'A'], ['QQ==', 'A'], ['', ''],
      ['-_-_', '\xfb\xff\xbf'],
      ['QQ=', null], ['Q', null], ['QUJD=', null], ['QU+D', null], ['QU/D', null],
      ['QR', null], ['QU JD', null], ['QUI==', null], ['Q=UI', null], ['%51UJD', null],
      // Lengths of 1 mod 4 hold no whole byte, even when the bits left over are zero.
      ['A', null], ['QUJDA', null], ['QUJDQUJDA', null], ['A===', null],
      ['QUJDAA', '\x41\x42\x43\x00'],
    ];
    const got = await page.page.evaluate(table => table.map(([text]) => {
      const result = labyrinthLink.decode(text);
      return result.bytes ? String.fromCharCode(...result.bytes) : null;
    }), table);
    const wrong = table.filter(([, want], i) => got[i] !== want);
    if (wrong.length > 0) throw new Error(`decoded wrongly: ${JSON.stringify(wrong)} -> ${JSON.stringify(got)}`);
    const back = await page.page.evaluate(() => labyrinthLink.encode(new Uint8Array([0xfb, 0xff, 0xbf, 65])));
    if (back !== '-_-_QQ') throw new Error(`encoded as ${back}`);
    return page;
  },

  async 'best runs: ranked by time, then turns, then hit points; three a level; a bound in all'() {
    const own = await launch();
    try {
      const page = await open(`${server.url}index.html`, own.context);
      const got = await page.page.evaluate(() => {
        const header = digest => new TextEncoder().encode(
          `labyrinth-replay 1\ngame 1.0\nlist initialator.txt 00\nlevel a.txt ${digest}\nkeys\n`);
        const finish = (tenths, turns, hp) =>
          ({levels: [{level: 1, finished: true, tenths, turns, hp}], outcome: 'YOU WIN'});
        labyrinthRuns.clear();
        const runs = [[50, 9, 80], [40, 9, 80], [40, 7, 80], [40, 7, 90], [60, 1, 100]];
        const kept = runs.map(([t, n, h]) => labyrinthRuns.remember(header('0011'), null,
                                                                    finish(t, n, h)));
        // A finish on other level bytes is another level; a level not finished counts nowhere.
        labyrinthRuns.remember(header('0022'), null, finish(99, 1, 1));
        labyrinthRuns.remember(header('0033'), null,
                               {levels: [{level: 1, finished: false, tenths: 1, turns: 1}]});
        const levels = [...labyrinthRuns.load()].map(([key, entry]) =>
          [key, entry.runs.map(run => [run.tenths, run.turns, run.hp])]);
        // Far more than storage keeps: the oldest runs go, the newest level's best stays whole.
        const big = new Uint8Array(100 * 1024).fill(65);
        for (let i = 0; i < 10; ++i) {
          big.set(header(`10${i}`));
          labyrinthRuns.remember(big, null, finish(i, 1, 1));
        }
        const afterBig = labyrinthRuns.load();
        const newest = afterBig.get('a.txt 109');
        return {kept, levels, newest: newest && newest.runs[0].run.length,
                oldest: afterBig.has('a.txt 100'),
                total: localStorage.getItem('labyrinth:best-runs').length};
      });
      const want = [['a.txt 0011', [[40, 7, 90], [40, 7, 80], [40, 9, 80]]],
                    ['a.txt 0022', [[99, 1, 1]]]];
      if (JSON.stringify(got.levels) !== JSON.stringify(want))
        throw new Error(`ranked wrongly: ${JSON.stringify(got.levels)}`);
      if (JSON.stringify(got.kept) !== JSON.stringify([true, true, true, true, false]))
        throw new Error(`told wrongly which runs got in: ${JSON.stringify(got.kept)}`);
      if (got.newest !== Math.ceil(100 * 1024 * 4 / 3) || got.oldest || got.total > 520 * 1024)
        throw new Error(`the bound kept ${got.total} characters: ${JSON.stringify(got)}`);
      return page;
    } finally {
      await own.close();
    }
  },

  async 'a link over 64 KB is refused'() {
    const page = await open(`${server.url}index.html#level=${'A'.repeat(64 * 1024 + 4)}`);
    await page.waitForNote('holds at most 64 KB, so the level is not played');
    const screen = await page.screen();
    if (screen.trim() !== '') throw new Error(`the game started:\n${screen}`);
    return page;
  },

  async 'the editor: standard error and the exit code show in the page'() {
    const own = await launch();
    try {
      const page = await open(link('9999\n9999\n1\n1 1\nhuge\n', 'edit.html'), own.context);
      await page.waitForNote('The editor ended with exit code 1.');
      const stderr = await page.page.evaluate(() =>
        [...document.querySelectorAll('#output .stderr')].map(line => line.textContent).join(''));
      if (!stderr.startsWith('labyrinth-edit: shared.txt: '))
        throw new Error(`standard error: ${JSON.stringify(stderr)}`);
      return page;
    } finally {
      await own.close();
    }
  },

  async 'the editor: paint, save, reload, download, play-test, and its link in a fresh browser'() {
    const own = await launch();  // a profile of its own: storage starts empty
    try {
      const page = await open(link(kExitLevel, 'edit.html'), own.context);
      await page.waitForNote('The level from the link is open as shared.txt.');
      await page.waitFor('#S.E#');
      // Paint a flame between the start and the exit.
      await page.press('Home');
      for (let i = 0; i < 5; ++i) await page.press('ArrowUp');
      await page.press('ArrowDown');
      await page.press('ArrowRight');
      await page.press('ArrowRight');
      await page.type('2');
      await page.waitFor('#S^E#');
      await page.type('w');
      await page.waitFor('saved shared.txt');
      await page.page.waitForFunction(() =>
        document.getElementById('storage').textContent.includes("Kept in this browser's storage"));

      await page.page.reload();
      await page.waitFor('#S^E#');

      await page.page.click('#download');
      const [download] = await Promise.all([
        page.page.waitForEvent('download'),
        page.page.click('a.download[download="shared.txt"]'),
      ]);
      const saved = readFileSync(await download.path(), 'latin1');
      if (!saved.includes('111111024111111')) throw new Error(`downloaded: ${JSON.stringify(saved)}`);

      await page.focus();
      await page.type('p');
      await startLevel(page);
      await page.press('ArrowRight');
      await page.press('ArrowRight');
      await page.waitFor('\\\\//  // \\\\  \\||/');
      await page.press('Enter');
      await page.waitFor('play-test over: the player reached the exit');
      await page.waitFor('#S^E#');
      // The mouse paints again after the game had the terminal: a flame on the top left corner
      // by key, then one on the top right corner by a click.
      await page.press('Home');
      await page.press('ArrowUp');
      await page.type('2');
      await page.waitFor('^####');
      await page.clickCell(4, 1);
      await page.waitFor('^###^');

      await page.type('l');
      await page.waitFor('share: the link that plays this level is below the editor');
      const shared = await page.page.getAttribute('#share-link', 'href');
      page.checkErrors();

      const stranger = await launch();
      try {
        const other = await open(shared, stranger.context);
        await other.waitForNote('Playing the level this link carries');
        await startLinkLevel(other);
        await other.press('ArrowRight');
        await other.waitFor('HP: 95');  // the flame painted in the editor
        await other.press('ArrowRight');
        await other.waitFor('\\\\//  // \\\\  \\||/');
        other.checkErrors();
      } finally {
        await stranger.close();
      }
      return page;
    } finally {
      await own.close();
    }
  },

  async 'the editor: a file the author picks opens under a plain name of its own'() {
    const own = await launch();
    try {
      const page = await open(`${server.url}edit.html`, own.context);
      await page.waitFor('level1.txt');
      await page.page.setInputFiles('#pick', {
        name: '<b>my level (1).txt', mimeType: 'text/plain', buffer: Buffer.from(kExitLevel),
      });
      await page.waitFor('_b_my_level__1.txt  5 x 3  plan');
      await page.waitFor('#S.E#');
      if (await page.page.evaluate(() => document.querySelectorAll('b').length) !== 0)
        throw new Error("the file's name reached the page as markup");
      return page;
    } finally {
      await own.close();
    }
  },

  async 'the editor: an unsaved level is offered back after its tab is closed'() {
    const own = await launch();
    try {
      let page = await open(link(kExitLevel, 'edit.html'), own.context);
      await page.waitFor('#S.E#');
      await page.press('ArrowRight');
      await page.type('6');
      await page.waitFor('#S+E#');
      await page.page.close();
      page.checkErrors();
      page = await open(`${server.url}edit.html#open=shared.txt`, own.context);
      await page.waitFor('A recovery file is here. Restore it? y restores, n keeps it, d discards it');
      await page.type('y');
      await page.waitFor('restored the unsaved level');
      await page.waitFor('#S+E#');
      return page;
    } finally {
      await own.close();
    }
  },

  async 'the editor: the first save of a new level, a second save, and a reload keep it'() {
    return withKeptLevels(async context => {
      const page = await open(`${server.url}edit.html`, context);
      noInternalPaths(await page.waitFor(/^initialator\.txt  3 levels[^]*level1\.txt +needs 16 hp/));
      await page.type('a');
      await page.waitFor('Add: a name here');
      await page.type('fresh.txt');
      await page.press('Enter');
      await page.waitFor('added fresh.txt: Enter opens it');
      await page.press('Enter');
      await page.waitFor('fresh.txt *  16 x 8  plan');
      await page.type('w');
      noInternalPaths(await page.waitFor('saved fresh.txt'));
      // The editor reads the file it made to tell whether it changed since: a second save.
      await page.press('ArrowRight');
      await page.type('2');
      await page.waitFor('fresh.txt *  16 x 8  plan');
      await page.type('w');
      noInternalPaths(await page.waitFor('fresh.txt  16 x 8  plan'));
      await page.waitFor('saved fresh.txt');
      const line = await storageLine(page);
      if (!line.includes('fresh.txt') || line.includes('Not kept'))
        throw new Error(`the storage line: ${line}`);
      page.checkErrors();
      await page.page.close();
      const again = await open(`${server.url}edit.html#open=fresh.txt`, context);
      noInternalPaths(await again.waitFor(/fresh\.txt  16 x 8  plan *\n#{16} *\n#S\^\.{12}#/));
      await again.type('n');
      noInternalPaths(await again.waitFor('What the game reads from fresh.txt as it was opened:'));
      return again;
    });
  },

  async 'the editor: two tabs save one level: the second is refused, and nothing is lost'() {
    return withKeptLevels(async context => {
      const first = await open(`${server.url}edit.html#open=level1.txt`, context);
      const second = await open(`${server.url}edit.html#open=level1.txt`, context);
      for (const page of [first, second]) await page.waitFor('level1.txt  26 x 13  plan');
      // The first tab puts a medkit right of the start, the second a flame below it.
      await first.focus();
      await first.press('ArrowRight');
      await first.type('6w');
      await first.waitFor('saved level1.txt');
      await second.focus();
      await second.press('ArrowDown');
      await second.type('2w');
      noInternalPaths(await second.waitFor(
        'not saved: another tab changed level1.txt since this tab read it'));
      await second.waitFor('level1.txt *  26 x 13  plan');
      await second.waitForNote("Another tab saved level1.txt after this one read it, so this " +
                               "tab's save was refused.");
      // The second tab again: the first tab's level, and its own change offered back.
      await second.page.reload();
      await second.waitFor('A recovery file is here. Restore it?');
      const saved = await second.rows();
      if (!saved[4].startsWith('#..S+') || !saved[5].startsWith('#...'))
        throw new Error(`not the first tab's level:\n${saved.join('\n')}`);
      await second.type('y');
      await second.waitFor('restored the unsaved level');
      await second.type('w');
      await second.waitFor('saved level1.txt');
      second.checkErrors();
      first.checkErrors();
      await first.page.close();
      await second.page.close();
      const last = await open(`${server.url}edit.html#open=level1.txt`, context);
      await last.waitFor('level1.txt  26 x 13  plan');
      const rows = await last.rows();
      if (!rows[4].startsWith('#..S.') || !rows[5].startsWith('#..^'))
        throw new Error(`not the second tab's level, restored and saved:\n${rows.join('\n')}`);
      return last;
    });
  },

  async 'the editor: two tabs closed with unsaved changes to one level: both come back'() {
    return withKeptLevels(async context => {
      const tabs = [];
      for (const tile of ['6', '2']) {
        const tab = await open(`${server.url}edit.html#open=level1.txt`, context);
        await tab.waitFor('level1.txt  26 x 13  plan');
        await tab.press('ArrowRight');
        await tab.type(tile);
        await tab.waitFor('level1.txt *  26 x 13  plan');
        tabs.push(tab);
      }
      for (const tab of tabs) {
        await tab.page.close({runBeforeUnload: false});
        tab.checkErrors();
      }
      const page = await open(`${server.url}edit.html#open=level1.txt`, context);
      // The editor offers one recovery file, then the other.
      const restored = [];
      await page.waitFor('A recovery file is here. Restore it?');
      await page.type('y');
      restored.push((await page.waitFor(/\n#\.\.S[+^]/)).split('\n')[4].slice(0, 6));
      await page.waitFor('A recovery file is here. Restore it?');
      await page.type('y');
      await page.waitFor('restored the unsaved level');
      restored.push((await page.rows())[4].slice(0, 6));
      if (restored.sort().join(' ') !== '#..S+. #..S^.')
        throw new Error(`restored: ${restored.join(' ')}`);
      return page;
    });
  },

  async 'the editor: any file name and any #open= text opens or says why not'() {
    return withKeptLevels(async context => {
      const setter = await open(`${server.url}index.html`, context);
      await setter.page.evaluate(files => {
        for (const [name, value] of files)
          localStorage.setItem(`labyrinth-edit:file:${name}`, value);
      }, [['hasOwnProperty', keptEntry(kExitLevel)], ['__proto__', keptEntry(kExitLevel)],
          ['ok.txt', keptEntry(kExitLevel)], ['a b.txt', keptEntry(kFlameLevel)],
          ['-h', keptEntry(kFlameLevel)], ['bad.txt', '{"version": 1']]);
      await setter.page.close();
      const list = /level1\.txt +needs 16 hp/;
      const table = [
        ['%', list, "This link's file name is not readable (a % that is not an escape)"],
        ['%E0%A4%A', list, "This link's file name is not readable"],
        ['/etc/passwd', list, "This link's file is not opened: /etc/passwd is not a file name."],
        ['..%2Flevel1.txt', list, 'not opened: ../level1.txt is not a file name.'],
        ['x'.repeat(3000), list, 'not opened: a file name is at most 255 bytes long.'],
        ['hasOwnProperty', list, 'not opened: a file in the page cannot be named hasOwnProperty'],
        ['__proto__', list, 'not opened: a file in the page cannot be named __proto__'],
        ['nothing.txt', list, 'No level named nothing.txt is kept in this browser'],
        ['%6Fk.txt', /^ok\.txt  5 x 3  plan/, 'cannot be named __proto__'],
        ['a%20b.txt', /^a b\.txt  3 x 3  plan/, 'bad.txt kept in this browser is damaged'],
        ['-h', /^\.\/-h  3 x 3  plan/, 'cannot be named hasOwnProperty'],
      ];
      const pages = await Promise.all(table.map(async ([fragment, screen, note]) => {
        const page = await open(`${server.url}edit.html#open=${fragment}`, context);
        noInternalPaths(await page.waitFor(screen));
        await page.waitForNote(note);
        return page;
      }));
      for (const page of pages) {
        page.checkErrors();
        await page.page.close();
      }
      // A name the page cannot hold, given to the list: its save is refused, the editor goes on.
      const page = await open(`${server.url}edit.html`, context);
      await page.waitFor(list);
      await page.type('a');
      await page.waitFor('Add: a name here');
      await page.type('hasOwnProperty');
      await page.press('Enter');
      await page.press('Enter');
      await page.waitFor('hasOwnProperty *  16 x 8  plan');
      await page.type('w');
      await page.waitFor('not saved: a file in the page cannot be named hasOwnProperty');
      await page.press('ArrowRight');
      await page.waitFor('(2, 1) floor');
      return page;
    });
  },

  async 'the editor: a save the full storage refuses is not called saved'() {
    return withKeptLevels(async context => {
      const page = await open(`${server.url}edit.html`, context);
      await page.waitFor(/level1\.txt +needs 16 hp/);
      await page.type('a');
      await page.waitFor('Add: a name here');
      await page.type('new.txt');
      await page.press('Enter');
      await page.press('Enter');
      await page.waitFor('new.txt *  16 x 8  plan');
      const filled = await page.page.evaluate(() => {
        let n = 0;
        for (let size = 1 << 20; size >= 16; size >>= 1) {
          try {
            for (;;) localStorage.setItem(`filler${n++}`, 'x'.repeat(size));
          } catch { /* full at this size: a smaller one */ }
        }
        return n;
      });
      await page.focus();
      await page.press('ArrowRight');
      await page.type('6w');
      await page.waitFor("not saved: this browser's storage is full");
      await page.waitFor('new.txt *  16 x 8  plan');
      await page.waitForNote("new.txt was not saved: this browser's storage is full.");
      await page.page.evaluate(n => {
        for (let i = 0; i < n; ++i) localStorage.removeItem(`filler${i}`);
      }, filled);
      await page.type('w');
      await page.waitFor('saved new.txt');
      await page.waitFor('new.txt  16 x 8  plan');
      await page.page.close();
      const again = await open(`${server.url}edit.html#open=new.txt`, context);
      await again.waitFor(/new\.txt  16 x 8  plan *\n#{16} *\n#S\+/);
      return again;
    });
  },

  async 'the editor: a browser that keeps nothing for the page: saves say so'() {
    const own = await launch();
    try {
      const tab = await own.context.newPage();
      await tab.addInitScript(() => Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The site may not keep data', 'SecurityError'); },
      }));
      const page = new Page(tab, server.url);
      await page.goto(`${server.url}edit.html`);
      await page.waitForNote('Nothing is kept: this browser keeps no files for this page');
      await page.waitFor(/level1\.txt +needs 16 hp/);
      await page.press('Enter');
      await page.waitFor('level1.txt  26 x 13  plan');
      await page.press('ArrowRight');
      await page.type('6w');
      await page.waitFor('not saved: this browser keeps no files for this page');
      await page.waitFor('level1.txt *  26 x 13  plan');
      return page;
    } finally {
      await own.close();
    }
  },

  async 'the editor: levels kept on one key by an earlier page move to keys of their own'() {
    const own = await launch();
    try {
      const setter = await open(`${server.url}index.html`, own.context);
      const encode = text => Buffer.from(text, 'latin1').toString('base64url');
      await setter.page.evaluate(old => localStorage.setItem('labyrinth-edit:files', old),
        JSON.stringify({'initialator.txt': encode('1\nmine.txt\n'), 'mine.txt': encode(kExitLevel),
                        'hasOwnProperty': encode(kFlameLevel)}));
      await setter.page.close();
      const page = await open(`${server.url}edit.html`, own.context);
      await page.waitFor(/mine\.txt +needs 1 hp/);
      await page.waitForNote('not opened (it stays kept): a file in the page cannot be named ' +
                             'hasOwnProperty');
      const keys = await page.page.evaluate(() =>
        Object.keys(localStorage).filter(key => key.startsWith('labyrinth-edit:')).sort());
      const want = ['labyrinth-edit:file:hasOwnProperty', 'labyrinth-edit:file:initialator.txt',
                    'labyrinth-edit:file:mine.txt'];
      if (JSON.stringify(keys) !== JSON.stringify(want)) throw new Error(`kept: ${keys}`);
      return page;
    } finally {
      await own.close();
    }
  },
};

// The cases mostly wait (the level screen shows for three seconds): a few run at once, each in
// a page of its own, and report in their order.
const kAtOnce = 4;
// LABYRINTH_WEB_ONLY=text runs only the cases whose names hold the text.
const only = process.env.LABYRINTH_WEB_ONLY || '';
const names = Object.keys(cases).filter(name => name.includes(only));
const results = new Array(names.length);
const started = Date.now();
let next = 0;
async function worker() {
  while (next < names.length) {
    const index = next++;
    const begun = Date.now();
    let page = null;
    try {
      page = await cases[names[index]]();
      page.checkErrors();
      results[index] = `ok    ${names[index]} (${Date.now() - begun} ms)`;
    } catch (error) {
      results[index] = `FAIL  ${names[index]}\n${String(error.stack || error).replace(/^/gm, '      ')}`;
    } finally {
      if (page) await page.page.close().catch(() => {});
    }
  }
}
await Promise.all(Array.from({length: kAtOnce}, worker));
await browser.close();
await server.close();
for (const line of results) console.log(line);
const failed = results.filter(line => line.startsWith('FAIL')).length;
console.log(`(${names.length} browser cases in ${((Date.now() - started) / 1000).toFixed(1)} s)`);
console.log(`${names.length - failed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
