// index.html: the game on the bundled levels, or on the one level a link carries; or a run a link
// carries, shown again with the checker's verdict beside it. Every game played here is recorded in
// the module's own memory, so that its end can offer the run as a link.
'use strict';

(() => {
  const page = labyrinthPage;
  const runs = labyrinthRuns;
  const element = id => document.getElementById(id);
  const kRecording = '/runs/run.txt';
  const kWatched = '/watch/run.txt';
  const kSpeedKey = 'labyrinth:replay-speed';
  window.addEventListener('hashchange', () => location.reload());

  // The shared level's folder, as both the game and the checker are handed it.
  const sharedFolder = bytes => FS => {
    FS.mkdir('/shared');
    FS.writeFile('/shared/initialator.txt', '1\nlevel.txt\n');
    if (bytes) FS.writeFile('/shared/level.txt', bytes);
  };

  const showBest = () => runs.show(element('best-runs'), location.href);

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
    const link = runs.make(bytes, levelBytes, location.href);
    if (link === null) {
      out.append('This run is too long to travel as a link.');
    } else {
      const anchor = document.createElement('a');
      anchor.id = 'run-link-anchor';
      anchor.href = link;
      anchor.textContent = 'Watch this run again (a link to share)';
      out.append(anchor);
    }
    out.hidden = false;
    if (checked.code === 0) runs.remember(bytes, levelBytes, runs.figures(checked.lines));
    showBest();
  }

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
    const folder = levelBytes ? '/shared' : '/levels';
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
    page.note('Showing the run; any key stops it.');
    page.openTerminal();
    page.start(labyrinthGame, 'The replay', {
      arguments: ['--replay', kWatched, '--speed', speed.value, folder],
      setUp: FS => {
        FS.mkdir('/watch');
        FS.writeFile(kWatched, run.bytes);
        if (setUpLevel) setUpLevel(FS);
      },
    });
  }

  showBest();
  element('clear-best').addEventListener('click', () => {
    runs.clear();
    showBest();
  });

  const shown = runs.fromFragment(location.hash);
  if (shown) {
    const level = shown.level;
    if (level && (level.tooLong !== undefined || level.error)) {
      page.note("This link's level is damaged or too long: its run is not played.");
      return;
    }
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
    page.note(link.bytes
      ? `Playing the level this link carries (${link.bytes.length} bytes).`
      : "This link's level is damaged (it is not base64url): the game is given no level file.");
  }
  page.openTerminal();
  const game = page.start(labyrinthGame, 'The game', {
    arguments: ['--record', kRecording, folder],
    setUp: FS => {
      FS.mkdir('/runs');
      if (setUpLevel) setUpLevel(FS);
    },
  });
  game.exited.then(() => offerRun(game, levelBytes, folder));
})();
