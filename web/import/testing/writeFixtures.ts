// Writes the PDF and photo fixtures of the desktop-window import test into the folder given as
// the only argument, with what each must give back:
//   factura.pdf, ticket.png, expected.json { pdfWords, photoWords }
// Usage: npx tsx import/testing/writeFixtures.ts <folder>
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { photoOfLines } from './imageFixtures';
import { pdfsFromLines, popplerText, sortedWords } from './pdfFixtures';

export const FACTURA = ['Factura C-3310 de Refaccionaria Oriente', 'Balatas delanteras; 2 juegos; subtotal $1,780.00', 'Fecha de emisión: 13 de enero de 2026'];
export const TICKET = ['Ticket 8812 Tlapalería Los Pinos', 'Pintura vinílica blanca; 3 cubetas; total $2,415.00', 'Pagado en efectivo el 27 de enero de 2026'];

const folder = process.argv[2];
if (!folder) {
  console.error('uso: npx tsx import/testing/writeFixtures.ts <carpeta>');
  process.exit(2);
}
mkdirSync(folder, { recursive: true });
const { factura } = pdfsFromLines({ factura: FACTURA });
writeFileSync(join(folder, 'factura.pdf'), factura);
writeFileSync(join(folder, 'ticket.png'), photoOfLines(TICKET));
writeFileSync(
  join(folder, 'expected.json'),
  JSON.stringify({ pdfWords: sortedWords(popplerText(factura).text), photoWords: TICKET.join(' ').split(/\s+/) }),
);
