// Photo-like images made for the OCR tests: a page of text we choose, printed to PDF by
// LibreOffice, rasterised by poppler's pdftoppm, then turned slightly and sprinkled with noise
// the way a phone photo of a receipt comes out, and written as a grayscale PNG.
import { execFileSync } from 'node:child_process';
import { zlibSync } from 'fflate';
import { pdfsFromLines } from './pdfFixtures';

export interface GrayImage {
  width: number;
  height: number;
  pixels: Uint8Array;
}

/** Rasterises the first page of a PDF at `dpi` in gray levels (PGM from pdftoppm). */
export function rasterise(pdf: Uint8Array, dpi: number): GrayImage {
  const pgm = new Uint8Array(execFileSync('pdftoppm', ['-r', String(dpi), '-gray', '-f', '1', '-l', '1', '-'], { input: pdf, maxBuffer: 1 << 28 }));
  // "P5 <width> <height> <max>" then one byte per pixel.
  let at = 0;
  const fields: number[] = [];
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(pgm[at]))) at++;
    let token = '';
    while (!/\s/.test(String.fromCharCode(pgm[at]))) token += String.fromCharCode(pgm[at++]);
    fields.push(token === 'P5' ? 5 : Number(token));
  }
  const [, width, height] = fields;
  return { width, height, pixels: pgm.subarray(at + 1, at + 1 + width * height) };
}

/** Turns the image by `degrees` about its centre (bilinear), with white outside. */
export function rotate(image: GrayImage, degrees: number): GrayImage {
  const { width, height, pixels } = image;
  const out = new Uint8Array(width * height);
  const angle = (degrees * Math.PI) / 180;
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  const cx = width / 2;
  const cy = height / 2;
  const at = (x: number, y: number) => (x < 0 || y < 0 || x >= width || y >= height ? 255 : pixels[y * width + x]);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const sx = cos * (x - cx) + sin * (y - cy) + cx;
      const sy = -sin * (x - cx) + cos * (y - cy) + cy;
      const x0 = Math.floor(sx);
      const y0 = Math.floor(sy);
      const fx = sx - x0;
      const fy = sy - y0;
      const top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
      const bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
      out[y * width + x] = Math.round(top * (1 - fy) + bottom * fy);
    }
  }
  return { width, height, pixels: out };
}

/** Adds grain of up to ±`amount` gray levels, from a fixed seed so that every run is the same. */
export function addNoise(image: GrayImage, amount: number, seed = 7): GrayImage {
  let state = seed >>> 0;
  const random = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
  const pixels = image.pixels.map((value) => Math.max(0, Math.min(255, Math.round(value + (random() * 2 - 1) * amount))));
  return { ...image, pixels };
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes: Uint8Array): number {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Uint8Array): Uint8Array {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  out.set(new TextEncoder().encode(type), 4);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

/** A grayscale 8-bit PNG of the image. */
export function encodePng(image: GrayImage): Uint8Array {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, image.width);
  view.setUint32(4, image.height);
  header.set([8, 0, 0, 0, 0], 8);
  const raw = new Uint8Array((image.width + 1) * image.height);
  for (let y = 0; y < image.height; y++) raw.set(image.pixels.subarray(y * image.width, (y + 1) * image.width), y * (image.width + 1) + 1);
  const parts = [new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header), chunk('IDAT', zlibSync(raw, { level: 6 })), chunk('IEND', new Uint8Array())];
  const png = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let offset = 0;
  for (const part of parts) {
    png.set(part, offset);
    offset += part.length;
  }
  return png;
}

/** A photo-like PNG of the lines: printed, rasterised at `dpi`, turned 1.5° and grainy. */
export function photoOfLines(lines: string[], dpi = 150): Uint8Array {
  const { photo } = pdfsFromLines({ photo: lines });
  return encodePng(addNoise(rotate(rasterise(photo, dpi), 1.5), 20));
}

/** Share of the expected words found in the recognised text (each found word used once). */
export function wordAccuracy(expected: string[], recognised: string): number {
  const pool = new Map<string, number>();
  for (const word of recognised.split(/\s+/).filter(Boolean)) pool.set(word, (pool.get(word) ?? 0) + 1);
  let found = 0;
  for (const word of expected) {
    const left = pool.get(word) ?? 0;
    if (left > 0) {
      found += 1;
      pool.set(word, left - 1);
    }
  }
  return found / expected.length;
}
