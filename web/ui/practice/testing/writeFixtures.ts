// Writes the practice and the model workbook of the desktop-window practice test into the folder
// given as the only argument: practica.xlsx, modelo.xlsx, balanza.xlsx.
// Usage: npx tsx ui/practice/testing/writeFixtures.ts <folder>
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { balanzaPractice, modelWorkbook, studentPractice } from './screenFixtures';

const folder = process.argv[2];
if (!folder) {
  console.error('uso: npx tsx ui/practice/testing/writeFixtures.ts <carpeta>');
  process.exit(2);
}
mkdirSync(folder, { recursive: true });
writeFileSync(join(folder, 'practica.xlsx'), studentPractice());
writeFileSync(join(folder, 'modelo.xlsx'), modelWorkbook());
writeFileSync(join(folder, 'balanza.xlsx'), balanzaPractice());
