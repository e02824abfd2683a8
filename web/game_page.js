// index.html: the game on the bundled levels, or on the one level a link carries; the page's
// help, its touch controls, its screen-reader words, and a new game after an ending.
'use strict';

(() => {
  const page = labyrinthPage;
  const element = id => document.getElementById(id);
  window.addEventListener('hashchange', () => location.reload());
  drawTiles();
  const link = labyrinthLink.fromFragment(location.hash);
  if (link && link.tooLong !== undefined) {
    page.note(`This link is ${Math.ceil(link.tooLong / 1024)} KB long: a shared level's link ` +
              `holds at most ${labyrinthLink.kMaxLinkText / 1024} KB, so the level is not played.`);
    return;
  }
  let args = ['/levels'];
  let setUp = null;
  if (link) {
    // The level alone, as a list of one: what the game makes of it is what it makes of any file.
    args = ['/shared'];
    setUp = FS => {
      FS.mkdir('/shared');
      FS.writeFile('/shared/initialator.txt', '1\nlevel.txt\n');
      if (link.bytes) FS.writeFile('/shared/level.txt', link.bytes);
    };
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
    game = page.start(labyrinthGame, 'The game', {
      arguments: args, setUp, announceExit: false, announce: say,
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
