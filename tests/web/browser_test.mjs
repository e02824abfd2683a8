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

const cases = {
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
    await page.waitFor('Enter password');
    await page.press('Enter');
    await page.waitFor('Two steps to the exit');
    await page.waitFor(/HP: 100/, 6000);
    await page.press('ArrowRight');
    await page.press('ArrowRight');
    await page.waitFor('\\\\//  // \\\\  \\||/');  // YOU WIN
    await page.press('Enter');
    await page.waitForNote('The game ended with exit code 0.');
    return page;
  },

  async 'a run as a link: won, offered, watched to YOU WIN with its verdict, kept as a best run'() {
    const page = await open(link(kExitLevel));
    await startLevel(page);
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
    await startLevel(played);
    await played.press('ArrowRight');
    await played.press('ArrowRight');
    await played.waitFor(kWinBanner);
    await played.press('Enter');
    await played.page.waitForSelector('#run-link-anchor', {timeout: 10000});
    const run = (await played.page.$eval('#run-link-anchor', a => a.href)).split('&run=')[1];
    await played.page.close();
    const hostile = 'labyrinth-replay 1\ngame <img src=x onerror="window.pwned=1">\nkeys\n';
    const links = [
      [`#run=not*base64`, "This link's run is damaged (it is not base64url)"],
      [`#run=${'A'.repeat(64 * 1024 + 4)}`, "at most 64 KB, so nothing is played"],
      [`#run=${Buffer.from('garbage\n').toString('base64url')}`, 'the checker refused it'],
      [`#run=${Buffer.from(hostile).toString('base64url')}`, 'the checker refused it'],
      // The run of the exit level, handed the level of flames instead.
      [`#${link(kFlameLevel).split('#')[1]}&run=${run}`, 'the checker refused it'],
      // The same run on the bundled levels.
      [`#run=${run}`, 'the checker refused it'],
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
    return other;
  },

  async 'a level played to GAME OVER'() {
    const page = await open(link(kFlameLevel));
    await startLevel(page);
    for (let i = 0; i < 25; ++i) await page.press('Space');
    await page.waitFor('//__\\');  // GAME OVER
    await page.press('Enter');
    await page.waitForNote('The game ended with exit code 0.');
    return page;
  },

  async 'the game clock stands still while the page is hidden'() {
    const page = await open(link(kFlameLevel));
    await startLevel(page);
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
    await page.waitFor('Enter password');
    await page.press('Enter');
    // As for any level file that cannot be read: the game says so and goes on without it.
    await page.waitFor("File didn't open");
    await page.press('Enter');
    await page.waitFor('HP: 100', 6000);
    return page;
  },

  async 'a hostile link: its text is shown, never obeyed'() {
    const caption = '<img src=x onerror="window.pwned=1">\x1b[2J\x1b]0;owned\x07\x9b31m';
    const page = await open(link(`5\n3\n111111004111111\n1 1\n${caption}\n`));
    await page.waitFor('Enter password');
    await page.press('Enter');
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
    await startLevel(page);  // the reader's limits, as for a file: no page error, no stall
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
        await startLevel(other);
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
      const keys = await page.page.evaluate(() => Object.keys(localStorage).sort());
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
const names = Object.keys(cases);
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
