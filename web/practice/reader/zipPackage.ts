import { Inflate } from 'fflate';
import { DAMAGED, entryData, readZipDirectory } from './zipDirectory';

// Opening a workbook package. The zip directory is read entry by entry so that each can be
// inflated in small steps: the decompressed limit then holds for the bytes actually produced,
// not only for the sizes the archive declares (an archive that lies about its sizes is stopped
// at the limit instead of exhausting memory or spinning on an endless stream).

export const DECOMPRESSED_LIMIT = 300_000_000;
const STEP = 32 * 1024;

export const TOO_LARGE_UNZIPPED = 'El contenido descomprimido supera 300 MB.';
export { NOT_A_PACKAGE } from './zipDirectory';
const ENCRYPTED = 'El libro está cifrado dentro del paquete ZIP. Guárdalo sin contraseña e inténtalo de nuevo.';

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
  for (const entry of readZipDirectory(bytes)) {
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
