import { hasLibreOffice } from '../../workbook/testing/libreOffice';
import { evaluateRealForms, formatReport, recalculateWithCalculator, recalculateWithLibreOffice } from './realFormsEvaluation';

// The practice review's figures on the real-forms fixtures, one line per fixture:
//   cd web && npx tsx practice/testing/realFormsReport.ts
// Corrected copies are recalculated by LibreOffice; with --calculadora (or without LibreOffice)
// by the test calculator instead, which is quicker but is not the judge of record.

const useCalculator = process.argv.includes('--calculadora') || !hasLibreOffice;
const started = Date.now();
const { scores } = await evaluateRealForms(useCalculator ? recalculateWithCalculator : recalculateWithLibreOffice);
console.log(formatReport(scores, !process.argv.includes('--breve')));
console.log(`\nRecálculo: ${useCalculator ? 'calculadora de pruebas' : 'LibreOffice'}; ${((Date.now() - started) / 1000).toFixed(1)} s.`);
