// edit.html: the level editor on a folder of levels kept in this browser's storage. The folder
// starts as a copy of the bundled levels; every change the editor writes to it (a save, its
// recovery file) is kept in localStorage, so a reload or a closed tab loses nothing saved, and
// an unsaved level comes back as the editor's recovery offer.
'use strict';

(() => {
  const page = labyrinthPage;
  // The editor's folder in the module's files. The editor runs in it and is given names
  // relative to it, so it shows a level's name, not where the page keeps it.
  const kFolder = '/work';
  // localStorage holds a few megabytes in all; a level file is far smaller.
  const kMaxPickedFile = 1024 * 1024;
  // A file the play-test's game leaves for the editor is a word or two.
  const kMaxGameNote = 4096;
  const element = id => document.getElementById(id);

  const store = labyrinthKept.open();
  const keptFiles = store.read();  // name -> bytes, as this tab found them
  for (const line of store.notes) page.note(line);

  // A name the folder can hold and the level list can name (at most 18 characters): no path,
  // nothing hidden, only plain characters; a long name loses the end of its stem, not its ending.
  function safeName(name) {
    let plain = name.replace(/^.*[\\/]/, '').replace(/[^A-Za-z0-9._-]/g, '_');
    if (!/^[A-Za-z0-9_-]/.test(plain) || labyrinthKept.refusal(plain)) plain = 'level_' + plain;
    if (plain.length > 18) {
      const ending = /\.[A-Za-z0-9]{1,4}$/.exec(plain);
      const tail = ending ? ending[0] : '';
      plain = plain.slice(0, 18 - tail.length) + tail;
    }
    return plain;
  }

  let editor = null;  // the editor's host
  // Each file of the folder as this tab last kept it or found it kept: its size and time, and
  // its bytes in base64url.
  const keptStamps = new Map();
  const keptTexts = new Map();
  const problems = new Map();  // name -> why the storage did not take it

  function files(FS) {
    const out = [];
    for (const name of FS.readdir(kFolder)) {
      if (name === '.' || name === '..') continue;
      const stat = FS.stat(`${kFolder}/${name}`);
      if (FS.isFile(stat.mode)) out.push({name, size: stat.size, mtime: Number(stat.mtime)});
    }
    return out;
  }

  function showKept() {
    const shown = [...keptTexts.keys()].filter(name => !name.startsWith('.')).sort();
    let text = `Kept in this browser's storage (a reload keeps them): ${shown.join(', ')}. ` +
               `Last kept at ${new Date().toLocaleTimeString()}.`;
    for (const [name, why] of problems) text += ` Not kept: ${labyrinthKept.shown(name)} (${why}).`;
    element('storage').textContent = text;
  }

  // A line below the terminal, the first time it is due.
  const told = new Set();
  function tellOnce(text) {
    if (told.has(text)) return;
    told.add(text);
    page.note(text);
  }

  // A save the editor is about to put in place: kept as the file's new version before it is, or
  // refused, and then the editor says it is not saved.
  function keepSaved(path, bytes) {
    if (!path.startsWith(`${kFolder}/`) || path.slice(kFolder.length + 1).includes('/')) return '';
    const name = path.slice(kFolder.length + 1);
    try {
      const refused = store.save(name, bytes);
      if (refused) {
        if (refused.kind === 'changed')
          tellOnce(`Another tab saved ${labyrinthKept.shown(name)} after this one read it, so ` +
                   "this tab's save was refused. Reload this tab to get that tab's level; the " +
                   'changes made here are offered back when the level opens again.');
        else if (refused.kind === 'storage')
          tellOnce(`${labyrinthKept.shown(name)} was not saved: ${refused.why}. The level ` +
                   'stays in the editor as it is, and l gives its link, which holds all of it.');
        return refused.why;
      }
      keptTexts.set(name, labyrinthLink.encode(bytes));
      problems.delete(name);
      showKept();
      return '';
    } catch (error) {
      return `the page could not keep it (${error})`;
    }
  }

  // Every tab's editor is the same process to its files, so two tabs' recovery files of one level
  // have one name: when another tab kept one under it, this tab's is kept beside it under another
  // number, which the editor offers back as well.
  function saveBeside(name, bytes) {
    let refused = store.save(name, bytes);
    const recovery = /^(.*\.recovery-)(\d{1,9})$/.exec(name);
    for (let n = 1; refused && refused.kind === 'changed' && recovery && n <= 100; ++n)
      refused = store.save(`${recovery[1]}${Number(recovery[2]) + n}`, bytes);
    return refused;
  }

  // Keeps what else changed in the folder since it was last kept (a recovery file, a picked
  // file), and forgets what the editor removed from it.
  function keep(host) {
    if (!host.FS) return;
    let changed = false;
    const present = new Set();
    for (const f of files(host.FS)) {
      present.add(f.name);
      const stamp = `${f.size}:${f.mtime}`;
      if (keptStamps.get(f.name) === stamp) continue;
      let bytes;
      try {
        bytes = host.FS.readFile(`${kFolder}/${f.name}`);
      } catch (error) {
        problems.set(f.name, `it does not read back: file error ${error.errno}`);
        keptStamps.set(f.name, stamp);
        changed = true;
        continue;
      }
      const text = labyrinthLink.encode(bytes);
      if (keptTexts.get(f.name) !== text) {
        const refused = saveBeside(f.name, bytes);
        changed = true;
        // Tried again when the storage may have room: at the next change, or the next wait.
        if (refused) {
          problems.set(f.name, refused.why);
          continue;
        }
        problems.delete(f.name);
        keptTexts.set(f.name, text);
      }
      keptStamps.set(f.name, stamp);
    }
    for (const name of [...keptTexts.keys()]) {
      if (present.has(name)) continue;
      store.remove(name);
      keptTexts.delete(name);
      keptStamps.delete(name);
      changed = true;
    }
    if (changed) showKept();
  }

  function setUpFolder(FS, opened) {
    FS.mkdir(kFolder);
    FS.mkdir('/bin');
    // What the editor runs for a play-test: the page runs the game's module instead.
    FS.writeFile('/bin/labyrinth', 'the game runs in this page\n');
    if (!labyrinthKept.any()) {
      // The level list and its levels; the packs' folders below it hold lists of their own,
      // which the editor's list does not show.
      for (const name of FS.readdir('/levels')) {
        const path = `/levels/${name}`;
        if (FS.isFile(FS.stat(path).mode)) FS.writeFile(`${kFolder}/${name}`, FS.readFile(path));
      }
    } else {
      for (const [name, bytes] of keptFiles) {
        FS.writeFile(`${kFolder}/${name}`, bytes);
        if (!store.has(name)) continue;  // an earlier page's, kept on its own key at the next wait
        const stat = FS.stat(`${kFolder}/${name}`);
        keptStamps.set(name, `${stat.size}:${Number(stat.mtime)}`);
        keptTexts.set(name, labyrinthLink.encode(bytes));
      }
    }
    if (opened) FS.writeFile(`${kFolder}/${opened.name}`, opened.bytes);
    FS.chdir(kFolder);
  }

  // The play-test: the game's own module on the same terminal, on a copy of the folder the
  // editor wrote, at the same path, with what the editor set in the environment for it. What the
  // game leaves in the folder (the word for the banner that ended it) comes back to the editor.
  function runGame(host, program, folder) {
    if (program !== '/bin/labyrinth') return Promise.resolve(-1);
    const level = {};
    for (const name of host.FS.readdir(folder))
      if (name !== '.' && name !== '..') level[name] = host.FS.readFile(`${folder}/${name}`);
    const game = page.start(labyrinthGame, 'The play-test', {
      arguments: [folder], announceExit: false, environment: host.environment,
      setUp: FS => {
        FS.mkdirTree(folder);
        for (const [name, bytes] of Object.entries(level)) FS.writeFile(`${folder}/${name}`, bytes);
      },
    });
    return game.exited.then(code => {
      if (game.FS) {
        for (const name of game.FS.readdir(folder)) {
          const path = `${folder}/${name}`;
          if (level[name] !== undefined || !game.FS.isFile(game.FS.stat(path).mode)) continue;
          const bytes = game.FS.readFile(path);
          if (bytes.length <= kMaxGameNote) host.FS.writeFile(path, bytes);
        }
      }
      return code;
    });
  }

  function share(bytes) {
    const link = labyrinthLink.make(bytes, location.href);
    const out = element('share');
    out.textContent = '';
    if (link === null) {
      const size = Math.ceil(labyrinthLink.encode(bytes).length / 1024);
      return `share: as a link the level is ${size} KB, more than the ` +
             `${labyrinthLink.kMaxLinkText / 1024} KB a link holds`;
    }
    const anchor = document.createElement('a');
    anchor.id = 'share-link';
    anchor.href = link;
    anchor.textContent = link;
    out.append('The link that plays this level: ', anchor);
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
    return 'share: the link that plays this level is below the editor';
  }

  function offerDownloads() {
    const out = element('downloads');
    out.textContent = '';
    if (!editor || !editor.FS) return;
    out.append('Download (as last saved): ');
    for (const f of files(editor.FS)) {
      if (f.name.startsWith('.')) continue;
      const anchor = document.createElement('a');
      anchor.href = URL.createObjectURL(
        new Blob([editor.FS.readFile(`${kFolder}/${f.name}`)], {type: 'text/plain'}));
      anchor.download = f.name;
      anchor.textContent = f.name;
      anchor.className = 'download';
      out.append(anchor, ' ');
    }
  }

  // The editor's argument for a file of the folder: a name that looks like an option is a path.
  const argumentFor = name => (name.startsWith('-') ? `./${name}` : name);

  // The file #open=NAME names, or null when it names none the page can open (and a line says
  // why).
  function namedFile(fragment) {
    let name;
    try {
      name = decodeURIComponent(fragment);
    } catch {
      page.note("This link's file name is not readable (a % that is not an escape): " +
                'the level list is open instead.');
      return null;
    }
    if (name === '') return null;
    if (keptFiles.has(name)) return name;
    const refused = labyrinthKept.refusal(name);
    page.note(refused ? `This link's file is not opened: ${refused}.`
                      : `No level named ${labyrinthKept.shown(name)} is kept in this browser: ` +
                        'the level list is open instead.');
    return null;
  }

  // What the page opens: a level handed over by a link or by the file picker (#open=NAME), or
  // the folder's level list.
  let opened = null;
  let args = [];
  const link = labyrinthLink.fromFragment(location.hash);
  if (link && link.tooLong !== undefined) {
    page.note(`This link is ${Math.ceil(link.tooLong / 1024)} KB long: a shared level's link ` +
              `holds at most ${labyrinthLink.kMaxLinkText / 1024} KB, so it is not opened.`);
  } else if (link && link.error) {
    page.note("This link's level is damaged (it is not base64url): the level list is open instead.");
  } else if (link) {
    let name = 'shared.txt';
    for (let n = 2; keptFiles.has(name); ++n) name = `shared${n}.txt`;
    opened = {name, bytes: link.bytes};
    args = [name];
    page.note(`The level from the link is open as ${name}.`);
    history.replaceState(null, '', `#open=${name}`);
  } else if (location.hash.startsWith('#open=')) {
    const name = namedFile(location.hash.slice(6));
    if (name !== null) args = [argumentFor(name)];
  }

  element('pick').addEventListener('change', async event => {
    const file = event.target.files[0];
    if (!file || !editor || !editor.FS) return;
    if (file.size > kMaxPickedFile) {
      page.note(`${file.size} bytes is more than a level file holds here (${kMaxPickedFile}).`);
      return;
    }
    const name = safeName(file.name);
    const bytes = new Uint8Array(await file.arrayBuffer());
    const refused = store.save(name, bytes);
    if (refused) {
      page.note(`${name} is not opened: ${refused.why}.`);
      return;
    }
    keptTexts.set(name, labyrinthLink.encode(bytes));
    editor.FS.writeFile(`${kFolder}/${name}`, bytes);
    // The open level's unsaved work goes to its recovery file as the page reloads on the new one.
    location.hash = `#open=${name}`;
    location.reload();
  });
  element('download').addEventListener('click', offerDownloads);
  element('start-over').addEventListener('click', () => {
    if (!confirm('Forget every level kept in this browser and start again from the bundled ones?'))
      return;
    editor = null;
    labyrinthKept.clear();
    location.hash = '';
    location.reload();
  });
  // A closed or reloaded tab: the editor writes its recovery file, and the folder is kept.
  window.addEventListener('pagehide', () => {
    if (!editor) return;
    editor.closing();
    keep(editor);
  });
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith('#level=')) location.reload();
  });

  page.openTerminal();
  editor = page.start(labyrinthEditor, 'The editor', {
    arguments: args,
    // No home folder: the editor's fallback for recovery files is no place the page keeps.
    environment: {HOME: ''},
    setUp: FS => setUpFolder(FS, opened),
    idle: keep,
    keepSaved,
    share,
    runGame,
  });
  editor.exited.then(() => { keep(editor); });
})();
