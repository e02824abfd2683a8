// edit.html: the level editor on a folder of levels kept in this browser's storage. The folder
// starts as a copy of the bundled levels; every change the editor writes to it (a save, its
// recovery file) is kept in localStorage, so a reload or a closed tab loses nothing saved, and
// an unsaved level comes back as the editor's recovery offer.
'use strict';

(() => {
  const page = labyrinthPage;
  const kFolder = '/work';
  const kStorageKey = 'labyrinth-edit:files';
  // localStorage holds a few megabytes in all; a level file is far smaller.
  const kMaxPickedFile = 1024 * 1024;
  // A file the play-test's game leaves for the editor is a word or two.
  const kMaxGameNote = 4096;
  // What the folder's files may be called when they come back from storage: its own names only.
  const kStoredName = /^[A-Za-z0-9._-]{1,64}$/;
  const element = id => document.getElementById(id);

  // The folder's files as stored: name -> the file's bytes in base64url.
  function stored() {
    try {
      const text = localStorage.getItem(kStorageKey);
      const files = text === null ? null : JSON.parse(text);
      return files !== null && typeof files === 'object' && !Array.isArray(files) ? files : null;
    } catch {
      return null;
    }
  }

  // A name the folder can hold and the level list can name (at most 18 characters): no path,
  // nothing hidden, only plain characters; a long name loses the end of its stem, not its ending.
  function safeName(name) {
    let plain = name.replace(/^.*[\\/]/, '').replace(/[^A-Za-z0-9._-]/g, '_');
    if (!/^[A-Za-z0-9_-]/.test(plain)) plain = 'level_' + plain;
    if (plain.length > 18) {
      const ending = /\.[A-Za-z0-9]{1,4}$/.exec(plain);
      const tail = ending ? ending[0] : '';
      plain = plain.slice(0, 18 - tail.length) + tail;
    }
    return plain;
  }

  let editor = null;     // the editor's host
  let signature = '';    // the folder as last kept: names, sizes and times

  function files(FS) {
    const out = [];
    for (const name of FS.readdir(kFolder)) {
      if (name === '.' || name === '..') continue;
      const stat = FS.stat(`${kFolder}/${name}`);
      if (FS.isFile(stat.mode)) out.push({name, size: stat.size, mtime: Number(stat.mtime)});
    }
    return out;
  }

  // Keeps the folder in storage when anything in it changed since it was last kept.
  function keep(host) {
    if (!host.FS) return;
    const list = files(host.FS);
    const now = list.map(f => `${f.name}:${f.size}:${f.mtime}`).join('/');
    if (now === signature) return;
    const kept = {};
    for (const f of list)
      kept[f.name] = labyrinthLink.encode(host.FS.readFile(`${kFolder}/${f.name}`));
    try {
      localStorage.setItem(kStorageKey, JSON.stringify(kept));
      signature = now;
      const shown = list.filter(f => !f.name.startsWith('.')).map(f => f.name).join(', ');
      element('storage').textContent =
        `Kept in this browser's storage (a reload keeps them): ${shown}. ` +
        `Last kept at ${new Date().toLocaleTimeString()}.`;
    } catch (error) {
      element('storage').textContent = `This browser's storage refused the levels: ${error}`;
    }
  }

  function setUpFolder(FS, opened) {
    FS.mkdir(kFolder);
    FS.mkdir('/bin');
    // What the editor runs for a play-test: the page runs the game's module instead.
    FS.writeFile('/bin/labyrinth', 'the game runs in this page\n');
    const kept = stored();
    if (kept === null) {
      // The level list and its levels; the packs' folders below it hold lists of their own,
      // which the editor's list does not show.
      for (const name of FS.readdir('/levels')) {
        const path = `/levels/${name}`;
        if (FS.isFile(FS.stat(path).mode)) FS.writeFile(`${kFolder}/${name}`, FS.readFile(path));
      }
    } else {
      for (const [name, text] of Object.entries(kept)) {
        const file = labyrinthLink.decode(String(text));
        if (file.bytes && kStoredName.test(name) && name !== '.' && name !== '..')
          FS.writeFile(`${kFolder}/${name}`, file.bytes);
      }
    }
    if (opened) FS.writeFile(`${kFolder}/${opened.name}`, opened.bytes);
    signature = '';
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

  // What the page opens: a level handed over by a link or by the file picker (#open=NAME), or
  // the folder's level list.
  let opened = null;
  let args = [kFolder];
  const link = labyrinthLink.fromFragment(location.hash);
  if (link && link.tooLong !== undefined) {
    page.note(`This link is ${Math.ceil(link.tooLong / 1024)} KB long: a shared level's link ` +
              `holds at most ${labyrinthLink.kMaxLinkText / 1024} KB, so it is not opened.`);
  } else if (link && link.error) {
    page.note("This link's level is damaged (it is not base64url): the level list is open instead.");
  } else if (link) {
    const kept = stored() || {};
    let name = 'shared.txt';
    for (let n = 2; kept[name] !== undefined; ++n) name = `shared${n}.txt`;
    opened = {name, bytes: link.bytes};
    args = [`${kFolder}/${name}`];
    page.note(`The level from the link is open as ${name}.`);
    history.replaceState(null, '', `#open=${name}`);
  } else if (location.hash.startsWith('#open=')) {
    const name = safeName(decodeURIComponent(location.hash.slice(6)));
    if ((stored() || {})[name] !== undefined) args = [`${kFolder}/${name}`];
  }

  element('pick').addEventListener('change', async event => {
    const file = event.target.files[0];
    if (!file || !editor || !editor.FS) return;
    if (file.size > kMaxPickedFile) {
      page.note(`${file.size} bytes is more than a level file holds here (${kMaxPickedFile}).`);
      return;
    }
    const name = safeName(file.name);
    editor.FS.writeFile(`${kFolder}/${name}`, new Uint8Array(await file.arrayBuffer()));
    // The open level's unsaved work goes to its recovery file as the page reloads on the new one.
    location.hash = `#open=${name}`;
    location.reload();
  });
  element('download').addEventListener('click', offerDownloads);
  element('start-over').addEventListener('click', () => {
    if (!confirm('Forget every level kept in this browser and start again from the bundled ones?'))
      return;
    editor = null;
    localStorage.removeItem(kStorageKey);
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
    setUp: FS => setUpFolder(FS, opened),
    idle: keep,
    share,
    runGame,
  });
  editor.exited.then(() => { keep(editor); });
})();
