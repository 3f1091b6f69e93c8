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
