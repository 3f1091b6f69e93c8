import type { Project, SourceDocument } from '../engine';
import { observation } from './observations';
import type { ReaderOutput } from './types';

type Tesseract = typeof import('tesseract.js');

export const OCR_ASSETS_MISSING = 'No se pudieron cargar los recursos de reconocimiento de texto incluidos con la app.';
export const OCR_UNREADABLE = 'No se pudo reconocer texto: el archivo no es una imagen legible.';

/** Folder beside the page that holds the worker, the three engine cores and the Spanish data. */
export const OCR_FOLDER = 'ocr';
const LSTM_ONLY = 1;

const inNode = typeof window === 'undefined' && typeof process !== 'undefined' && Boolean(process.versions?.node);
// Under Node the library starts a worker thread and loads the LSTM core from its own package;
// the specifier is a variable so that the application's build never bundles that path.
const NODE_LIBRARY = 'tesseract.js';

let library: Promise<Tesseract> | undefined;

function loadTesseract(): Promise<Tesseract> {
  library ??= (async () => {
    if (inNode) {
      const module = (await import(/* @vite-ignore */ NODE_LIBRARY)) as { default?: Tesseract } & Tesseract;
      return module.default ?? module;
    }
    const module = (await import('tesseract.js/dist/tesseract.esm.min.js')) as { default: Tesseract };
    return module.default;
  })();
  library.catch(() => {
    library = undefined;
  });
  return library;
}

/** Where the OCR files are: the application's `ocr/` folder beside the page. */
function assetOptions(): Record<string, unknown> {
  if (inNode) return { langPath: nodeSpanishData(), cacheMethod: 'none', gzip: true };
  const folder = new URL(`${OCR_FOLDER}/`, document.baseURI).href;
  return {
    workerPath: `${folder}worker.min.js`,
    // A folder, not a file: the library picks the relaxed SIMD, SIMD or plain LSTM core.
    corePath: folder.replace(/\/$/, ''),
    langPath: folder.replace(/\/$/, ''),
    workerBlobURL: false,
    cacheMethod: 'none',
    gzip: true,
    legacyCore: false,
    legacyLang: false,
  };
}

// Under Node, the same LSTM-only Spanish data that the application serves, from its package.
const NODE_SPANISH_DATA = '../node_modules/@tesseract.js-data/spa/4.0.0_best_int';
function nodeSpanishData(): string {
  return decodeURIComponent(new URL(NODE_SPANISH_DATA, import.meta.url).pathname);
}

/** Recognises the Spanish text of one image in its own OCR worker, terminated afterwards. */
export async function recognizeImage(bytes: Uint8Array, mime: string): Promise<string> {
  let tesseract: Tesseract;
  let worker: Awaited<ReturnType<Tesseract['createWorker']>>;
  try {
    tesseract = await loadTesseract();
    worker = await tesseract.createWorker('spa', LSTM_ONLY, {
      ...assetOptions(),
      logger: () => {},
      // Without a handler the library rethrows worker failures outside the returned promise.
      errorHandler: () => {},
    });
  } catch {
    throw new Error(OCR_ASSETS_MISSING);
  }
  try {
    const image = inNode ? Buffer.from(bytes) : new Blob([bytes as Uint8Array<ArrayBuffer>], { type: mime || 'application/octet-stream' });
    const { data } = await worker.recognize(image);
    return data.text ?? '';
  } catch {
    throw new Error(OCR_UNREADABLE);
  } finally {
    await worker.terminate().catch(() => {});
  }
}

/** An image: its recognised text kept for the user to confirm; failures keep the image as evidence. */
export async function readImageDocument(bytes: Uint8Array, mime: string, _project: Project, document: SourceDocument): Promise<ReaderOutput> {
  let text: string;
  try {
    text = await recognizeImage(bytes, mime);
  } catch (error) {
    return { issues: [observation('OCR_PENDING', document.id, error instanceof Error ? error.message : OCR_UNREADABLE)] };
  }
  document.text = text;
  return { issues: [observation('OCR_CONFIRM', document.id, text)] };
}
