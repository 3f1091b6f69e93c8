import { hasLibreOffice } from '../../workbook/testing/libreOffice';
import { evaluateRealForms, formatReport, recalculateWithCalculator, recalculateWithLibreOffice } from './realFormsEvaluation';

// The practice review's figures on the real-forms fixtures, one line per fixture, then what each
// stands for and every shortfall:
//   cd web && npx tsx practice/testing/realFormsReport.ts [--breve] [--json] [--calculadora]
// Corrected copies are recalculated by LibreOffice; with --calculadora (or without LibreOffice)
// by the test calculator instead, which is quicker but is not the judge of record. --breve prints
// the table alone; --json prints the scores for other tools.

const useCalculator = process.argv.includes('--calculadora') || !hasLibreOffice;
const started = Date.now();
const { scores } = await evaluateRealForms(useCalculator ? recalculateWithCalculator : recalculateWithLibreOffice);
if (process.argv.includes('--json')) console.log(JSON.stringify(scores, null, 2));
else console.log(formatReport(scores, !process.argv.includes('--breve')));
console.error(`\nRecálculo: ${useCalculator ? 'calculadora de pruebas' : 'LibreOffice'}; ${((Date.now() - started) / 1000).toFixed(1)} s.`);
