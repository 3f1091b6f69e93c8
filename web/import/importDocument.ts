import { newId, type Project, type SourceDocument } from '../engine';
import { readCfdi } from './cfdi';
import { observation } from './observations';
import { readCsvDocument } from './csv';
import { decodeText, decodeUtf8 } from './decodeText';
import { readTextDocument } from './text';
import { readWorkbookDocument } from './workbook';
import type { ImportFile, ImportResult, ReaderOutput } from './types';

export const IMPORT_LIMIT = 80_000_000;
export const TOO_LARGE = 'El archivo supera el límite de 80 MB.';
export const UNREADABLE_FILE = 'No se pudo leer el archivo seleccionado.';

const IMAGE_EXTENSIONS = new Set(['png', 'jpg', 'jpeg', 'webp', 'bmp']);

/** The text after the last dot, in lower case; a name without a dot counts whole. */
export function extensionOf(name: string): string {
  return name.slice(name.lastIndexOf('.') + 1).toLowerCase();
}

export async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes as Uint8Array<ArrayBuffer>));
  let hex = '';
  for (const byte of digest) hex += byte.toString(16).padStart(2, '0');
  return hex;
}

/** The kind of reader a file goes to, from its name and MIME type. */
export type FileKind = 'workbook' | 'cfdi' | 'csv' | 'pdf' | 'image' | 'text' | 'unsupported';

export function fileKind(name: string, mime: string): FileKind {
  const extension = extensionOf(name);
  if (extension === 'xlsx' || extension === 'xlsm') return 'workbook';
  if (extension === 'xml') return 'cfdi';
  if (extension === 'csv' || extension === 'tsv') return 'csv';
  if (extension === 'pdf') return 'pdf';
  if (IMAGE_EXTENSIONS.has(extension) || mime.startsWith('image/')) return 'image';
  if (extension === 'txt' || extension === 'json' || extension === 'md') return 'text';
  return 'unsupported';
}

async function readBytes(file: ImportFile): Promise<Uint8Array> {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch {
    throw new Error(UNREADABLE_FILE);
  }
}

/**
 * Imports one file into `project` (read, never changed): a new document and what its reader
 * proposes, every proposal unconfirmed. Throws one Spanish sentence when the file cannot be
 * taken at all; everything else about its content becomes an observation.
 */
export async function importDocument(file: ImportFile, project: Project): Promise<ImportResult> {
  if (file.size > IMPORT_LIMIT) throw new Error(TOO_LARGE);
  const bytes = await readBytes(file);
  if (bytes.length > IMPORT_LIMIT) throw new Error(TOO_LARGE);

  const document: SourceDocument = {
    id: newId(),
    name: file.name,
    mime: file.type || 'application/octet-stream',
    hash: await sha256Hex(bytes),
    importedAt: new Date().toISOString(),
    status: 'pending',
  };
  const result: ImportResult = { documents: [document], operations: [], entries: [], bankTransactions: [], issues: [] };

  if (project.documents.some((other) => other.hash === document.hash)) {
    document.status = 'duplicate';
    result.issues.push(observation('DUPLICATE_FILE', document.id));
    return result;
  }

  let output: ReaderOutput;
  switch (fileKind(file.name, file.type)) {
    case 'workbook':
      output = readWorkbookDocument(bytes, file.name, project, document);
      break;
    case 'cfdi':
      output = readCfdi(decodeUtf8(bytes), project, document);
      break;
    case 'csv':
      output = readCsvDocument(decodeText(bytes), project, document);
      break;
    case 'pdf':
      // pdf.js and tesseract.js are large: they load with the first file that needs them.
      output = await (await import('./pdf')).readPdfDocument(bytes, project, document);
      break;
    case 'image':
      output = await (await import('./ocr')).readImageDocument(bytes, document.mime, project, document);
      break;
    case 'text':
      output = readTextDocument(decodeText(bytes), project, document);
      break;
    default:
      output = { issues: [observation('UNSUPPORTED_FILE', document.id, extensionOf(file.name))] };
  }
  result.operations = output.operations ?? [];
  result.entries = output.entries ?? [];
  result.bankTransactions = output.bankTransactions ?? [];
  result.issues = output.issues;
  if (output.audit) result.audit = output.audit;
  return result;
}
