import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { realForms } from './realForms';
import { writeBook } from './realFormsBook';
import { VARIANTS } from './realFormsEvaluation';

// Writes every real-forms fixture, in its three variants, as .xlsx files into a folder, to open
// them by hand or hand them to the practice screen:
//   cd web && npx tsx practice/testing/writeRealForms.ts /tmp/formas-reales

const folder = resolve(process.argv[2] ?? 'formas-reales');
mkdirSync(folder, { recursive: true });
const names = { clean: 'limpio', planted: 'con-errores', erased: 'con-cifras-borradas' } as const;
realForms().forEach((form, i) => {
  for (const variant of VARIANTS) {
    const file = join(folder, `${String(i + 1).padStart(2, '0')} ${form.name} (${names[variant]}).xlsx`);
    writeFileSync(file, writeBook(form[variant]));
  }
});
console.log(`Libros escritos en ${folder}`);
