// index.html: the game on the bundled levels, or on the one level a link carries.
'use strict';

(() => {
  const page = labyrinthPage;
  window.addEventListener('hashchange', () => location.reload());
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
    page.note(link.bytes
      ? `Playing the level this link carries (${link.bytes.length} bytes).`
      : "This link's level is damaged (it is not base64url): the game is given no level file.");
  }
  page.openTerminal();
  page.start(labyrinthGame, 'The game', {arguments: args, setUp});
})();
