// The page's side of the browser backend (src/console/browser.cpp): the terminal (xterm.js), the
// keys typed into it, the game clock, and each program's module started on it. The module asks
// its host for these (module.js); only one program at a time gets the keys.
'use strict';

const labyrinthPage = (() => {
  const kRows = 25;
  const kColumns = 80;
  // Keys typed faster than the program takes them wait here; beyond this they are dropped.
  const kMaxQueuedInput = 4096;
  // The Windows console's 16 colours, in the terminal's order (red 1, blue 4).
  const kTheme = {
    background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
  };

  // The site's own font draws every glyph the game shows; the terminal measures its cells again
  // once it has loaded, and uses the usual monospace fonts until then.
  const kFont = 'Labyrinth Unifont';
  const kFallbackFonts = 'DejaVu Sans Mono, Consolas, Menlo, monospace';
  let term = null;
  let active = null;  // the host the keys go to
  const hosts = new Set();
  // For the figures (bench/web.mjs): bytes sent to the terminal, when the first frame was shown,
  // and from each key press to the frame it made.
  const stats = {bytes: 0, writes: 0, firstFrame: null, lastRender: null, keyAt: null,
                 keyToFrame: []};

  // The game clock stands still while the page is hidden, as the terminal's does while it is too
  // small: no flame moves and no time runs out while nobody looks.
  let held = 0;
  let hiddenSince = document.hidden ? performance.now() : null;
  function clock() {
    const now = performance.now();
    return now - held - (hiddenSince !== null ? now - hiddenSince : 0);
  }
  document.addEventListener('visibilitychange', () => {
    const now = performance.now();
    if (document.hidden && hiddenSince === null) hiddenSince = now;
    if (!document.hidden && hiddenSince !== null) {
      held += now - hiddenSince;
      hiddenSince = null;
    }
    for (const host of hosts) host.wakeUp();
  });

  function element(id) { return document.getElementById(id); }

  // A line for the player below the terminal, as text: nothing in it is markup.
  function note(text) {
    const line = document.createElement('p');
    line.textContent = text;
    element('notes').append(line);
    return line;
  }

  function output(text, isError) {
    const out = element('output');
    const line = document.createElement('span');
    line.textContent = text + '\n';
    if (isError) line.className = 'stderr';
    out.append(line);
    out.hidden = false;
  }

  // The largest font (at most 16 px) at which all 80 columns fit the page's width and, where the
  // screen is wider than high, all 25 rows fit its height: a phone shows the whole screen.
  function fitTerminal() {
    const screen = document.querySelector('#terminal .xterm-screen');
    if (!screen) return;
    const landscape = window.innerWidth > window.innerHeight;
    for (let i = 0; i < 3; ++i) {
      const box = screen.getBoundingClientRect();
      if (box.width === 0) return;
      // Whatever stands beside the terminal (a phone's controls, on its side) keeps its room.
      const holder = element('terminal');
      let room = holder.parentElement.clientWidth - 8;
      for (const other of holder.parentElement.children) {
        if (other !== holder && other.offsetTop < holder.offsetTop + holder.offsetHeight &&
            other.offsetWidth > 0 && landscape)
          room -= other.offsetWidth + 8;
      }
      let scale = room / box.width;
      const top = holder.getBoundingClientRect().top + window.scrollY;
      if (landscape) scale = Math.min(scale, (window.innerHeight - top - 8) / box.height);
      const size = Math.max(4, Math.min(16, Math.floor(term.options.fontSize * scale * 4) / 4));
      if (size === term.options.fontSize) return;
      term.options.fontSize = size;
    }
  }

  // options.tabLeaves: Tab and Shift-Tab move to the page's controls instead of reaching the
  // program.
  function openTerminal(options = {}) {
    term = new Terminal({
      cols: kColumns, rows: kRows, scrollback: 0, theme: kTheme, cursorBlink: false,
      fontFamily: kFallbackFonts, fontSize: 16,
      convertEol: false, disableStdin: false,
    });
    term.open(element('terminal'));
    if (options.tabLeaves) term.attachCustomKeyEventHandler(event => event.key !== 'Tab');
    if (options.fit) {
      fitTerminal();
      window.addEventListener('resize', fitTerminal);
    }
    document.fonts.load(`16px "${kFont}"`).then(() => {
      term.options.fontFamily = `"${kFont}", ${kFallbackFonts}`;
      if (options.fit) fitTerminal();
    }, () => { /* the fallback fonts stay */ });
    term.onData(data => { if (active) active.input(data); });
    term.onRender(() => {
      stats.lastRender = performance.now();
      if (stats.firstFrame === null && stats.writes > 0) stats.firstFrame = stats.lastRender;
      if (stats.keyAt !== null && stats.writes > stats.keyWrites) {
        stats.keyToFrame.push(stats.lastRender - stats.keyAt);
        stats.keyAt = null;
      }
    });
    document.addEventListener('keydown', () => {
      stats.keyAt = performance.now();
      stats.keyWrites = stats.writes;
    }, true);
    term.focus();
  }

  function rows() {
    if (term === null) return new Array(kRows).fill('');
    const buffer = term.buffer.active;
    const out = [];
    for (let i = 0; i < kRows; ++i) {
      const line = buffer.getLine(buffer.viewportY + i);
      out.push(line ? line.translateToString(true) : '');
    }
    return out;
  }

  // One program's host. options: arguments, environment (name -> value), setUp(FS) before main,
  // idle() before each wait, share(bytes), runGame(program, folder) -> promise of its exit code,
  // keepSaved(path, bytes) -> '' or why a save is refused.
  function makeHost(options, name) {
    const queue = [];
    let queued = 0;
    let wake = null;
    const encoder = new TextEncoder();
    const host = {
      FS: null,
      startEnvironment: Object.assign({}, options.environment || {}),
      closing: () => {},
      write(bytes) {
        stats.bytes += bytes.length;
        stats.writes += 1;
        term.write(bytes);
      },
      clock,
      hidden() { return hiddenSince !== null; },
      wait(milliseconds) {
        return new Promise(resolve => {
          let timer = null;
          const done = () => {
            if (timer !== null) clearTimeout(timer);
            if (wake === done) wake = null;
            resolve();
          };
          wake = done;
          if (milliseconds >= 0) timer = setTimeout(done, milliseconds);
        });
      },
      // Copies whole key sequences, as many as fit, into the module's memory.
      takeInput(heap, at, capacity) {
        let length = 0;
        while (queue.length > 0 && length + Math.min(queue[0].length, capacity) <= capacity) {
          const chunk = queue.shift().subarray(0, capacity);
          heap.set(chunk, at + length);
          length += chunk.length;
        }
        queued -= length;
        if (queue.length === 0) queued = 0;
        return length;
      },
      dropInput() { queue.length = 0; queued = 0; },
      announce(bytes) { if (options.announce) options.announce(new TextDecoder().decode(bytes)); },
      // A phone shows its keyboard only while the program reads a line.
      wantsText(wanted) { if (term.textarea) term.textarea.inputMode = wanted ? 'text' : 'none'; },
      idle() { if (options.idle) options.idle(host); },
      share(bytes) { return options.share ? options.share(bytes) : 'sharing is not offered here'; },
      // A save about to be put in place: '' when the page kept it (or keeps no such file), else
      // why not, and the save fails.
      keepSaved(path, bytes) { return options.keepSaved ? options.keepSaved(path, bytes) : ''; },
      // The environment the program sets for the programs it runs; an empty value unsets.
      environment: {},
      setEnvironment(name, value) {
        if (value === '') delete host.environment[name];
        else host.environment[name] = value;
      },
      runGame(program, folder) {
        return options.runGame ? options.runGame(host, program, folder) : Promise.resolve(-1);
      },
      // The module is ready: its files, and what it writes for the player when the page goes.
      started(FS, closing) {
        host.FS = FS;
        host.closing = closing;
        if (!options.setUp) return;
        try {
          options.setUp(FS);
        } catch (error) {
          // The module counts as started by now, so nothing else would tell: main never runs and
          // the terminal stays blank.
          const why = error && error.errno !== undefined ? `file error ${error.errno}` : error;
          note(`${name} could not start: ${why}`);
          console.error(`${name} could not start:`, why);
          throw error;
        }
      },
      input(text) {
        const bytes = encoder.encode(text);
        if (queued + bytes.length > kMaxQueuedInput) return;
        queue.push(bytes);
        queued += bytes.length;
        host.wakeUp();
      },
      wakeUp() { if (wake) wake(); },
      exited: null,
    };
    return host;
  }

  // Starts a program's module on the terminal; resolves with its exit code.
  function start(factory, name, options) {
    const host = makeHost(options, name);
    hosts.add(host);
    const previous = active;
    active = host;
    host.exited = new Promise(resolve => {
      const finish = code => {
        hosts.delete(host);
        if (active === host) active = previous;
        resolve(code);
      };
      factory({
        host,
        arguments: options.arguments || [],
        print: text => output(text, false),
        printErr: text => output(text, true),
        onExit: code => {
          if (options.announceExit !== false) note(`${name} ended with exit code ${code}.`);
          finish(code);
        },
        onAbort: what => {
          note(`${name} stopped: ${String(what)}`);
          finish(-1);
        },
      }).catch(error => {
        note(`${name} could not start: ${String(error)}`);
        finish(-1);
      });
    });
    return host;
  }

  // A program's exit from inside a wait ends the promise that resumed it: that is its exit, which
  // onExit has told, not an error of the page.
  window.addEventListener('unhandledrejection', event => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  // A row's cells as the terminal holds them: the character and the palette numbers of its
  // colours (-1: the terminal's default).
  function cells(row) {
    const line = term.buffer.active.getLine(term.buffer.active.viewportY + row);
    const out = [];
    for (let x = 0; x < kColumns; ++x) {
      const cell = line.getCell(x);
      out.push({ch: cell.getChars() || ' ', fg: cell.isFgDefault() ? -1 : cell.getFgColor(),
                bg: cell.isBgDefault() ? -1 : cell.getBgColor()});
    }
    return out;
  }

  // Keys from the page's own controls, to the program that has the terminal.
  function send(text) { if (active) active.input(text); }

  window.labyrinth = {rows, cells, stats, clock, theme: kTheme, focus: () => term && term.focus()};
  return {openTerminal, start, note, output, rows, send, stats, theme: kTheme,
          terminal: () => term};
})();
