import { zipSync } from 'fflate';

// Archives that lie: entries whose directory claims something else than their data.

const u32At = (bytes: Uint8Array, at: number) => (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;
function putU32(bytes: Uint8Array, at: number, value: number) {
  bytes[at] = value & 0xff;
  bytes[at + 1] = (value >>> 8) & 0xff;
  bytes[at + 2] = (value >>> 16) & 0xff;
  bytes[at + 3] = (value >>> 24) & 0xff;
}

/** Offset of the central directory header of an entry. */
function directoryEntry(zip: Uint8Array, name: string): number {
  const wanted = new TextEncoder().encode(name);
  for (let at = 0; at + 46 < zip.length; at++) {
    if (u32At(zip, at) !== 0x02014b50) continue;
    const length = zip[at + 28] | (zip[at + 29] << 8);
    if (length === wanted.length && wanted.every((b, i) => zip[at + 46 + i] === b)) return at;
  }
  throw new Error(`no entry ${name}`);
}

/** The zip with the uncompressed size of one entry declared as `size`. */
export function withDeclaredSize(zip: Uint8Array, name: string, size: number): Uint8Array {
  const out = zip.slice();
  putU32(out, directoryEntry(out, name) + 24, size);
  return out;
}

/** The zip with the compression method of one entry changed in its directory. */
export function withMethod(zip: Uint8Array, name: string, method: number): Uint8Array {
  const out = zip.slice();
  const at = directoryEntry(out, name);
  out[at + 10] = method & 0xff;
  out[at + 11] = method >> 8;
  return out;
}

/** The zip with the general-purpose flags of one entry changed in its directory (bit 0: encrypted). */
export function withFlags(zip: Uint8Array, name: string, flags: number): Uint8Array {
  const out = zip.slice();
  const at = directoryEntry(out, name);
  out[at + 8] = flags & 0xff;
  out[at + 9] = flags >> 8;
  return out;
}

/** A raw deflate stream of fixed-Huffman blocks that inflates to `length` zero bytes (plus up to 257). */
export function deflatedZeros(length: number): Uint8Array {
  const out: number[] = [];
  let bits = 0;
  let count = 0;
  const put = (value: number, width: number) => {
    bits |= value << count;
    count += width;
    while (count >= 8) {
      out.push(bits & 0xff);
      bits >>>= 8;
      count -= 8;
    }
  };
  // Huffman codes go most significant bit first.
  const code = (value: number, width: number) => {
    let reversed = 0;
    for (let i = 0; i < width; i++) reversed |= ((value >> i) & 1) << (width - 1 - i);
    put(reversed, width);
  };
  put(1, 1); // final block
  put(1, 2); // fixed Huffman
  code(0x30, 8); // literal 0
  for (let made = 1; made < length; made += 258) {
    code(0xc5, 8); // length 258
    code(0, 5); // distance 1
  }
  code(0, 7); // end of block
  if (count > 0) out.push(bits & 0xff);
  return Uint8Array.from(out);
}

/** A package whose entry `name` holds `deflated` data while declaring `declared` bytes. */
export function zipWithDeflatedEntry(parts: Record<string, Uint8Array>, name: string, deflated: Uint8Array, declared: number): Uint8Array {
  const zip = zipSync({ ...parts, [name]: [new Uint8Array(deflated.length), { level: 0 }] });
  const at = directoryEntry(zip, name);
  const local = u32At(zip, at + 42);
  const start = local + 30 + (zip[local + 26] | (zip[local + 27] << 8)) + (zip[local + 28] | (zip[local + 29] << 8));
  zip.set(deflated, start);
  return withDeclaredSize(withMethod(zip, name, 8), name, declared);
}
