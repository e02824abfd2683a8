// A level as a link: index.html#level=<the level file's bytes in base64url (RFC 4648 §5),
// "=" padding optional>. The bytes are outside input: this only turns text into bytes and back;
// the game reads them with its own reader and limits, as any level file.
'use strict';

const labyrinthLink = (() => {
  // Browsers take longer links, but not every one, nor every place a link is pasted into.
  const kMaxLinkText = 64 * 1024;
  const kPrefix = '#level=';
  const kAlphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

  function encode(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 3) {
      const n = (bytes[i] << 16) | ((bytes[i + 1] || 0) << 8) | (bytes[i + 2] || 0);
      const left = bytes.length - i;
      text += kAlphabet[(n >> 18) & 63] + kAlphabet[(n >> 12) & 63];
      if (left > 1) text += kAlphabet[(n >> 6) & 63];
      if (left > 2) text += kAlphabet[n & 63];
    }
    return text;
  }

  // {bytes} or {error}: the text must be base64url, with "=" only as the padding it needs.
  function decode(text) {
    const body = text.replace(/={1,2}$/, '');
    if (!/^[A-Za-z0-9_-]*$/.test(body) || body.length % 4 === 1 ||
        (text.length !== body.length && text.length % 4 !== 0))
      return {error: 'not base64url'};
    const bytes = new Uint8Array(Math.floor(body.length * 3 / 4));
    let n = 0, bits = 0, out = 0;
    for (const c of body) {
      n = (n << 6) | kAlphabet.indexOf(c);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        bytes[out++] = (n >> bits) & 0xFF;
      }
    }
    // The bits left over must be zero, or two links would give one level.
    if ((n & ((1 << bits) - 1)) !== 0) return {error: 'not base64url'};
    return {bytes};
  }

  // What the page's fragment holds: null (no level), {tooLong: length}, {error} or {bytes}.
  function fromFragment(fragment) {
    if (!fragment.startsWith(kPrefix)) return null;
    const text = fragment.slice(kPrefix.length);
    if (text.length > kMaxLinkText) return {tooLong: text.length};
    return decode(text);
  }

  // The link that plays the level bytes, beside the page at base; null when it is too long.
  function make(bytes, base) {
    const text = encode(bytes);
    if (text.length > kMaxLinkText) return null;
    return new URL('index.html', base).href + kPrefix + text;
  }

  return {encode, decode, fromFragment, make, kMaxLinkText};
})();
