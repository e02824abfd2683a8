// A run as a link, its verdict, and the best runs this browser has seen.
//
// A run travels as index.html#run=<the replay file in base64url>, or for a run of a shared level
// as index.html#level=<the level>&run=<the replay>. The replay is outside input like a level
// link: this only turns text into bytes; the game's --replay and the checker read it with their
// own reader and limits. The verdict is labyrinth-check --replay, compiled into the page as a
// module of its own (labyrinth-check.js), so a run checks in the page as it does at a terminal.
'use strict';

const labyrinthRuns = (() => {
  // As for a level's link: not every browser or place a link is pasted into takes longer ones
  // (labyrinth-check --scores links runs up to the same length). A few thousand keys fit.
  const kMaxRunText = labyrinthLink.kMaxLinkText;
  // Best runs kept per level, and all the replays kept together at most (localStorage holds a
  // few megabytes for the whole site, and the editor keeps its levels there too).
  const kBestPerLevel = 3;
  const kMaxKeptText = 512 * 1024;
  const kStorageKey = 'labyrinth:best-runs';
  const kLevelPrefix = '#level=';
  const kRunPrefix = 'run=';

  // What the fragment holds: null (no run), or {run, level} where run is {bytes}, {error} or
  // {tooLong} and level is null or the level link's own answer (labyrinthLink.fromFragment).
  function fromFragment(fragment) {
    let runText = null;
    let level = null;
    if (fragment.startsWith('#' + kRunPrefix)) {
      runText = fragment.slice(1 + kRunPrefix.length);
    } else if (fragment.startsWith(kLevelPrefix)) {
      const at = fragment.indexOf('&' + kRunPrefix);
      if (at < 0) return null;
      runText = fragment.slice(at + 1 + kRunPrefix.length);
      level = labyrinthLink.fromFragment(fragment.slice(0, at));
    } else {
      return null;
    }
    if (runText.length > kMaxRunText) return {run: {tooLong: runText.length}, level};
    return {run: labyrinthLink.decode(runText), level};
  }

  // The link that shows the run (and carries its level when the level came by a link), beside
  // the page at base; null when it is too long for a link.
  function make(runBytes, levelBytes, base) {
    const run = labyrinthLink.encode(runBytes);
    if (run.length > kMaxRunText) return null;
    const page = new URL('index.html', base).href;
    if (levelBytes === null) return `${page}#${kRunPrefix}${run}`;
    const level = labyrinthLink.encode(levelBytes);
    if (level.length > labyrinthLink.kMaxLinkText) return null;
    return `${page}${kLevelPrefix}${level}&${kRunPrefix}${run}`;
  }

  // The header lines of a replay, as words, up to its `keys` line.
  function headerOf(runBytes) {
    const text = new TextDecoder('latin1').decode(runBytes.subarray(0, 16 * 1024));
    const lines = [];
    for (const line of text.split('\n')) {
      const words = line.replace(/\r$/, '').split(' ');
      if (words[0] === 'keys') break;
      lines.push(words);
    }
    return lines;
  }

  // The levels a replay names, in list order, from its header: [{name, digest}], a missing
  // level's digest being "missing". Empty for text that is no replay; the checker decides.
  function levelsOf(runBytes) {
    return headerOf(runBytes).filter(words => words[0] === 'level' && words.length === 3)
      .map(([, name, digest]) => ({name, digest}));
  }

  // The installed pack a replay names (its `pack` line), or null: a run of a pack is played on
  // the pack's folder among the bundled levels, as `labyrinth --replay` plays it.
  function packOf(runBytes) {
    const line = headerOf(runBytes).find(words => words[0] === 'pack' && words.length === 2 &&
                                                  /^[A-Za-z0-9_-]{1,64}$/.test(words[1]));
    return line ? line[1] : null;
  }

  // labyrinth-check --replay on the run: resolves with {code, lines}, the lines it printed.
  // folder: the folder the run was played on, as the checker's module sees it; setUp(FS) writes
  // what is not bundled (a shared level) before it runs.
  // The checker's module is loaded the first time a run is judged, not with every page.
  let checker = null;
  function loadChecker() {
    if (checker === null) {
      checker = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'labyrinth-check.js';
        script.onload = () => resolve(window.labyrinthCheck);
        script.onerror = () => reject(new Error('labyrinth-check.js did not load'));
        document.head.append(script);
      });
    }
    return checker;
  }

  function verdict(runBytes, folder, setUp) {
    const lines = [];
    return loadChecker().then(labyrinthCheck => new Promise(resolve => {
      let done = false;
      const finish = code => {
        if (done) return;
        done = true;
        resolve({code, lines});
      };
      labyrinthCheck({
        arguments: ['--replay', '/run.txt', folder],
        print: text => lines.push(text),
        printErr: text => lines.push(text),
        setUp: FS => {
          FS.writeFile('/run.txt', runBytes);
          if (setUp) setUp(FS);
        },
        onExit: finish,
        onAbort: what => {
          lines.push(`the checker stopped: ${String(what)}`);
          finish(-1);
        },
      }).catch(error => {
        lines.push(`the checker could not start: ${String(error)}`);
        finish(-1);
      });
    }), error => ({code: -1, lines: [String(error)]}));
  }

  // The checker's lines as figures: [{level, finished, hp, turns, tenths}] and the outcome.
  function figures(lines) {
    const levels = [];
    let outcome = null;
    for (const line of lines) {
      const finished =
        /^level (\d+): finished, (\d+) hp at the exit, (\d+) turns?, (\d+)\.(\d) s$/.exec(line);
      if (finished) {
        levels.push({level: Number(finished[1]), finished: true, hp: Number(finished[2]),
                     turns: Number(finished[3]),
                     tenths: Number(finished[4]) * 10 + Number(finished[5])});
        continue;
      }
      const open = /^level (\d+): not finished, (\d+) turns?, (\d+)\.(\d) s$/.exec(line);
      if (open) {
        levels.push({level: Number(open[1]), finished: false, hp: null, turns: Number(open[2]),
                     tenths: Number(open[3]) * 10 + Number(open[4])});
        continue;
      }
      const end = /^outcome: (.*)$/.exec(line);
      if (end) outcome = end[1];
    }
    return {levels, outcome};
  }

  // The best runs: least time to the exit, then fewer turns, then more hit points left.
  function better(a, b) {
    if (a.tenths !== b.tenths) return a.tenths - b.tenths;
    if (a.turns !== b.turns) return a.turns - b.turns;
    return b.hp - a.hp;
  }

  // What is kept: level key -> {title, runs: [{tenths, turns, hp, when, run}]}, run being the
  // replay in base64url. Anything else in storage is dropped, never trusted.
  function load() {
    const kept = new Map();
    let parsed = null;
    try {
      parsed = JSON.parse(localStorage.getItem(kStorageKey) || 'null');
    } catch {
      parsed = null;
    }
    if (!Array.isArray(parsed)) return kept;
    for (const entry of parsed) {
      if (!entry || typeof entry.key !== 'string' || typeof entry.title !== 'string' ||
          !Array.isArray(entry.runs))
        continue;
      const runs = entry.runs.filter(run => run && Number.isInteger(run.tenths) &&
          Number.isInteger(run.turns) && Number.isInteger(run.hp) &&
          typeof run.run === 'string' && /^[A-Za-z0-9_-]*$/.test(run.run) &&
          (run.level === null ||
           (typeof run.level === 'string' && /^[A-Za-z0-9_-]*$/.test(run.level))));
      if (runs.length > 0) kept.set(entry.key, {title: entry.title, runs});
    }
    return kept;
  }

  function size(kept) {
    let total = 0;
    for (const entry of kept.values())
      for (const run of entry.runs) total += run.run.length + (run.level ? run.level.length : 0);
    return total;
  }

  // Keeps what fits: while over the bound, the oldest run that is not a level's best goes, and
  // when only bests are left, the oldest best.
  function save(kept) {
    while (size(kept) > kMaxKeptText) {
      let oldest = null;
      for (const [key, entry] of kept) {
        entry.runs.forEach((run, index) => {
          const rank = index === 0 ? 1 : 0;
          if (oldest === null || rank < oldest.rank ||
              (rank === oldest.rank && run.when < oldest.run.when))
            oldest = {key, index, rank, run};
        });
      }
      const entry = kept.get(oldest.key);
      entry.runs.splice(oldest.index, 1);
      if (entry.runs.length === 0) kept.delete(oldest.key);
    }
    const list = [...kept].map(([key, entry]) => ({key, title: entry.title, runs: entry.runs}));
    try {
      localStorage.setItem(kStorageKey, JSON.stringify(list));
      return true;
    } catch {
      return false;
    }
  }

  // Adds the levels a checked run finished to the best runs; true when any of them got in.
  // levelBytes: the shared level's file, or null for the bundled levels.
  function remember(runBytes, levelBytes, checked) {
    const names = levelsOf(runBytes);
    const kept = load();
    const run = labyrinthLink.encode(runBytes);
    const level = levelBytes === null ? null : labyrinthLink.encode(levelBytes);
    let added = false;
    for (const figure of checked.levels) {
      if (!figure.finished) continue;
      const named = names[figure.level - 1];
      if (!named) continue;
      const key = `${named.name} ${named.digest}`;
      const title = levelBytes === null ? `Level ${figure.level} (${named.name})`
                                        : `Shared level ${named.digest.slice(0, 8)}`;
      const entry = kept.get(key) || {title, runs: []};
      const candidate = {tenths: figure.tenths, turns: figure.turns, hp: figure.hp,
                         when: Date.now(), run, level};
      entry.runs.push(candidate);
      entry.runs.sort(better);
      entry.runs = entry.runs.slice(0, kBestPerLevel);
      if (entry.runs.includes(candidate)) added = true;
      kept.set(key, entry);
    }
    return added && save(kept);
  }

  function clear() { localStorage.removeItem(kStorageKey); }

  // The best runs as a list with a link to watch each, into the element; text only.
  function show(element, base) {
    element.textContent = '';
    const kept = load();
    if (kept.size === 0) {
      element.append('No finished runs yet in this browser.');
      return;
    }
    const list = document.createElement('ul');
    for (const entry of [...kept.values()].sort((a, b) => a.title.localeCompare(b.title))) {
      const item = document.createElement('li');
      item.append(entry.title + ': ');
      entry.runs.forEach((run, index) => {
        const anchor = document.createElement('a');
        const page = new URL('index.html', base).href;
        anchor.href = run.level === null ? `${page}#${kRunPrefix}${run.run}`
                                         : `${page}${kLevelPrefix}${run.level}&${kRunPrefix}${run.run}`;
        anchor.textContent = `${(run.tenths / 10).toFixed(1)} s, ${run.turns} ` +
                             `${run.turns === 1 ? 'turn' : 'turns'}, ${run.hp} hp`;
        anchor.className = 'best-run';
        if (index > 0) item.append('; ');
        item.append(anchor);
      });
      list.append(item);
    }
    element.append(list);
  }

  return {fromFragment, make, levelsOf, packOf, verdict, figures, better, remember, load, clear, show,
          kMaxRunText, kBestPerLevel};
})();
