// The editor's folder as kept in this browser's localStorage: each file on a key of its own,
// with a version that every save changes. A tab saves a file only over the version it last read
// or wrote: when another tab saved the file in between, the save is refused instead of one tab's
// work silently replacing the other's. Every tab may edit, and two tabs on two files never stand
// in each other's way.
'use strict';

const labyrinthKept = (() => {
  const kPrefix = 'labyrinth-edit:file:';
  // Where earlier pages kept the whole folder, on one key: moved file by file to keys of their
  // own on the first visit since.
  const kOldKey = 'labyrinth-edit:files';
  // The module's folders keep their files' names as properties of plain objects, where these
  // names are not a file's (__proto__, hasOwnProperty, toString, ...).
  const kObjectNames = new Set(Object.getOwnPropertyNames(Object.prototype));
  const kMaxNameBytes = 255;
  // A browser that keeps no site data for the page (storage turned off, or blocked for the site)
  // throws at the very mention of localStorage: then nothing is kept, and every save says so.
  const storage = (() => {
    try {
      return window.localStorage;
    } catch {
      return null;
    }
  })();
  const kNoStorage = 'this browser keeps no files for this page (its storage is off)';

  // Why the page's folder cannot hold a file of that name, or '' when it can.
  function refusal(name) {
    if (name === '' || name === '.' || name === '..' || /[/\0]/.test(name))
      return `${shown(name)} is not a file name`;
    if (new TextEncoder().encode(name).length > kMaxNameBytes)
      return `a file name is at most ${kMaxNameBytes} bytes long`;
    if (kObjectNames.has(name))
      return `a file in the page cannot be named ${name} (the page's own code uses that name)`;
    return '';
  }

  // A name as a line may show it: at most 40 characters.
  function shown(name) {
    return name.length > 40 ? `${name.slice(0, 39)}\u2026` : name;
  }

  // A kept file's entry, or null when none is there (or it is damaged beyond reading).
  function parse(text) {
    try {
      const entry = JSON.parse(text);
      if (entry === null || typeof entry !== 'object' || typeof entry.data !== 'string' ||
          !Number.isSafeInteger(entry.version) || typeof entry.stamp !== 'string')
        return null;
      return {data: entry.data, token: `${entry.version}-${entry.stamp}`, version: entry.version};
    } catch {
      return null;
    }
  }

  function entry(name) {
    const text = storage === null ? null : storage.getItem(kPrefix + name);
    return text === null ? null : parse(text);
  }

  // Tells one save from another also across a Start over, which begins the versions again.
  function stamp() {
    const words = crypto.getRandomValues(new Uint32Array(2));
    return Array.from(words, word => word.toString(16).padStart(8, '0')).join('');
  }

  function why(error) {
    if (error && error.name === 'QuotaExceededError') return "this browser's storage is full";
    return `this browser's storage refused it (${error && error.name ? error.name : error})`;
  }

  // Writes data as the file's next version, over the one known (undefined: none); the new
  // version's token, or {refused: {why, kind}} saying why not (kind: 'changed' by another tab,
  // or 'storage' that would not take it).
  function write(name, data, known) {
    if (storage === null) return {refused: {why: kNoStorage, kind: 'storage'}};
    const now = entry(name);
    if ((now ? now.token : undefined) !== known)
      return {refused: {why: `another tab changed ${shown(name)} since this tab read it`,
                        kind: 'changed'}};
    const next = {version: now ? now.version + 1 : 1, stamp: stamp(), data};
    try {
      storage.setItem(kPrefix + name, JSON.stringify(next));
    } catch (error) {
      return {refused: {why: why(error), kind: 'storage'}};
    }
    return {token: `${next.version}-${next.stamp}`};
  }

  // Moves what earlier pages kept on one key to a key a file, one file at a time, so the storage
  // never holds much more than it did; a file that does not move stays on the old key. A file
  // kept on its own key already is the newer one.
  function migrate() {
    if (storage === null) return '';
    let old;
    try {
      const text = storage.getItem(kOldKey);
      if (text === null) return '';
      old = JSON.parse(text);
    } catch {
      old = null;
    }
    if (old === null || typeof old !== 'object' || Array.isArray(old)) {
      storage.removeItem(kOldKey);
      return '';
    }
    const left = new Map(Object.entries(old));
    for (const [name, data] of Object.entries(old)) {
      // Every name moves, even one the page cannot open: the storage keeps it all the same.
      if (typeof data === 'string' && entry(name) === null) {
        const result = write(name, data, undefined);
        if (result.refused) return `${result.refused.why}: the levels kept by an earlier ` +
                                   'version of this page were not all moved to where it keeps ' +
                                   'them now';
      }
      left.delete(name);
      try {
        if (left.size === 0) storage.removeItem(kOldKey);
        else storage.setItem(kOldKey, JSON.stringify(Object.fromEntries(left)));
      } catch { /* what is there stays, and moves next time */ }
    }
    return '';
  }

  // The folder as one tab sees it: what it read and what it wrote, by version.
  function open() {
    const known = new Map();  // name -> the token of the version this tab last read or wrote
    const notes = [];
    const moved = migrate();
    if (moved) notes.push(moved);
    if (storage === null) notes.push(`Nothing is kept: ${kNoStorage}.`);

    // Every kept file this page can hold: name -> its bytes. Each is from now on the version
    // this tab read.
    function read() {
      const files = new Map();
      if (storage === null) return files;
      const names = [];
      for (let i = 0; i < storage.length; ++i) {
        const key = storage.key(i);
        if (key !== null && key.startsWith(kPrefix)) names.push(key.slice(kPrefix.length));
      }
      for (const name of names.sort()) {
        const kept = entry(name);
        const refused = refusal(name);
        const file = kept === null ? null : labyrinthLink.decode(kept.data);
        if (refused) {
          notes.push(`A level kept in this browser is not opened (it stays kept): ${refused}.`);
        } else if (file === null || !file.bytes) {
          notes.push(`The level ${shown(name)} kept in this browser is damaged: it is not opened.`);
        } else {
          files.set(name, file.bytes);
          known.set(name, kept.token);
        }
      }
      // What an earlier page kept and could not be moved yet.
      try {
        const old = JSON.parse(storage.getItem(kOldKey) || 'null');
        if (old !== null && typeof old === 'object') {
          for (const [name, data] of Object.entries(old)) {
            const file = typeof data === 'string' ? labyrinthLink.decode(data) : {};
            if (!files.has(name) && refusal(name) === '' && file.bytes) files.set(name, file.bytes);
          }
        }
      } catch { /* nothing readable is left there */ }
      return files;
    }

    // Keeps bytes as the file's new version: null when kept, or {why, kind} ('name' for a name
    // the page cannot hold, or as write says).
    function save(name, bytes) {
      const refused = refusal(name);
      if (refused) return {why: refused, kind: 'name'};
      const result = write(name, labyrinthLink.encode(bytes), known.get(name));
      if (result.refused) return result.refused;
      known.set(name, result.token);
      return null;
    }

    // Forgets a file this tab removed, unless another tab saved it since.
    function remove(name) {
      const now = entry(name);
      if (storage === null) return;
      if (now !== null && now.token === known.get(name)) storage.removeItem(kPrefix + name);
      known.delete(name);
    }

    return {read, save, remove, has: name => known.has(name), notes};
  }

  // Forgets every kept file.
  function clear() {
    if (storage === null) return;
    const keys = [];
    for (let i = 0; i < storage.length; ++i) {
      const key = storage.key(i);
      if (key !== null && (key.startsWith(kPrefix) || key === kOldKey)) keys.push(key);
    }
    for (const key of keys) storage.removeItem(key);
  }

  // Whether anything is kept at all (a first visit keeps nothing).
  function any() {
    if (storage === null) return false;
    if (storage.getItem(kOldKey) !== null) return true;
    for (let i = 0; i < storage.length; ++i)
      if (String(storage.key(i)).startsWith(kPrefix)) return true;
    return false;
  }

  return {open, clear, any, refusal, shown};
})();
