import { deflateSync } from 'fflate';

// Writing the copy's zip package. A part the review did not edit is carried over as the
// compressed bytes the original package holds for it, so it costs nothing to write and comes
// out exactly as it went in; an edited or new part is deflated (level 6).

export interface ZipEntry {
  name: string;
  /** 0 stored, 8 deflated. */
  method: number;
  crc: number;
  size: number;
  /** The entry's data as it goes into the archive (compressed when `method` is 8). */
  data: Uint8Array;
}

const u16 = (b: Uint8Array, at: number) => b[at] | (b[at + 1] << 8);
const u32 = (b: Uint8Array, at: number) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;
const u64 = (b: Uint8Array, at: number) => u32(b, at) + u32(b, at + 4) * 0x1_0000_0000;

const CRC_TABLE = (() => {
  const table = new Int32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c;
  }
  return table;
})();

export function crc32(data: Uint8Array): number {
  let c = -1;
  for (let i = 0; i < data.length; i++) c = CRC_TABLE[(c ^ data[i]) & 0xff] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

export function deflatedEntry(name: string, content: Uint8Array): ZipEntry {
  return { name, method: 8, crc: crc32(content), size: content.length, data: deflateSync(content, { level: 6 }) };
}

/**
 * The entries of a zip archive as stored, by name, read from its central directory. Anything
 * unusual (encryption, another compression method, a damaged directory) leaves that entry or
 * the whole archive out, and those parts are simply compressed again.
 */
export function storedEntries(zip: Uint8Array): Map<string, ZipEntry> {
  const entries = new Map<string, ZipEntry>();
  let end = -1;
  for (let at = zip.length - 22; at >= Math.max(0, zip.length - 22 - 0xffff); at--) {
    if (u32(zip, at) === 0x06054b50) {
      end = at;
      break;
    }
  }
  if (end < 0) return entries;
  let count = u16(zip, end + 10);
  let offset = u32(zip, end + 16);
  if (end >= 20 && u32(zip, end - 20) === 0x07064b50) {
    const zip64End = u64(zip, end - 12);
    if (zip64End + 56 <= zip.length && u32(zip, zip64End) === 0x06064b50) {
      count = u64(zip, zip64End + 32);
      offset = u64(zip, zip64End + 48);
    }
  }
  const decoder = new TextDecoder();
  let at = offset;
  for (let i = 0; i < count; i++) {
    if (at + 46 > zip.length || u32(zip, at) !== 0x02014b50) return new Map();
    const flags = u16(zip, at + 8);
    const method = u16(zip, at + 10);
    const crc = u32(zip, at + 16);
    let compressedSize = u32(zip, at + 20);
    let size = u32(zip, at + 24);
    const nameLength = u16(zip, at + 28);
    const extraLength = u16(zip, at + 30);
    const commentLength = u16(zip, at + 32);
    let header = u32(zip, at + 42);
    const rawName = zip.subarray(at + 46, at + 46 + nameLength);
    const name = flags & 0x800 ? decoder.decode(rawName) : String.fromCharCode(...rawName);
    for (let extra = at + 46 + nameLength; extra + 4 <= at + 46 + nameLength + extraLength; extra += 4 + u16(zip, extra + 2)) {
      if (u16(zip, extra) !== 0x0001) continue;
      let field = extra + 4;
      if (size === 0xffffffff) (size = u64(zip, field)), (field += 8);
      if (compressedSize === 0xffffffff) (compressedSize = u64(zip, field)), (field += 8);
      if (header === 0xffffffff) header = u64(zip, field);
    }
    at += 46 + nameLength + extraLength + commentLength;
    if ((flags & 0x1) !== 0 || (method !== 0 && method !== 8)) continue;
    if (header + 30 > zip.length || u32(zip, header) !== 0x04034b50) continue;
    const start = header + 30 + u16(zip, header + 26) + u16(zip, header + 28);
    if (start + compressedSize > zip.length) continue;
    entries.set(name, { name, method, crc, size, data: zip.subarray(start, start + compressedSize) });
  }
  return entries;
}

/** A zip archive of the entries in order, with UTF-8 names. */
export function writeZip(entries: readonly ZipEntry[]): Uint8Array {
  const encoder = new TextEncoder();
  const names = entries.map((entry) => encoder.encode(entry.name));
  let total = 22;
  entries.forEach((entry, i) => (total += 30 + 46 + 2 * names[i].length + entry.data.length));
  const out = new Uint8Array(total);
  const view = new DataView(out.buffer);
  const offsets: number[] = [];
  let at = 0;
  const header = (entry: ZipEntry, name: Uint8Array, central: boolean) => {
    view.setUint32(at, central ? 0x02014b50 : 0x04034b50, true);
    at += 4;
    if (central) {
      view.setUint16(at, 20, true);
      at += 2;
    }
    view.setUint16(at, 20, true); // version needed
    view.setUint16(at + 2, 0x800, true); // UTF-8 names
    view.setUint16(at + 4, entry.method, true);
    view.setUint16(at + 6, 0, true); // time
    view.setUint16(at + 8, 0x21, true); // date: 1980-01-01
    view.setUint32(at + 10, entry.crc, true);
    view.setUint32(at + 14, entry.data.length, true);
    view.setUint32(at + 18, entry.size, true);
    view.setUint16(at + 22, name.length, true);
    view.setUint16(at + 24, 0, true);
    at += 26;
  };
  entries.forEach((entry, i) => {
    offsets.push(at);
    header(entry, names[i], false);
    out.set(names[i], at);
    at += names[i].length;
    out.set(entry.data, at);
    at += entry.data.length;
  });
  const directory = at;
  entries.forEach((entry, i) => {
    header(entry, names[i], true);
    view.setUint16(at, 0, true); // comment length
    view.setUint16(at + 2, 0, true); // disk
    view.setUint16(at + 4, 0, true); // internal attributes
    view.setUint32(at + 6, 0, true); // external attributes
    view.setUint32(at + 10, offsets[i], true);
    at += 14;
    out.set(names[i], at);
    at += names[i].length;
  });
  view.setUint32(at, 0x06054b50, true);
  view.setUint16(at + 4, 0, true);
  view.setUint16(at + 6, 0, true);
  view.setUint16(at + 8, entries.length, true);
  view.setUint16(at + 10, entries.length, true);
  view.setUint32(at + 12, at - directory, true);
  view.setUint32(at + 16, directory, true);
  view.setUint16(at + 20, 0, true);
  return out;
}
