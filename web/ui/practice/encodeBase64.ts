// Workbooks of several megabytes are kept in the practice record as Base64 text. Encoding and
// decoding them with the page's own string functions holds its thread for a noticeable time:
// the platform's own Base64 of byte arrays is used where it exists, otherwise the browser's file
// reader encodes off the page's thread; without either, the shared converters.

import { fromBase64, toBase64 } from '../../shared/base64';

interface NativeBase64 {
  toBase64?: (this: Uint8Array) => string;
}
const nativeFrom = (Uint8Array as unknown as { fromBase64?: (text: string) => Uint8Array }).fromBase64;
const nativeTo = (Uint8Array.prototype as NativeBase64).toBase64;

export function encodeBase64(bytes: Uint8Array): Promise<string> {
  if (nativeTo) return Promise.resolve(nativeTo.call(bytes));
  if (typeof FileReader === 'undefined' || typeof Blob === 'undefined') return Promise.resolve(toBase64(bytes));
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result);
      resolve(url.slice(url.indexOf(',') + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error('No se pudo preparar la copia para guardarla.'));
    reader.readAsDataURL(new Blob([bytes as BlobPart]));
  });
}

export function decodeBase64(text: string): Uint8Array {
  return nativeFrom ? nativeFrom(text) : fromBase64(text);
}
