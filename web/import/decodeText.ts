// Text files are UTF-8, but statements exported by Mexican banks are often Windows-1252
// (Latin-1), and a file edited by hand can mix both. Reading such a line as UTF-8 would turn
// every "ó" into U+FFFD and lose it, so a line that is not valid UTF-8 is read as Windows-1252.

const strict = new TextDecoder('utf-8', { fatal: true });
const lenient = new TextDecoder('utf-8');
const latin = new TextDecoder('windows-1252');
const LINE_FEED = 10;

function withoutByteOrderMark(bytes: Uint8Array): Uint8Array {
  return bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf ? bytes.subarray(3) : bytes;
}

/** The bytes as UTF-8, a leading byte-order mark dropped and bad sequences as U+FFFD. */
export function decodeUtf8(bytes: Uint8Array): string {
  return lenient.decode(bytes);
}

/**
 * The bytes as text: UTF-8 where a line is valid UTF-8, Windows-1252 where it is not; UTF-16
 * when the bytes start with its byte-order mark, as spreadsheets save "Unicode text".
 */
export function decodeText(bytes: Uint8Array): string {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder('utf-16le').decode(bytes.subarray(2));
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder('utf-16be').decode(bytes.subarray(2));
  const body = withoutByteOrderMark(bytes);
  try {
    return strict.decode(body);
  } catch {
    const parts: string[] = [];
    let start = 0;
    while (start <= body.length) {
      let end = body.indexOf(LINE_FEED, start);
      if (end < 0) end = body.length;
      const line = body.subarray(start, end);
      try {
        parts.push(strict.decode(line));
      } catch {
        parts.push(latin.decode(line));
      }
      start = end + 1;
    }
    return parts.join('\n');
  }
}
