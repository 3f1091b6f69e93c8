import { createProject } from '../engine';
import { toBase64 } from '../shared/base64';
import { decodeText } from './decodeText';
import { extensionOf, importDocument } from './importDocument';
import type { ImportFile } from './types';

/** A file a student attaches to a practice as context for its review. */
export interface ContextAttachment {
  name: string;
  text: string;
  /** The file's bytes in Base64. */
  data: string;
  /** A sentence about how the file was read; absent for plain text and workbooks. */
  readingNotice?: string;
}

/** Called before each file is read with the text to show, such as "Leyendo contexto 1 de 3: a.pdf". */
export type ContextProgress = (message: string) => void;

export const CONTEXT_KIND_REFUSED = 'Adjunta Excel .xlsx, fotos, XML de CFDI, PDF o texto.';
export const CONTEXT_TOO_LARGE = 'Cada archivo de contexto puede ocupar hasta 20 MB.';
export const CONTEXT_LIMIT = 20_971_520;
const CONTEXT_EXTENSIONS = new Set(['xlsx', 'pdf', 'png', 'jpg', 'jpeg', 'webp', 'bmp', 'tif', 'tiff', 'txt', 'xml', 'csv']);
const PLAIN_TEXT = new Set(['txt', 'csv', 'xml']);
const READ_AUTOMATICALLY = 'Texto leído automáticamente; confirma fechas, importes y cuentas.';
const PDF_WITHOUT_TEXT = 'Este PDF no tiene texto legible. Adjunta la página como imagen o escribe los datos necesarios.';
const IMAGE_WITHOUT_TEXT = 'No se reconoció texto en la imagen. Usa una foto más clara o escribe la información necesaria.';
const NOT_READ = 'No se pudo leer el texto. ';
const IMPORT_FAILED =
  'No se pudo leer el texto de este archivo. Se conserva como referencia; puedes adjuntar una imagen más clara o escribir los datos. ';

function hasContextExtension(name: string): boolean {
  return name.includes('.') && CONTEXT_EXTENSIONS.has(extensionOf(name));
}

async function contextOf(file: ImportFile, bytes: Uint8Array, extension: string): Promise<Pick<ContextAttachment, 'text' | 'readingNotice'>> {
  if (PLAIN_TEXT.has(extension)) return { text: decodeText(bytes) };
  if (extension === 'xlsx') return { text: '' };
  try {
    // A new, empty project: nothing the student attaches can be refused as a duplicate.
    const result = await importDocument(file, createProject('student'));
    const text = result.documents[0]?.text ?? '';
    const failed = result.issues.find((issue) => issue.code === 'OCR_PENDING' || issue.code === 'PDF_READ');
    if (failed) return { text, readingNotice: `${NOT_READ}${failed.suggestion}` };
    if (text.trim() !== '') {
      const pdfDetail = result.issues.find((issue) => issue.code === 'PDF_CONFIRM')?.detail;
      return { text, readingNotice: pdfDetail ? `${pdfDetail} ${READ_AUTOMATICALLY}` : READ_AUTOMATICALLY };
    }
    return { text, readingNotice: extension === 'pdf' ? PDF_WITHOUT_TEXT : IMAGE_WITHOUT_TEXT };
  } catch (error) {
    return { text: '', readingNotice: `${IMPORT_FAILED}${error instanceof Error ? error.message : String(error)}` };
  }
}

/**
 * Reads the context files a student attaches to a practice. The whole batch is refused, before
 * any file is read, when one file is of another kind or larger than 20 MB; a file whose text
 * cannot be read is still attached, with a notice that says so.
 */
export async function readContextFiles(files: readonly ImportFile[], onProgress?: ContextProgress): Promise<ContextAttachment[]> {
  for (const file of files) if (!hasContextExtension(file.name)) throw new Error(CONTEXT_KIND_REFUSED);
  for (const file of files) if (file.size > CONTEXT_LIMIT) throw new Error(CONTEXT_TOO_LARGE);

  const attachments: ContextAttachment[] = [];
  for (const [index, file] of files.entries()) {
    onProgress?.(`Leyendo contexto ${index + 1} de ${files.length}: ${file.name}`);
    const bytes = new Uint8Array(await file.arrayBuffer());
    const { text, readingNotice } = await contextOf(file, bytes, extensionOf(file.name));
    const attachment: ContextAttachment = { name: file.name, text, data: toBase64(bytes) };
    if (readingNotice !== undefined) attachment.readingNotice = readingNotice;
    attachments.push(attachment);
  }
  return attachments;
}

