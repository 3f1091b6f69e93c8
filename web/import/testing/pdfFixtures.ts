// PDF fixtures made for the tests from text we choose: LibreOffice prints a small sheet of lines
// to PDF (the way a user's office suite would), and poppler's pdftotext reads it back for
// comparison. Each LibreOffice run gets its own profile, as it locks the one it uses.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const ENCRYPTED = 'pdf:calc_pdf_Export:{"EncryptFile":{"type":"boolean","value":"true"},"DocumentOpenPassword":{"type":"string","value":"secreto"}}';

/** Converts each list of lines to a PDF with LibreOffice; the names become the files' names. */
export function pdfsFromLines(documents: Record<string, string[]>, options: { password?: boolean } = {}): Record<string, Uint8Array> {
  const work = mkdtempSync(join(tmpdir(), 'ledgora-pdf-'));
  try {
    const inputs = Object.entries(documents).map(([name, lines]) => {
      const path = join(work, `${name}.csv`);
      // Calc reads each line as one cell: no commas, and quotes keep any other separator literal.
      writeFileSync(path, lines.map((line) => `"${line.replace(/"/g, '""')}"`).join('\n'));
      return path;
    });
    execFileSync(
      'soffice',
      [`-env:UserInstallation=file://${join(work, 'profile')}`, '--headless', '--infilter=Text - txt - csv (StarCalc):44,34,76', '--convert-to', options.password ? ENCRYPTED : 'pdf', '--outdir', join(work, 'out'), ...inputs],
      { stdio: 'ignore', timeout: 120_000 },
    );
    return Object.fromEntries(Object.keys(documents).map((name) => [name, new Uint8Array(readFileSync(join(work, 'out', `${name}.pdf`)))]));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

/** What poppler's pdftotext reads from the bytes, and its page count. */
export function popplerText(bytes: Uint8Array): { text: string; pages: number } {
  const text = execFileSync('pdftotext', ['-enc', 'UTF-8', '-', '-'], { input: bytes }).toString('utf8');
  const info = execFileSync('pdfinfo', ['-'], { input: bytes }).toString('utf8');
  return { text, pages: Number(/^Pages:\s+(\d+)/m.exec(info)?.[1] ?? 0) };
}

/** The words of a text, for comparing extractions that lay lines and blanks out differently. */
export function words(text: string): string[] {
  return text.split(/\s+/).filter((word) => word !== '');
}

/**
 * The words in sorted order: pdf.js gives text in the order the page draws it, pdftotext in
 * reading order, so a page footer drawn first comes first in one and last in the other.
 */
export function sortedWords(text: string): string[] {
  return words(text).sort();
}

/** A one-page PDF that only draws a filled square: what a scanner without text recognition gives. */
export function pdfWithoutText(): Uint8Array {
  const content = '0.2 g 72 72 200 200 re f';
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
  ];
  let pdf = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((body, index) => {
    offsets.push(pdf.length);
    pdf += `${index + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = pdf.length;
  pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) pdf += `${String(offset).padStart(10, '0')} 00000 n \n`;
  pdf += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return new TextEncoder().encode(pdf);
}
