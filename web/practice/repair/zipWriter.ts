import { deflateSync } from 'fflate';
import { entryData, readZipDirectory, type ZipDirectoryEntry } from '../reader/zipDirectory';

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
  let directory: ZipDirectoryEntry[];
  try {
    directory = readZipDirectory(zip);
  } catch {
    return entries;
  }
  for (const entry of directory) {
    if ((entry.flags & 0x1) !== 0 || (entry.method !== 0 && entry.method !== 8)) continue;
    let data: Uint8Array;
    try {
      data = entryData(zip, entry);
    } catch {
      continue;
    }
    entries.set(entry.name, { name: entry.name, method: entry.method, crc: entry.crc, size: entry.size, data });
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
