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
      if (!stderr.startsWith('labyrinth-edit: /work/shared.txt: '))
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
      await page.waitFor('saved /work/shared.txt');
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
      await page.waitFor('/work/_b_my_level__1.txt  5 x 3  plan');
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
