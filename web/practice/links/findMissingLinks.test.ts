import { describe, expect, it } from 'vitest';
import type { CellSpec } from '../testing/workbookFixture';
import { findMissingLinks, linkFinding, type LinkProposal } from './index';
import { LINK_TEXTS } from './linkProposal';
import { movementsAndBalances, practice, simpleJournal, table, type Row } from './practiceFixture';

const formulas = (list: LinkProposal[]) => Object.fromEntries(list.map((p) => [`${p.sheet}!${p.address}`, p.formula ?? null]));
const links = (sheets: Record<string, Record<string, CellSpec>>) => findMissingLinks(practice(sheets));

const BANCOS_DEBIT = `SUMIF('Diario'!$A$5:$A$6,"Bancos",'Diario'!$B$5:$B$6)`;
const BANCOS_CREDIT = `SUMIF('Diario'!$A$5:$A$6,"Bancos",'Diario'!$C$5:$C$6)`;

describe('ledger and trial-balance tables linked to the journal', () => {
  it('fills movements with SUMIF over the journal and balances from the movements', () => {
    const found = links({ Diario: simpleJournal(), Mayor: movementsAndBalances(['Bancos']) });
    expect(formulas(found)).toEqual({
      'Mayor!B7': BANCOS_DEBIT,
      'Mayor!C7': BANCOS_CREDIT,
      'Mayor!D7': 'MAX(0,B7-C7)',
      'Mayor!E7': 'MAX(0,C7-B7)',
    });
    expect(found[0]).toMatchObject({
      code: 'STUDENT_MISSING_LINK',
      message: 'Bancos: la columna B no tiene importe ni fórmula.',
      suggestion: 'Indicar la celda o rango fuente de cargos/saldo deudor para Bancos; los saldos de apertura se conservan como datos de entrada.',
      source: 'Diario!B5:B6 / Diario!C5:C6',
    });
    expect(found[1].suggestion).toBe('Indicar la celda o rango fuente de abonos/saldo acreedor para Bancos; los saldos de apertura se conservan como datos de entrada.');
    expect(linkFinding(found[0])).toEqual({
      id: 'STUDENT_MISSING_LINK:Mayor:B7',
      code: 'STUDENT_MISSING_LINK',
      severity: 'warning',
      sheet: 'Mayor',
      cell: 'B7',
      message: found[0].message,
      suggestion: found[0].suggestion,
      repairable: true,
      replacement: found[0].formula,
    });
  });

  const codedJournal = () =>
    table({
      4: ['Código', 'Cuenta', 'Debe', 'Haber'],
      5: ['1102', 'Bancos', 1000],
      6: ['1199', 'Bancos', 500],
      7: ['3101', 'Capital', null, 1500],
    });

  const cases: { name: string; sheets: Record<string, Record<string, CellSpec>>; expected: Record<string, string | null> }[] = [
    {
      name: 'one name under two codes, ledger without codes: asked, never guessed',
      sheets: { Diario: codedJournal(), Mayor: movementsAndBalances(['Bancos']) },
      expected: { 'Mayor!B7': null, 'Mayor!C7': null, 'Mayor!D7': null, 'Mayor!E7': null },
    },
    {
      name: 'the same journal read by code',
      sheets: {
        Diario: codedJournal(),
        Mayor: table({ 6: ['Código', 'Cuenta', 'Debe', 'Haber'], 7: ['1199', 'Bancos'] }),
      },
      expected: {
        'Mayor!C7': `SUMIF('Diario'!$A$5:$A$7,"1199",'Diario'!$C$5:$C$7)`,
        'Mayor!D7': `SUMIF('Diario'!$A$5:$A$7,"1199",'Diario'!$D$5:$D$7)`,
      },
    },
    {
      name: 'a sum by name that would also take a line of another code',
      sheets: {
        Diario: table({
          4: ['Código', 'Cuenta', 'Debe', 'Haber'],
          5: ['1102', 'Bancos', 1000],
          6: [null, 'Bancos', 300],
          7: ['1199', 'Bancos', 500],
          8: ['3101', 'Capital', null, 1800],
        }),
        Mayor: table({ 6: ['Código', 'Cuenta', 'Debe', 'Haber'], 7: ['1102', 'Bancos'] }),
      },
      expected: { 'Mayor!C7': null, 'Mayor!D7': null },
    },
    {
      name: 'trial balance with Deudor / Acreedor and no group label: balance columns from the links',
      sheets: {
        Diario: simpleJournal(),
        'Balanza de comprobación': table({ 6: ['Cuenta', 'Deudor', 'Acreedor'], 7: ['Bancos'] }),
      },
      expected: {
        "Balanza de comprobación!B7": `MAX(0,${BANCOS_DEBIT}-${BANCOS_CREDIT})`,
        "Balanza de comprobación!C7": `MAX(0,${BANCOS_CREDIT}-${BANCOS_DEBIT})`,
      },
    },
    {
      name: 'opening balances typed: the balance starts from them',
      sheets: {
        Diario: simpleJournal(),
        Balaza: table({
          5: [null, 'Saldos iniciales', null, 'Movimientos', null, 'Saldos finales'],
          6: ['Cuenta', 'Debe', 'Haber', 'Debe', 'Haber', 'Deudor', 'Acreedor'],
          7: ['Bancos', 200, 0],
        }),
      },
      expected: {
        'Balaza!D7': BANCOS_DEBIT,
        'Balaza!E7': BANCOS_CREDIT,
        'Balaza!F7': 'MAX(0,(B7-C7)+(D7-E7))',
        'Balaza!G7': 'MAX(0,-(B7-C7)-(D7-E7))',
      },
    },
    {
      name: 'an opening written on one side: the other side is nothing, and the balance follows',
      sheets: {
        Diario: simpleJournal(),
        Balaza: table({
          5: [null, 'Saldo anterior', null, 'Movimientos', null, 'Saldos'],
          6: ['Cuenta', 'Debe', 'Haber', 'Debe', 'Haber', 'Deudor', 'Acreedor'],
          7: ['Bancos', 200],
        }),
      },
      expected: { 'Balaza!D7': BANCOS_DEBIT, 'Balaza!E7': BANCOS_CREDIT, 'Balaza!F7': 'MAX(0,(B7-C7)+(D7-E7))', 'Balaza!G7': 'MAX(0,-(B7-C7)-(D7-E7))' },
    },
    {
      name: 'no opening written in the whole table: the balances are asked for',
      sheets: {
        Diario: simpleJournal(),
        Balaza: table({
          5: [null, 'Saldo anterior', null, 'Movimientos', null, 'Saldos'],
          6: ['Cuenta', 'Debe', 'Haber', 'Debe', 'Haber', 'Deudor', 'Acreedor'],
          7: ['Bancos'],
        }),
      },
      expected: { 'Balaza!D7': BANCOS_DEBIT, 'Balaza!E7': BANCOS_CREDIT, 'Balaza!F7': null, 'Balaza!G7': null },
    },
    {
      name: 'typed movements feed the balance even without a journal line',
      sheets: { Diario: simpleJournal(), Mayor: table({ 5: [null, 'Movimientos', null, 'Saldos'], 6: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], 7: ['Caja', 50, 20] }) },
      expected: { 'Mayor!D7': 'MAX(0,B7-C7)', 'Mayor!E7': 'MAX(0,C7-B7)' },
    },
    {
      name: 'a dash typed as a movement is not read by a balance formula',
      sheets: { Diario: simpleJournal(), Mayor: table({ 5: [null, 'Movimientos', null, 'Saldos'], 6: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], 7: ['Bancos', null, '-'] }) },
      expected: { 'Mayor!B7': BANCOS_DEBIT, 'Mayor!D7': null, 'Mayor!E7': null },
    },
  ];
  it.each(cases)('$name', ({ sheets, expected }) => {
    expect(formulas(links(sheets))).toEqual(expected);
  });

  it('reports an ambiguous table once, at its account header, and proposes nothing in it', () => {
    for (const [name, headers] of [
      ['Balanza de comprobación', ['Cuenta', 'Debe', 'Haber', 'Debe', 'Haber']],
      ['Mayor', ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor']],
    ] as const) {
      const group: Record<number, Row> = name === 'Mayor' ? {} : { 5: [null, 'Movimientos'] };
      const found = links({ Diario: simpleJournal(), [name]: table({ ...group, 6: [...headers], 7: ['Bancos'] }) });
      expect(found).toEqual([{ sheet: name, address: 'A6', code: 'STUDENT_ACCOUNT_LAYOUT', ...LINK_TEXTS.ambiguousBlock }]);
    }
  });

  it('asks for the accounts of a trial balance that has none', () => {
    const found = links({ Diario: simpleJournal(), Balanza: table({ 6: ['Cuenta', 'Debe', 'Haber'], 7: [null, 10], 8: ['Sumas iguales'] }) });
    expect(found).toEqual([{ sheet: 'Balanza', address: 'A7', code: 'STUDENT_ACCOUNT_LAYOUT', ...LINK_TEXTS.trialBalanceWithoutAccounts }]);
  });

  it('keeps global journal totals out of a table that separates adjustments', () => {
    const found = links({
      Diario: simpleJournal(),
      Balanza: table({ 2: ['Balanza de comprobación con ajustes'], 6: ['Cuenta', 'Debe', 'Haber'], 7: ['Bancos'] }),
    });
    expect(found.map((p) => [p.address, p.formula, p.suggestion])).toEqual([
      ['B7', undefined, LINK_TEXTS.blockCell.adjusted],
      ['C7', undefined, LINK_TEXTS.blockCell.adjusted],
    ]);
  });
});

describe('partial amounts', () => {
  const journalWithPartials = (summary: CellSpec) =>
    table({
      4: ['Cuenta', 'Parcial', 'Debe', 'Haber'],
      5: ['Efectivo', null, summary],
      6: ['Bancos', 600],
      7: ['Caja', 400],
      8: ['Capital', null, null, 1000],
    });
  const ledger = table({ 6: ['Cuenta', 'Debe', 'Haber'], 7: ['Bancos'] });

  it('links a partial that its summary line adds once, as the partial cell itself', () => {
    expect(formulas(links({ Diario: journalWithPartials('=SUM(B6:B7)'), Mayor: ledger }))).toEqual({
      'Mayor!B7': `'Diario'!B6`,
      'Mayor!C7': `SUMIF('Diario'!$A$5:$A$8,"Bancos",'Diario'!$D$5:$D$8)`,
    });
  });

  it.each(['=B6*2', '=B6+B6', '=B6+B7', '=SUM(B6:B7)-B7', '=Otra!B6'])('leaves a partial unresolved under %s', (summary) => {
    const found = links({ Diario: journalWithPartials(summary), Mayor: ledger, Otra: { B6: 1 } });
    const bancos = found.filter((p) => p.sheet === 'Mayor');
    if (summary === '=B6+B7') expect(formulas(bancos)['Mayor!B7']).toBe(`'Diario'!B6`);
    else expect(formulas(bancos)).toEqual({ 'Mayor!B7': null, 'Mayor!C7': null });
  });
});

describe('T-accounts', () => {
  const tAccount = (title: string) => ({ A2: title, A6: '=SUM(A3:A5)', B6: '=SUM($B$3:$B$5)' });

  it('links both sides of an empty T-account to the journal', () => {
    const found = links({ Diario: table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Caja', 10], 6: ['Capital', null, 10] }), 'Esquemas de mayor': tAccount('Caja') });
    expect(found).toEqual([
      {
        sheet: 'Esquemas de mayor',
        address: 'A3',
        code: 'STUDENT_MISSING_LINK',
        formula: `SUMIF('Diario'!$A$5:$A$6,"Caja",'Diario'!$B$5:$B$6)`,
        source: 'Diario!B5:B6',
        message: 'Mayor de Caja: falta el vínculo deudor con las pólizas del libro.',
        suggestion: LINK_TEXTS.tAccount.suggestion,
      },
      expect.objectContaining({ address: 'B3', formula: `SUMIF('Diario'!$A$5:$A$6,"Caja",'Diario'!$C$5:$C$6)`, message: 'Mayor de Caja: falta el vínculo acreedor con las pólizas del libro.' }),
    ]);
  });

  it.each([
    ['an account the journal does not have', { Mayor: tAccount('Caja') }, { 'Mayor!A3': null, 'Mayor!B3': null }],
    ['a T-account with a movement typed', { Mayor: { ...tAccount('Caja'), B4: 5 } }, {}],
    ['totals that do not end just above', { Mayor: { A2: 'Caja', A6: '=SUM(A3:A4)', B6: '=SUM(B3:B4)' } }, {}],
    ['a title that is a formula', { Mayor: { ...tAccount('Caja'), A2: '=Diario!A5' } }, {}],
  ])('%s', (_, sheets, expected) => {
    expect(formulas(links({ Diario: simpleJournal(), ...sheets }))).toEqual(expected);
  });
});

describe('statements', () => {
  const balance = (accounts: string[]) =>
    table({ 5: [null, 'Movimientos', null, 'Saldos'], 6: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], ...Object.fromEntries(accounts.map((a, i) => [7 + i, [a, 1000, 0, 1000, 0]])) });
  const statement = table({ 3: [null, 'Deudor', 'Acreedor'], 5: ['Bancos'] });

  it('links a statement line to the one trial-balance balance of its side', () => {
    const found = links({ Diario: simpleJournal(), Balanza: balance(['Bancos']), 'Balance general': statement });
    expect(found).toEqual([
      {
        sheet: 'Balance general',
        address: 'B5',
        code: 'STUDENT_MISSING_LINK',
        formula: `'Balanza'!D7`,
        source: 'Balanza!D7',
        message: 'Falta el saldo de Bancos en el estado financiero.',
        suggestion: LINK_TEXTS.statementCell.suggestion,
      },
      expect.objectContaining({ address: 'C5', formula: `'Balanza'!E7` }),
    ]);
  });

  it('asks when two trial-balance lines carry the account', () => {
    expect(formulas(links({ Diario: simpleJournal(), Balanza: balance(['Bancos', 'BANCOS']), 'Estado de resultados': statement }))).toEqual({
      "Estado de resultados!B5": null,
      "Estado de resultados!C5": null,
    });
  });

  it('reports a statement with no account line and no link to another sheet, when there is a trial balance to link to', () => {
    const found = links({ Diario: simpleJournal(), Balanza: balance(['Caja']), 'Balance general': { A1: 'Balance general', A5: 'Activo', B5: 100 } });
    expect(found.filter((p) => p.sheet === 'Balance general')).toEqual([{ sheet: 'Balance general', address: '', code: 'STUDENT_REPORT_LAYOUT', ...LINK_TEXTS.statementWithoutLinks }]);
    expect(links({ Diario: simpleJournal(), 'Balance general': { A1: 'Balance general', A5: 'Activo', B5: 100 } })).toEqual([]);
    expect(links({ Diario: simpleJournal(), 'Balance general': { A5: 'Activo', B5: '=Diario!B5' } })).toEqual([]);
  });
});

describe('soundness and completeness', () => {
  const brokenJournal = () =>
    table({
      4: ['Cuenta', 'Debe', 'Haber'],
      5: ['Bancos', { f: '1/0', v: '#DIV/0!', t: 'e' }],
      6: ['Capital', null, 1000],
    });

  it('withdraws a link that would read an error, then everything that reads it, to the statement', () => {
    const found = links({
      Diario: brokenJournal(),
      'Balanza de comprobación': movementsAndBalances(['Bancos']),
      'Balance general': table({ 3: [null, 'Deudor'], 5: ['Bancos'] }),
    });
    expect(found.map((p) => [`${p.sheet}!${p.address}`, p.formula ?? null, p.suggestion])).toEqual([
      ["Balanza de comprobación!B7", null, LINK_TEXTS.unsound],
      ["Balanza de comprobación!C7", BANCOS_CREDIT, expect.any(String)],
      ["Balanza de comprobación!D7", null, LINK_TEXTS.incomplete],
      ["Balanza de comprobación!E7", null, LINK_TEXTS.incomplete],
      ['Balance general!B5', null, LINK_TEXTS.incomplete],
    ]);
  });

  it('never links a journal amount that reads another journal amount of the same account', () => {
    const found = links({
      Ingresos: table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Bancos', 1000], 6: ['Ventas', null, 1000] }),
      Egresos: table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Bancos', '=Ingresos!B5'], 6: ['Gastos', null, 1000] }),
      Mayor: table({ 6: ['Cuenta', 'Debe', 'Haber'], 7: ['Bancos'], 8: ['Gastos'] }),
    });
    expect(formulas(found)).toEqual({
      'Mayor!B7': null,
      'Mayor!C7': null,
      'Mayor!B8': `SUMIF('Egresos'!$A$5:$A$6,"Gastos",'Egresos'!$B$5:$B$6)`,
      'Mayor!C8': `SUMIF('Egresos'!$A$5:$A$6,"Gastos",'Egresos'!$C$5:$C$6)`,
    });
  });

  it('adds the journals of several sheets and blocks, quoting sheet names and escaping the criterion', () => {
    const journal = (name: string) => table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: [name, 10], 6: ['Capital', null, 10] });
    const found = links({
      'Póliza de ingresos': journal('Caja "chica" * 1'),
      'Polizas de egresos': journal('caja "CHICA" * 1'),
      Mayor: table({ 6: ['Cuenta', 'Debe', 'Haber'], 7: ['Caja "chica" * 1'] }),
    });
    expect(formulas(found)['Mayor!B7']).toBe(
      `SUM(SUMIF('Póliza de ingresos'!$A$5:$A$6,"Caja ""chica"" ~* 1",'Póliza de ingresos'!$B$5:$B$6),` +
        `SUMIF('Polizas de egresos'!$A$5:$A$6,"caja ""CHICA"" ~* 1",'Polizas de egresos'!$B$5:$B$6))`,
    );
    expect(found[0].source).toBe('Póliza de ingresos!B5:B6 + Polizas de egresos!B5:B6 / Póliza de ingresos!C5:C6 + Polizas de egresos!C5:C6');
  });

  // Lines of the journal sheet that no journal table takes in: the accounts they name are asked for.
  it.each([
    ['below row 100 under a header in other columns', { 120: [null, 'Fecha', 'Cuenta', 'Cargo', 'Abono'], 121: [null, 46030, 'Bancos', 70] }],
    ['beside the table', { 5: ['Bancos', 1000, null, null, null, 'Bancos', 70] }],
    ['above the header', { 2: ['Bancos', 70] }],
  ])('leaves an account unlinked when one of its lines lies %s', (_, rows) => {
    const journal = { ...simpleJournal(), ...table(rows as Record<number, Row>) };
    const found = formulas(links({ Diario: journal, Mayor: movementsAndBalances(['Bancos', 'Capital']) }));
    expect([found['Mayor!B7'], found['Mayor!C7']]).toEqual([null, null]);
    // The other accounts keep their links (over the rows the table runs to).
    expect(found['Mayor!C8']).toMatch(/^SUMIF\('Diario'!\$A\$5:\$A\$\d+,"Capital",'Diario'!\$C\$5:\$C\$\d+\)$/);
  });

  it('leaves an account unlinked when a figure of it is typed as text, not for a dash', () => {
    const journal = (figure: string) => table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Bancos', 1000, '-'], 6: ['Bancos', figure], 7: ['Capital', null, 1500] });
    const ledger = movementsAndBalances(['Bancos']);
    expect(formulas(links({ Diario: journal('$500.00'), Mayor: ledger }))['Mayor!B7']).toBeNull();
    expect(formulas(links({ Diario: journal('500'), Mayor: ledger }))['Mayor!B7']).toBe(`SUMIF('Diario'!$A$5:$A$7,"Bancos",'Diario'!$B$5:$B$7)`);
  });

  it('sums every póliza below a totals line, and never the totals lines themselves', () => {
    const journal = table({
      4: ['Fecha', 'Cuenta', 'Concepto', 'Debe', 'Haber'],
      5: [46024, 'Bancos', 'Aportación', 50000],
      6: [46024, 'Capital social', null, null, 50000],
      7: [null, 'Sumas iguales', null, '=SUM(D5:D6)', '=SUM(E5:E6)'],
      9: [46030, 'Bancos', 'Cobro', 17400],
      10: [46030, 'Clientes', null, null, 17400],
      11: [null, 'Sumas iguales', null, '=SUM(D9:D10)', '=SUM(E9:E10)'],
    });
    expect(formulas(links({ Diario: journal, Mayor: movementsAndBalances(['Bancos']) }))['Mayor!B7']).toBe(`SUMIF('Diario'!$B$5:$B$10,"Bancos",'Diario'!$D$5:$D$10)`);
  });

  it('does not take the totals row of an empty ledger table for a T-account', () => {
    const ledger = { ...movementsAndBalances(['Bancos']), A8: 'Sumas iguales', B8: '=SUM(B7:B7)', C8: '=SUM(C7:C7)', D8: '=SUM(D7:D7)', E8: '=SUM(E7:E7)' };
    const found = links({ Diario: simpleJournal(), Mayor: ledger });
    expect(formulas(found)).toEqual({ 'Mayor!B7': BANCOS_DEBIT, 'Mayor!C7': BANCOS_CREDIT, 'Mayor!D7': 'MAX(0,B7-C7)', 'Mayor!E7': 'MAX(0,C7-B7)' });
    expect(found[0].message).toBe('Bancos: la columna B no tiene importe ni fórmula.');
  });

  it('does not change the workbook it reads', () => {
    const workbook = practice({ Diario: simpleJournal(), Mayor: movementsAndBalances(['Bancos']) });
    const before = workbook.sheets.map((s) => [s.xml, [...s.cells.entries()]]);
    findMissingLinks(workbook);
    expect(workbook.sheets.map((s) => [s.xml, [...s.cells.entries()]])).toEqual(before);
  });
});
