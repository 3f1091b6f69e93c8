import { diario, mayor, practice } from '../../../practice/repair/testing/practiceFixtures';

// The practice a student brings to the screen, and the teacher's model beside it: used by the
// browser tests and, written to files, by the desktop-window test.

export const STATEMENT = { A1: 'Práctica 3: apertura de una papelería', A2: 'Registra el asiento y pásalo al mayor.' };
export const NOTE = 'el asiento en Diario!C1 no funciona';

/** The student's practice: B8 lost its source (#REF!), C1 is empty and the ledger has no amounts. */
export const studentPractice = () =>
  practice({
    Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]], { A1: 'Total cargos', A8: 'Suma', B8: { f: 'SUM(#REF!)', v: '#REF!', t: 'e' } as never }),
    Mayor: mayor(['Bancos']),
    Enunciado: STATEMENT,
  });

/** The teacher's solution: same sheets and labels, its own amounts, C1 summing the charges. */
export const modelWorkbook = () =>
  practice({
    Diario: diario([['Bancos', 500], ['Capital', undefined, 500]], { A1: 'Total cargos', C1: '=SUM(B5:B6)', A8: 'Suma', B8: '=SUM(B5:B6)' }),
    Mayor: mayor(['Bancos']),
    Enunciado: STATEMENT,
  });

/**
 * A trial balance a student typed beside the journal: Bancos left empty (the review links it),
 * Capital's credit typed as 900 and Caja's debit as 250 where the journal says 1,000 and 200.
 * Each balance is a formula over its row, and "Sumas iguales" adds the columns.
 */
export const BALANZA = 'Balanza de comprobación';
export const balanzaPractice = () =>
  practice({
    Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000], ['Caja', 200], ['Ventas', undefined, 200]]),
    [BALANZA]: mayor(['Bancos', 'Capital', 'Caja', 'Ventas'], {
      B8: 0,
      C8: 900,
      D8: { f: 'MAX(0,B8-C8)', v: '0' },
      E8: { f: 'MAX(0,C8-B8)', v: '900' },
      B9: 250,
      C9: 0,
      D9: { f: 'MAX(0,B9-C9)', v: '250' },
      E9: { f: 'MAX(0,C9-B9)', v: '0' },
      B10: 0,
      C10: 200,
      D10: { f: 'MAX(0,B10-C10)', v: '0' },
      E10: { f: 'MAX(0,C10-B10)', v: '200' },
      A11: 'Sumas iguales',
      B11: { f: 'SUM(B7:B10)', v: '250' },
      C11: { f: 'SUM(C7:C10)', v: '1100' },
      D11: { f: 'SUM(D7:D10)', v: '250' },
      E11: { f: 'SUM(E7:E10)', v: '1100' },
    }),
  });
