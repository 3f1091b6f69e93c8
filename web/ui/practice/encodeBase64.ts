// Workbooks of several megabytes are kept in the practice record as Base64 text. Encoding them
// with the page's own string functions holds its thread for a noticeable time; the browser's
// file reader encodes off that thread. Where there is no file reader, the shared encoder.

import { toBase64 } from '../files/base64';

export function encodeBase64(bytes: Uint8Array): Promise<string> {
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
