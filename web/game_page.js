// index.html: the game on the bundled levels, or on the one level a link carries; the page's
// help, its touch controls, its screen-reader words, and a new game after an ending. Every game
// is recorded in the module's own memory, so that its end can offer the run as a link; a run a
// link carries is shown again with the checker's verdict beside it.
'use strict';

(() => {
  const page = labyrinthPage;
  const runs = labyrinthRuns;
  const element = id => document.getElementById(id);
  const kRecording = '/runs/run.txt';
  const kWatched = '/watch/run.txt';
  const kSpeedKey = 'labyrinth:replay-speed';
  window.addEventListener('hashchange', () => location.reload());
  drawTiles();

  // The shared level's folder, as both the game and the checker are handed it.
  const sharedFolder = bytes => FS => {
    FS.mkdir('/shared');
    FS.writeFile('/shared/initialator.txt', '1\nlevel.txt\n');
    if (bytes) FS.writeFile('/shared/level.txt', bytes);
  };
  const showBest = () => runs.show(element('best-runs'), location.href);
  showBest();
  element('clear-best').addEventListener('click', () => {
    runs.clear();
    showBest();
  });

  // The checker's lines for the player, as text.
  function showVerdict(title, lines) {
    const out = element('verdict');
    out.textContent = '';
    const heading = document.createElement('p');
    heading.textContent = title;
    const text = document.createElement('pre');
    text.textContent = lines.join('\n');
    out.append(heading, text);
    out.hidden = false;
  }

  // After a game: the run as a link, its verdict, and the best runs it made.
  async function offerRun(host, levelBytes, folder) {
    let bytes = null;
    try {
      bytes = host.FS.readFile(kRecording);
    } catch {
      return;
    }
    const checked = await runs.verdict(bytes, folder, levelBytes ? sharedFolder(levelBytes) : null);
    showVerdict('The run you just played, as the checker sees it:', checked.lines);
    const out = element('run-link');
    out.textContent = '';
    const made = runs.make(bytes, levelBytes, location.href);
    if (made === null) {
      out.append('This run is too long to travel as a link.');
    } else {
      const anchor = document.createElement('a');
      anchor.id = 'run-link-anchor';
      anchor.href = made;
      anchor.textContent = 'Watch this run again (a link to share)';
      out.append(anchor);
    }
    out.hidden = false;
    if (checked.code === 0) runs.remember(bytes, levelBytes, runs.figures(checked.lines));
    showBest();
  }

  // A run from a link: judged first, shown only when the checker takes it.
  async function watch(run, levelBytes) {
    if (run.tooLong !== undefined) {
      page.note(`This run's link is ${Math.ceil(run.tooLong / 1024)} KB long: a run's link holds ` +
                `at most ${runs.kMaxRunText / 1024} KB, so nothing is played.`);
      return;
    }
    if (run.error) {
      page.note("This link's run is damaged (it is not base64url): nothing is played.");
      return;
    }
    const pack = levelBytes ? null : runs.packOf(run.bytes);
    const folder = levelBytes ? '/shared' : pack ? `/levels/packs/${pack}` : '/levels';
    const setUpLevel = levelBytes ? sharedFolder(levelBytes) : null;
    page.note('Checking the run this link carries…');
    const checked = await runs.verdict(run.bytes, folder, setUpLevel);
    if (checked.code !== 0) {
      showVerdict('This run cannot be shown:', checked.lines);
      page.note('The run is not played: the checker refused it (above).');
      return;
    }
    showVerdict('The run this link carries, as the checker sees it:', checked.lines);
    const speed = element('speed');
    speed.value = sessionStorage.getItem(kSpeedKey) || '1';
    speed.addEventListener('change', () => {
      sessionStorage.setItem(kSpeedKey, speed.value);
      location.reload();
    });
    element('replay-controls').hidden = false;
    // A replay shows what was played: there is no game here to ask about.
    document.querySelector('.access').hidden = true;
    page.note('Showing the run; any key stops it.');
    page.openTerminal({tabLeaves: true, fit: true});
    const replay = page.start(labyrinthGame, 'The replay', {
      arguments: ['--replay', kWatched, '--speed', speed.value, folder],
      setUp: FS => {
        FS.mkdir('/watch');
        FS.writeFile(kWatched, run.bytes);
        if (setUpLevel) setUpLevel(FS);
      },
    });
    // The last screen stays, without the terminal's cursor.
    replay.exited.then(() => page.terminal().write('\x1b[?25l'));
  }

  const shown = runs.fromFragment(location.hash);
  if (shown) {
    const level = shown.level;
    if (level && (level.tooLong !== undefined || level.error)) {
      page.note("This link's level is damaged or too long: its run is not played.");
      return;
    }
    if (level) element('one-level').hidden = false;
    watch(shown.run, level ? level.bytes : null);
    return;
  }

  const link = labyrinthLink.fromFragment(location.hash);
  if (link && link.tooLong !== undefined) {
    page.note(`This link is ${Math.ceil(link.tooLong / 1024)} KB long: a shared level's link ` +
              `holds at most ${labyrinthLink.kMaxLinkText / 1024} KB, so the level is not played.`);
    return;
  }
  let folder = '/levels';
  let setUpLevel = null;
  let levelBytes = null;
  if (link) {
    // The level alone, as a list of one: what the game makes of it is what it makes of any file.
    folder = '/shared';
    levelBytes = link.bytes || null;
    setUpLevel = sharedFolder(levelBytes);
    element('one-level').hidden = false;
    page.note(link.bytes
      ? `Playing the level this link carries (${link.bytes.length} bytes).`
      : "This link's level is damaged (it is not base64url): the game is given no level file.");
  }

  // The screen-reader switch, remembered in this browser.
  const kReaderKey = 'labyrinth:screen-reader';
  const readerSwitch = element('screen-reader');
  let readerOn = false;
  try { readerOn = localStorage.getItem(kReaderKey) === 'on'; } catch { /* no storage */ }
  readerSwitch.checked = readerOn;
  function say(text) {
    if (!readerOn || text === '') return;
    const line = document.createElement('p');
    line.textContent = text;
    const speech = element('speech');
    speech.append(line);
    while (speech.childElementCount > 20) speech.firstElementChild.remove();
  }

  page.openTerminal({tabLeaves: true, fit: true});
  const term = page.terminal();
  function setReader(on) {
    readerOn = on;
    term.options.screenReaderMode = on;
    element('describe').hidden = !on;
    try { localStorage.setItem(kReaderKey, on ? 'on' : 'off'); } catch { /* no storage */ }
  }
  setReader(readerOn);
  readerSwitch.addEventListener('change', () => setReader(readerSwitch.checked));

  let game = null;
  element('describe').addEventListener('click', () => {
    if (game && game.module) game.module._labyrinth_describe();
  });

  // Touch: the buttons, and a swipe on the terminal, send the keys the arrows send.
  const kArrows = {up: '\x1b[A', down: '\x1b[B', right: '\x1b[C', left: '\x1b[D'};
  for (const button of element('controls').querySelectorAll('button')) {
    button.addEventListener('click', () => page.send(button.dataset.key));
  }
  let touch = null;
  const screen = element('terminal');
  screen.addEventListener('touchstart', event => {
    touch = {x: event.touches[0].clientX, y: event.touches[0].clientY};
  }, {passive: true});
  screen.addEventListener('touchmove', event => { if (touch) event.preventDefault(); },
                          {passive: false});
  screen.addEventListener('touchend', event => {
    if (!touch) return;
    const dx = event.changedTouches[0].clientX - touch.x;
    const dy = event.changedTouches[0].clientY - touch.y;
    touch = null;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < 24) return;  // a tap, not a swipe
    if (Math.abs(dx) > Math.abs(dy)) page.send(dx > 0 ? kArrows.right : kArrows.left);
    else page.send(dy > 0 ? kArrows.down : kArrows.up);
  });

  const again = document.querySelector('.again');
  function play() {
    again.hidden = true;
    term.reset();
    for (const id of ['verdict', 'run-link']) element(id).hidden = true;
    game = page.start(labyrinthGame, 'The game', {
      arguments: ['--record', kRecording, folder],
      setUp: FS => {
        FS.mkdir('/runs');
        if (setUpLevel) setUpLevel(FS);
      },
      announceExit: false, announce: say,
    });
    const host = game;
    // One level from a link has no password to ask for: the page answers the prompt itself.
    if (link) host.input('\r');
    host.exited.then(code => {
      if (code !== 0) {
        page.note(`The game ended with exit code ${code}.`);
        return;
      }
      term.write('\x1b[?25l');  // the ending's screen stays, without the terminal's cursor
      // The terminal keeps the keys: a key still held from the game plays no new one, Enter does.
      again.hidden = false;
      // A damaged link's game had no level to play: its run is nothing to show again.
      if (!link || levelBytes) offerRun(host, levelBytes, folder);
    });
  }
  element('play-again').addEventListener('click', play);
  // Before the terminal sees it: the Enter that starts a game is no key of that game.
  document.addEventListener('keydown', event => {
    if (event.key === 'Enter' && !again.hidden) {
      event.preventDefault();
      event.stopPropagation();
      play();
      term.focus();
    }
  }, true);
  play();

  // The legend: each square in the terminal's own colours and glyphs.
  function drawTiles() {
    const table = element('tiles');
    const ansi = [0, 4, 2, 6, 1, 5, 3, 7];
    const names = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
    const colour = windows => {
      const name = names[ansi[windows & 7]];
      return page.theme[windows & 8 ? 'bright' + name[0].toUpperCase() + name.slice(1) : name];
    };
    for (const tile of labyrinthTiles) {
      const row = table.insertRow();
      const glyph = document.createElement('pre');
      glyph.className = 'tile';
      glyph.setAttribute('aria-hidden', 'true');
      for (const runs of tile.rows) {
        for (const [attribute, text] of runs) {
          const span = document.createElement('span');
          span.textContent = text;
          span.style.color = colour(attribute & 15);
          span.style.backgroundColor = colour(attribute >> 4);
          glyph.append(span);
        }
        glyph.append('\n');
      }
      row.insertCell().append(glyph);
      row.insertCell().textContent = tile.name;
    }
  }
})();
