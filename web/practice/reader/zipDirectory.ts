// Reading a zip archive's central directory and the stored bytes of its entries, for the
// workbook reader (which inflates them under a size budget) and the copy writer (which carries
// untouched entries over as they are).

export const NOT_A_PACKAGE =
  'El archivo no es un libro .xlsx/.xlsm que se pueda abrir: no es un paquete ZIP válido. Si tiene contraseña de apertura, guárdalo sin contraseña e inténtalo de nuevo.';
export const DAMAGED = 'El paquete del libro está dañado y no se puede leer.';
export const OLD_OR_PROTECTED =
  'El archivo es un libro de Excel 97-2003 (.xls) o un libro protegido con contraseña; guárdalo como .xlsx sin contraseña para poder revisarlo.';
export const unsafeEntryName = (name: string) =>
  `El libro contiene una parte con un nombre de ruta no permitido («${name}»); no se puede revisar. El original no se modificó.`;

// Old binary workbooks and password-protected ones are both compound files, not zip packages.
const COMPOUND_FILE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];

/**
 * Whether an entry name could point outside the package when a copy is unpacked: a ".." step, a
 * root, a drive letter or a backslash. Such an entry is never carried into a copy.
 */
function isUnsafeEntryName(name: string): boolean {
  return name.startsWith('/') || name.includes('\\') || /^[A-Za-z]:/.test(name) || name.split('/').includes('..');
}

export interface ZipDirectoryEntry {
  name: string;
  method: number;
  flags: number;
  crc: number;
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

/** The central directory of a zip archive, zip64 included; a damaged directory is refused. */
export function readZipDirectory(bytes: Uint8Array): ZipDirectoryEntry[] {
  if (COMPOUND_FILE.every((byte, i) => bytes[i] === byte)) throw new Error(OLD_OR_PROTECTED);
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
  const entries: ZipDirectoryEntry[] = [];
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
    if (isUnsafeEntryName(name)) throw new Error(unsafeEntryName(name));
    entries.push({ name, method: u16(bytes, at + 10), flags, crc: u32(bytes, at + 16), compressedSize, size, localHeader });
    at = extraEnd + commentLength;
  }
  return entries;
}

/** An entry's bytes as stored in the archive (compressed when its method is 8). */
export function entryData(bytes: Uint8Array, entry: ZipDirectoryEntry): Uint8Array {
  const header = entry.localHeader;
  if (header + 30 > bytes.length || u32(bytes, header) !== 0x04034b50) throw new Error(DAMAGED);
  const start = header + 30 + u16(bytes, header + 26) + u16(bytes, header + 28);
  const end = start + entry.compressedSize;
  if (end > bytes.length) throw new Error(DAMAGED);
  return bytes.subarray(start, end);
}
