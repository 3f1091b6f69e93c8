import { Inflate } from 'fflate';

// Opening a workbook package. The zip directory is read here so that each entry can be
// inflated in small steps: the decompressed limit then holds for the bytes actually produced,
// not only for the sizes the archive declares (an archive that lies about its sizes is stopped
// at the limit instead of exhausting memory or spinning on an endless stream).

export const DECOMPRESSED_LIMIT = 300_000_000;
const STEP = 32 * 1024;

export const TOO_LARGE_UNZIPPED = 'El contenido descomprimido supera 300 MB.';
export const NOT_A_PACKAGE =
  'El archivo no es un libro .xlsx/.xlsm que se pueda abrir: no es un paquete ZIP válido. Si tiene contraseña de apertura, guárdalo sin contraseña e inténtalo de nuevo.';
const DAMAGED = 'El paquete del libro está dañado y no se puede leer.';
const ENCRYPTED = 'El libro está cifrado dentro del paquete ZIP. Guárdalo sin contraseña e inténtalo de nuevo.';

interface Entry {
  name: string;
  method: number;
  flags: number;
  compressedSize: number;
  size: number;
  localHeader: number;
}

const u16 = (b: Uint8Array, at: number) => b[at] | (b[at + 1] << 8);
const u32 = (b: Uint8Array, at: number) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;
const u64 = (b: Uint8Array, at: number) => u32(b, at) + u32(b, at + 4) * 0x1_0000_0000;

function findEndOfDirectory(bytes: Uint8Array): number {
  const lowest = Math.max(0, bytes.length - 22 - 0xffff);
  for (let at = bytes.length - 22; at >= lowest; at--) {
    if (u32(bytes, at) === 0x06054b50) return at;
  }
  throw new Error(NOT_A_PACKAGE);
}

function readDirectory(bytes: Uint8Array): Entry[] {
  const end = findEndOfDirectory(bytes);
  let count = u16(bytes, end + 10);
  let offset = u32(bytes, end + 16);
  if (end >= 20 && u32(bytes, end - 20) === 0x07064b50) {
    const zip64End = u64(bytes, end - 12);
    if (zip64End + 56 <= bytes.length && u32(bytes, zip64End) === 0x06064b50) {
      count = u64(bytes, zip64End + 32);
      offset = u64(bytes, zip64End + 48);
    }
  }
  const decoder = new TextDecoder();
  const entries: Entry[] = [];
  let at = offset;
  for (let i = 0; i < count; i++) {
    if (at + 46 > bytes.length || u32(bytes, at) !== 0x02014b50) throw new Error(i === 0 && count > 0 ? NOT_A_PACKAGE : DAMAGED);
    const flags = u16(bytes, at + 8);
    const nameLength = u16(bytes, at + 28);
    const extraLength = u16(bytes, at + 30);
    const commentLength = u16(bytes, at + 32);
    if (at + 46 + nameLength + extraLength > bytes.length) throw new Error(DAMAGED);
    const rawName = bytes.subarray(at + 46, at + 46 + nameLength);
    const name = flags & 0x800 ? decoder.decode(rawName) : String.fromCharCode(...rawName);
    let compressedSize = u32(bytes, at + 20);
    let size = u32(bytes, at + 24);
    let localHeader = u32(bytes, at + 42);
    // Zip64: sizes and offset that do not fit in 32 bits are in the extra field, in this order.
    let extra = at + 46 + nameLength;
    const extraEnd = extra + extraLength;
    while (extra + 4 <= extraEnd) {
      const id = u16(bytes, extra);
      const length = u16(bytes, extra + 2);
      if (id === 0x0001) {
        let field = extra + 4;
        if (size === 0xffffffff) (size = u64(bytes, field)), (field += 8);
        if (compressedSize === 0xffffffff) (compressedSize = u64(bytes, field)), (field += 8);
        if (localHeader === 0xffffffff) localHeader = u64(bytes, field);
      }
      extra += 4 + length;
    }
    entries.push({ name, method: u16(bytes, at + 10), flags, compressedSize, size, localHeader });
    at = extraEnd + commentLength;
  }
  return entries;
}

function entryData(bytes: Uint8Array, entry: Entry): Uint8Array {
  const header = entry.localHeader;
  if (header + 30 > bytes.length || u32(bytes, header) !== 0x04034b50) throw new Error(DAMAGED);
  const start = header + 30 + u16(bytes, header + 26) + u16(bytes, header + 28);
  const end = start + entry.compressedSize;
  if (end > bytes.length) throw new Error(DAMAGED);
  return bytes.subarray(start, end);
}

/**
 * Inflates one entry into a buffer of its declared size. An entry that produces more than it
 * declares is followed on (into pieces) only until the package's budget runs out; the caller
 * then refuses it either way, but the budget decides which message the user reads.
 */
function inflateEntry(data: Uint8Array, declared: number, budget: number): Uint8Array {
  const out = new Uint8Array(Math.min(declared, budget));
  let produced = 0;
  // Bytes in `out`; whatever comes after the first piece that does not fit goes to `overflow`.
  let written = 0;
  const overflow: Uint8Array[] = [];
  const inflater = new Inflate((piece) => {
    if (produced + piece.length > budget) throw new Error(TOO_LARGE_UNZIPPED);
    if (overflow.length === 0 && written + piece.length <= out.length) {
      out.set(piece, written);
      written += piece.length;
    } else {
      overflow.push(piece);
    }
    produced += piece.length;
  });
  try {
    if (data.length === 0) inflater.push(data, true);
    for (let at = 0; at < data.length; at += STEP) {
      inflater.push(data.subarray(at, Math.min(at + STEP, data.length)), at + STEP >= data.length);
    }
  } catch (error) {
    if (error instanceof Error && error.message === TOO_LARGE_UNZIPPED) throw error;
    throw new Error(DAMAGED);
  }
  if (overflow.length === 0) return written === out.length ? out : out.slice(0, written);
  const whole = new Uint8Array(produced);
  whole.set(out.subarray(0, written));
  let at = written;
  for (const piece of overflow) {
    whole.set(piece, at);
    at += piece.length;
  }
  return whole;
}

/** Every entry of the package, decompressed, by its path as stored in the zip, in zip order. */
export function unzipPackage(bytes: Uint8Array): Map<string, Uint8Array> {
  const files = new Map<string, Uint8Array>();
  let declared = 0;
  let inflated = 0;
  for (const entry of readDirectory(bytes)) {
    declared += entry.size;
    if (declared > DECOMPRESSED_LIMIT) throw new Error(TOO_LARGE_UNZIPPED);
    if (entry.flags & 0x1) throw new Error(ENCRYPTED);
    const data = entryData(bytes, entry);
    let content: Uint8Array;
    if (entry.method === 0) {
      content = data.slice();
    } else if (entry.method === 8) {
      content = inflateEntry(data, entry.size, DECOMPRESSED_LIMIT - inflated);
    } else {
      throw new Error(`El libro usa un método de compresión que no se puede leer (${entry.method}).`);
    }
    inflated += content.length;
    if (inflated > DECOMPRESSED_LIMIT) throw new Error(TOO_LARGE_UNZIPPED);
    // An entry whose content differs from its declared size is damaged; using it would read
    // a truncated or padded part as if it were whole.
    if (content.length !== entry.size) throw new Error(DAMAGED);
    files.set(entry.name, content);
  }
  return files;
}
