import type { Project, SourceDocument } from '../engine';
import { observation } from './observations';
import { TEXT_LIMIT } from './text';
import type { ReaderOutput } from './types';

type PdfLibrary = typeof import('pdfjs-dist');

export const PAGE_LIMIT = 40;
export const PDF_PASSWORD = 'El PDF está protegido con contraseña y no se puede leer.';
export const PDF_DAMAGED = 'El PDF está dañado o incompleto y no se pudo leer.';

const inNode = typeof window === 'undefined' && typeof process !== 'undefined' && Boolean(process.versions?.node);
// Node has no module workers for pdf.js: there the library runs its worker code in the same
// thread. The specifier is a variable so that the application's build never bundles it.
const NODE_BUILD = 'pdfjs-dist/legacy/build/pdf.mjs';

let library: Promise<PdfLibrary> | undefined;

/** pdf.js and its worker module, from the application's own assets, loaded on first use. */
function loadPdfLibrary(): Promise<PdfLibrary> {
  library ??= (async () => {
    if (inNode) return (await import(/* @vite-ignore */ NODE_BUILD)) as PdfLibrary;
    const [pdfjs, { default: PdfWorker }] = await Promise.all([import('pdfjs-dist'), import('pdfjs-dist/build/pdf.worker.min.mjs?worker')]);
    pdfjs.GlobalWorkerOptions.workerPort = new PdfWorker({ name: 'pdf' });
    return pdfjs;
  })();
  library.catch(() => {
    library = undefined;
  });
  return library;
}

/** The library's own English failures, as one sentence for the user. */
function pdfFailure(error: unknown): string {
  const name = error && typeof error === 'object' ? String((error as { name?: unknown }).name ?? '') : '';
  return name === 'PasswordException' ? PDF_PASSWORD : PDF_DAMAGED;
}

type PdfPage = Awaited<ReturnType<Awaited<ReturnType<PdfLibrary['getDocument']>['promise']>['getPage']>>;

/**
 * The strings of a page's text items joined by blanks. Read from the text stream with a reader:
 * the library's own getTextContent iterates the stream with `for await`, which WebKit's streams
 * do not support, so in the desktop window it failed on every PDF.
 */
async function pageText(page: PdfPage): Promise<string> {
  const reader = page.streamTextContent().getReader();
  const strings: string[] = [];
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      for (const item of value.items) strings.push('str' in item ? item.str : '');
    }
  } finally {
    reader.releaseLock();
  }
  return strings.join(' ');
}

export interface PdfText {
  pages: number;
  read: number;
  text: string;
}

/** The text of the first 40 pages: items joined by blanks, pages by line breaks. */
export async function extractPdfText(bytes: Uint8Array): Promise<PdfText> {
  const pdfjs = await loadPdfLibrary();
  // The library takes the buffer over; the caller keeps its own bytes.
  const task = pdfjs.getDocument({ data: bytes.slice(), useSystemFonts: true, isEvalSupported: false, verbosity: 0 });
  try {
    const pdf = await task.promise;
    const read = Math.min(pdf.numPages, PAGE_LIMIT);
    const pages: string[] = [];
    for (let number = 1; number <= read; number++) {
      const page = await pdf.getPage(number);
      pages.push(await pageText(page));
      page.cleanup();
    }
    return { pages: pdf.numPages, read, text: pages.join('\n').slice(0, TEXT_LIMIT) };
  } finally {
    await task.destroy();
  }
}

/** A PDF: its text kept for the user to confirm by hand; failures stay as an observation. */
export async function readPdfDocument(bytes: Uint8Array, _project: Project, document: SourceDocument): Promise<ReaderOutput> {
  let extracted: PdfText;
  try {
    extracted = await extractPdfText(bytes);
  } catch (error) {
    return { issues: [observation('PDF_READ', document.id, pdfFailure(error))] };
  }
  document.text = extracted.text;
  const limited = extracted.pages > PAGE_LIMIT ? 'yes' : '';
  const blank = extracted.text.trim() === '' ? 'yes' : '';
  return { issues: [observation('PDF_CONFIRM', document.id, String(extracted.read), limited, blank)] };
}
