import fc from 'fast-check';
import { strFromU8, unzipSync } from 'fflate';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { Decimal } from '../shared/decimal';
import { createDemoProject } from '../engine/demo';
import { apertura, asiento, calcular, congelar, documento, gasto, proyecto, proyectoLeyIva, venta } from '../engine/testing/fixtures';
import { randomProjects } from '../engine/testing/arbitraries';
import { isPeriod } from '../engine/values';
import type { Account, EngineResult, Mode, Project } from '../engine/types';
import {
  accountsWithoutGroupingCode,
  balanzaRows,
  GROUPING_CODES,
  groupingCode,
  MODIFIED_ON_REQUIRED,
  NO_ENTRIES,
  ONLY_OPENING,
  PERIOD_REQUIRED,
  ORDER_NUMBER_REQUIRED,
  PROCEDURE_NUMBER_REQUIRED,
  RFC_REQUIRED,
  satFile,
  searchGroupingCodes,
  suggestedGroupingCode,
  withGroupingCode,
  type SatFileRequest,
} from '.';
import { GROUPING_CODE_ROWS } from './groupingCodes.data';
import { schemaErrors, sharedDir } from './testing/schemas';
import { attribute, schemaText } from './xmlText';

const CATALOGO: SatFileRequest = { kind: 'catalogo' };
const BALANZA: SatFileRequest = { kind: 'balanza', submission: 'N' };
const COMPLEMENTARIA: SatFileRequest = { kind: 'balanza', submission: 'C', modifiedOn: '2026-02-10' };
const POLIZAS: SatFileRequest = { kind: 'polizas', requestType: 'AF', orderNumber: 'ABC6987654/99' };
const POLIZAS_DE: SatFileRequest = { kind: 'polizas', requestType: 'DE', procedureNumber: 'AB123456789012' };

/** The chart with every suggestion confirmed, as the user would in the settings. */
function confirmed(project: Project): Project {
  let accounts = project.accounts;
  for (const { account, suggestion } of accountsWithoutGroupingCode(accounts)) {
    if (suggestion) accounts = withGroupingCode(accounts, account.code, suggestion.code);
  }
  return { ...project, accounts };
}

function demo(mode: Mode): Project {
  const project = confirmed(createDemoProject(mode));
  // The practice demo has no RFC; SAT files need one.
  return mode === 'student' ? { ...project, rfc: 'XAXX010101000' } : project;
}

const sum = (values: Decimal[]) => values.reduce((total, value) => total.plus(value), new Decimal(0));
const attributes = (xml: string, element: string) =>
  [...xml.matchAll(new RegExp(`<${element} ([^>]*?)/?>`, 'g'))].map((match) =>
    Object.fromEntries([...match[1].matchAll(/(\w+)="([^"]*)"/g)].map((pair) => [pair[1], pair[2]])),
  );

/**
 * The figures every balanza and pólizas must keep: SaldoFin = SaldoIni + Debe − Haber on the
 * account's side, the chart's accounts equal to the engine's trial balance, every main
 * account the sum of its subaccounts, every póliza balanced.
 */
function expectSound(result: EngineResult, catalogo: string, balanza: string, polizas?: string) {
  const accounts = attributes(catalogo, 'catalogocuentas:Ctas');
  const rows = attributes(balanza, 'BCE:Ctas');
  expect(rows.map((row) => row.NumCta)).toEqual(accounts.map((account) => account.NumCta));
  const byNumber = new Map(rows.map((row) => [row.NumCta, row]));
  const mains = new Set<string>();
  accounts.forEach((account, i) => {
    const row = rows[i];
    const side = account.Natur === 'A' ? -1 : 1;
    expect(new Decimal(row.SaldoIni).plus(new Decimal(row.Debe).minus(row.Haber).times(side)).eq(row.SaldoFin)).toBe(true);
    const children = accounts.filter((child) => child.SubCtaDe === account.NumCta).map((child) => byNumber.get(child.NumCta)!);
    if (children.length > 0) {
      const own = result.trialBalance.find((tb) => tb.account.code === account.NumCta);
      expect(new Decimal(row.Debe).eq(sum([new Decimal(own?.debit ?? 0), ...children.map((child) => new Decimal(child.Debe))]))).toBe(true);
      expect(new Decimal(row.Haber).eq(sum([new Decimal(own?.credit ?? 0), ...children.map((child) => new Decimal(child.Haber))]))).toBe(true);
      mains.add(account.NumCta);
    }
  });
  for (const tb of result.trialBalance.filter((tb) => !mains.has(tb.account.code))) {
    const row = byNumber.get(tb.account.code)!;
    const side = tb.account.nature === 'credit' ? -1 : 1;
    expect([row.Debe, row.Haber]).toEqual([tb.debit, tb.credit]);
    expect(new Decimal(row.SaldoFin).eq(new Decimal(tb.balanceDebit).minus(tb.balanceCredit).times(side))).toBe(true);
  }
  // The main accounts alone carry the whole balanza: their totals are the trial balance's.
  const mainRows = rows.filter((_, i) => accounts[i].Nivel === '1');
  expect(sum(mainRows.map((row) => new Decimal(row.Debe))).eq(sum(result.trialBalance.map((tb) => new Decimal(tb.debit))))).toBe(true);
  expect(sum(mainRows.map((row) => new Decimal(row.Haber))).eq(sum(result.trialBalance.map((tb) => new Decimal(tb.credit))))).toBe(true);
  if (polizas) {
    const polizaTexts = polizas.split('<PLZ:Poliza ').slice(1);
    expect(polizaTexts).toHaveLength(result.entries.filter((entry) => entry.kind !== 'opening').length);
    for (const text of polizaTexts) {
      const lines = attributes(text, 'PLZ:Transaccion');
      expect(sum(lines.map((line) => new Decimal(line.Debe))).eq(sum(lines.map((line) => new Decimal(line.Haber))))).toBe(true);
    }
    expectFilesAgree(catalogo, balanza, polizas);
  }
}

/**
 * What someone holding only the three files can check: every account's SaldoIni plus the
 * pólizas' Debe less their Haber (on the account and the subaccounts under it) is its SaldoFin
 * on the side of its nature, and the balanza's totals are the pólizas' totals.
 */
function expectFilesAgree(catalogo: string, balanza: string, polizas: string) {
  const accounts = attributes(catalogo, 'catalogocuentas:Ctas');
  const lines = attributes(polizas, 'PLZ:Transaccion');
  const moved = new Map<string, { debit: Decimal; credit: Decimal }>();
  for (const line of lines) {
    const before = moved.get(line.NumCta) ?? { debit: new Decimal(0), credit: new Decimal(0) };
    moved.set(line.NumCta, { debit: before.debit.plus(line.Debe), credit: before.credit.plus(line.Haber) });
  }
  const rows = new Map(attributes(balanza, 'BCE:Ctas').map((row) => [row.NumCta, row]));
  for (const account of accounts) {
    const row = rows.get(account.NumCta)!;
    const numbers = [account.NumCta, ...accounts.filter((child) => child.SubCtaDe === account.NumCta).map((child) => child.NumCta)];
    const debit = sum(numbers.map((number) => moved.get(number)?.debit ?? new Decimal(0)));
    const credit = sum(numbers.map((number) => moved.get(number)?.credit ?? new Decimal(0)));
    const side = account.Natur === 'A' ? -1 : 1;
    expect([row.Debe, row.Haber], account.NumCta).toEqual([debit.toFixed(2), credit.toFixed(2)]);
    expect(new Decimal(row.SaldoIni).plus(debit.minus(credit).times(side)).toFixed(2), account.NumCta).toBe(new Decimal(row.SaldoFin).toFixed(2));
  }
  const mainRows = accounts.filter((account) => account.Nivel === '1').map((account) => rows.get(account.NumCta)!);
  expect([sum(mainRows.map((row) => new Decimal(row.Debe))).toFixed(2), sum(mainRows.map((row) => new Decimal(row.Haber))).toFixed(2)]).toEqual([
    sum(lines.map((line) => new Decimal(line.Debe))).toFixed(2),
    sum(lines.map((line) => new Decimal(line.Haber))).toFixed(2),
  ]);
}

describe('código agrupador', () => {
  it('holds exactly the codes of SAT\'s c_CodAgrup, each subaccount under a main account', () => {
    const xsd = readFileSync(join(sharedDir(), 'sat', 'xsd', 'CatalogosParaEsqContE.xsd'), 'utf8');
    const type = xsd.slice(xsd.indexOf('name="c_CodAgrup"'), xsd.indexOf('</xs:simpleType>', xsd.indexOf('name="c_CodAgrup"')));
    const enumerated = [...type.matchAll(/value="([^"]+)"/g)].map((match) => match[1]);
    expect(GROUPING_CODE_ROWS.map((row) => row[0])).toEqual(enumerated);
    for (const entry of GROUPING_CODES) {
      if (entry.level === 2) expect(groupingCode(entry.code.split('.')[0])?.level).toBe(1);
      expect(entry.description).not.toBe('');
    }
  });

  it.each([
    ['102', ['102', '102.01', '102.02']],
    ['deprec comput', ['171.05', '504.11', '613.05']],
    ['IVA trasladado cobrado', ['208.01', '209.01']],
    ['  ', ['101', '101.01', '102']],
  ])('finds %j by number or by every word of the name, accents aside', (query, expected) => {
    expect(searchGroupingCodes(query, 3).map((entry) => entry.code)).toEqual(expected);
  });
});

describe('suggested codes', () => {
  it('proposes a code for every default-chart account that lacks one, only while it keeps its default name', () => {
    const project = createDemoProject('business');
    const pending = accountsWithoutGroupingCode(project.accounts);
    expect(pending.map(({ account }) => account.code)).toEqual([
      '150.01', '159.01', '170.01', '179.01', '208.01', '209.01', '215.01', '402.01', '502.01', '503.01', '504.01', '602.01', '603.01',
    ]);
    expect(pending.every(({ suggestion }) => suggestion !== undefined)).toBe(true);
    expect(pending.find(({ account }) => account.code === '215.01')?.suggestion?.code).toBe('218.01');
    // Nothing is applied by the suggestion itself.
    expect(project.accounts.find((account) => account.code === '215.01')?.satCode).toBeUndefined();

    const renamed: Account = { code: '215.01', name: 'Préstamo del socio', type: 'liability', nature: 'credit' };
    expect(suggestedGroupingCode(renamed)).toBeUndefined();
    expect(suggestedGroupingCode({ code: '156.02', name: 'Equipo de cómputo', type: 'asset', nature: 'debit' })?.code).toBe('156.01');
  });

  it('sets a code only from the catalogue and leaves the other accounts as they were', () => {
    const accounts = congelar(createDemoProject('business').accounts);
    const changed = withGroupingCode(accounts, '602.01', '602.84');
    expect(changed.find((account) => account.code === '602.01')?.satCode).toBe('602.84');
    expect(changed.filter((account) => account.code !== '602.01')).toEqual(accounts.filter((account) => account.code !== '602.01'));
    expect(() => withGroupingCode(accounts, '602.01', '602.99')).toThrow('Elige un código del catálogo del SAT.');
    expect(() => withGroupingCode(accounts, '602.01', '100.01')).toThrow('Elige un código del catálogo del SAT.');
  });
});

describe('SAT files against the official schemas', () => {
  it('writes the three files of every demonstration project, valid, with sound figures', () => {
    const written = { catalogo: [] as string[], balanza: [] as string[], polizas: [] as string[] };
    for (const mode of ['business', 'individual', 'student'] as const) {
      const project = congelar(demo(mode));
      const result = calcular(project);
      const catalogo = satFile(project, result, CATALOGO);
      const balanza = satFile(project, result, BALANZA);
      const complementaria = satFile(project, result, COMPLEMENTARIA);
      const polizas = satFile(project, result, POLIZAS);
      written.catalogo.push(catalogo.xml);
      written.balanza.push(balanza.xml, complementaria.xml);
      written.polizas.push(polizas.xml, satFile(project, result, POLIZAS_DE).xml);
      expectSound(result, catalogo.xml, balanza.xml, polizas.xml);
    }
    expect(schemaErrors('catalogo', written.catalogo)).toBe('');
    expect(schemaErrors('balanza', written.balanza)).toBe('');
    expect(schemaErrors('polizas', written.polizas)).toBe('');
  });

  it('writes the business demonstration as an accountant reads it', () => {
    const project = demo('business');
    const result = calcular(project);
    const catalogo = attributes(satFile(project, result, CATALOGO).xml, 'catalogocuentas:Ctas');
    expect(catalogo.slice(0, 2)).toEqual([
      { CodAgrup: '101', NumCta: '101', Desc: 'Caja', Nivel: '1', Natur: 'D' },
      { CodAgrup: '101.01', NumCta: '101.01', Desc: 'Caja', SubCtaDe: '101', Nivel: '2', Natur: 'D' },
    ]);
    expect(catalogo.find((row) => row.NumCta === '171')).toEqual({ CodAgrup: '171', NumCta: '171', Desc: 'Depreciación acumulada de activos fijos', Nivel: '1', Natur: 'A' });
    const balanza = attributes(satFile(project, result, BALANZA).xml, 'BCE:Ctas');
    expect(balanza.find((row) => row.NumCta === '102')).toEqual({ NumCta: '102', SaldoIni: '100000.00', Debe: '18560.00', Haber: '9280.00', SaldoFin: '109280.00' });
    expect(balanza.find((row) => row.NumCta === '401.01')).toEqual({ NumCta: '401.01', SaldoIni: '0.00', Debe: '0.00', Haber: '16000.00', SaldoFin: '16000.00' });
    const polizas = satFile(project, result, POLIZAS).xml;
    // The opening is the balanza's SaldoIni, not a póliza of the month.
    expect(attributes(polizas, 'PLZ:Poliza').map((row) => row.NumUnIdenPol)).toEqual(['E-1', 'D-1', 'I-1', 'E-2']);
    const bank = attributes(polizas, 'PLZ:Transaccion').filter((line) => line.NumCta === '102.01');
    expect([sum(bank.map((line) => new Decimal(line.Debe))).toFixed(2), sum(bank.map((line) => new Decimal(line.Haber))).toFixed(2)]).toEqual(['18560.00', '9280.00']);
  });

  it('keeps the opening out of the pólizas, and refuses pólizas for a month that has only its opening', () => {
    const base = demo('business');
    const opening = apertura([['102.01', '100000.00', '0'], ['301.01', '0', '100000.00']]);
    const sold = { ...base, manualEntries: [opening], operations: [venta('2026-01-05', '1000', { tasa: '0' })] };
    const result = calcular(sold);
    const files = [CATALOGO, BALANZA, POLIZAS].map((request) => satFile(sold, result, request).xml);
    expectSound(result, files[0], files[1], files[2]);
    const balanza = attributes(files[1], 'BCE:Ctas');
    expect(['102.01', '301.01', '401.01'].map((number) => balanza.find((row) => row.NumCta === number))).toEqual([
      { NumCta: '102.01', SaldoIni: '100000.00', Debe: '1000.00', Haber: '0.00', SaldoFin: '101000.00' },
      { NumCta: '301.01', SaldoIni: '100000.00', Debe: '0.00', Haber: '0.00', SaldoFin: '100000.00' },
      { NumCta: '401.01', SaldoIni: '0.00', Debe: '0.00', Haber: '1000.00', SaldoFin: '1000.00' },
    ]);
    expect(attributes(files[2], 'PLZ:Transaccion').map((line) => [line.NumCta, line.Debe, line.Haber])).toEqual([
      ['102.01', '1000.00', '0.00'],
      ['401.01', '0.00', '1000.00'],
    ]);
    expect(schemaErrors('polizas', [files[2]])).toBe('');

    const openedOnly = { ...sold, operations: [] };
    expect(() => satFile(openedOnly, calcular(openedOnly), POLIZAS)).toThrow(ONLY_OPENING);
    expect(satFile(openedOnly, calcular(openedOnly), BALANZA).xml).toContain('NumCta="102.01" SaldoIni="100000.00" Debe="0.00" Haber="0.00" SaldoFin="100000.00"');
  });

  it('carries the IVA the law allows: the remainder that completes an invoice and the IVA not creditable in the expense', () => {
    const project = congelar(confirmed({ ...proyectoLeyIva(), rfc: 'AAAA010101AAA' }));
    const result = calcular(project);
    const catalogo = satFile(project, result, CATALOGO).xml;
    const balanza = satFile(project, result, BALANZA).xml;
    const polizas = satFile(project, result, POLIZAS).xml;
    expectSound(result, catalogo, balanza, polizas);
    expect(schemaErrors('catalogo', [catalogo])).toBe('');
    expect(schemaErrors('balanza', [balanza])).toBe('');
    expect(schemaErrors('polizas', [polizas])).toBe('');
    const transactions = (concept: string) =>
      attributes(polizas.split('<PLZ:Poliza ').find((text) => text.includes(`Concepto="${concept}"`))!, 'PLZ:Transaccion').map((line) => [line.NumCta, line.Debe, line.Haber]);
    // 16.01 − 8.00 = 8.01 completes the sale of 100.05 (LIVA art. 1-B); nothing stays pending in 209.01.
    expect(transactions(project.operations.find((op) => op.id === 'cobro-2')!.description)).toEqual([
      ['102.01', '58.04', '0.00'],
      ['105.01', '0.00', '58.04'],
      ['209.01', '8.01', '0.00'],
      ['208.01', '0.00', '8.01'],
    ]);
    // The meal not deductible: 500 × 0.16 = 80.00 of IVA is part of the expense (LIVA art. 5-I).
    expect(transactions(project.operations.find((op) => op.id === 'comida')!.description)).toEqual([
      ['601.01', '500.00', '0.00'],
      ['601.01', '80.00', '0.00'],
      ['101.01', '0.00', '580.00'],
    ]);
    const rows = attributes(balanza, 'BCE:Ctas');
    expect(rows.find((row) => row.NumCta === '209.01')).toMatchObject({ Debe: '16.01', Haber: '16.01', SaldoFin: '0.00' });
    expect(rows.find((row) => row.NumCta === '208.01')).toMatchObject({ Haber: '496.01' });
  });

  it('names and zips each file as SAT\'s upload takes it', () => {
    const project = demo('business');
    const result = calcular(project);
    const names = [CATALOGO, BALANZA, COMPLEMENTARIA, POLIZAS].map((request) => {
      const file = satFile(project, result, request);
      const entries = unzipSync(file.zip);
      expect(Object.keys(entries)).toEqual([file.xmlName]);
      expect(strFromU8(entries[file.xmlName])).toBe(file.xml);
      return [file.xmlName, file.zipName];
    });
    expect(names).toEqual([
      ['AAA010101AAA202601CT.xml', 'AAA010101AAA202601CT.zip'],
      ['AAA010101AAA202601BN.xml', 'AAA010101AAA202601BN.zip'],
      ['AAA010101AAA202601BC.xml', 'AAA010101AAA202601BC.zip'],
      ['AAA010101AAA202601PL.xml', 'AAA010101AAA202601PL.zip'],
    ]);
    expect(satFile(project, result, BALANZA).zip).toEqual(satFile(project, result, BALANZA).zip);
  });

  it('writes valid files with sound figures for random projects', () => {
    const written = { catalogo: [] as string[], balanza: [] as string[], polizas: [] as string[] };
    let withEntries = 0;
    fc.assert(
      fc.property(randomProjects, (generated) => {
        const project = congelar(confirmed({ ...generated, rfc: 'PCE010101AB1' }));
        const result = calcular(project);
        if (!isPeriod(project.period)) {
          expect(() => satFile(project, result, CATALOGO)).toThrow(PERIOD_REQUIRED);
          return;
        }
        const catalogo = satFile(project, result, CATALOGO).xml;
        written.catalogo.push(catalogo);
        let balanza: string;
        try {
          balanza = satFile(project, result, BALANZA).xml;
        } catch (refusal) {
          // Only a manual entry finer than a cent stops the balanza of a project whose chart is coded.
          expect((refusal as Error).message).toMatch(/^Estas pólizas tienen importes con más de dos decimales/);
          return;
        }
        written.balanza.push(balanza);
        if (result.entries.every((entry) => entry.kind === 'opening')) {
          expect(() => satFile(project, result, POLIZAS)).toThrow(result.entries.length === 0 ? NO_ENTRIES : ONLY_OPENING);
          expectSound(result, catalogo, balanza);
          return;
        }
        const polizas = satFile(project, result, POLIZAS).xml;
        written.polizas.push(polizas);
        withEntries += 1;
        expectSound(result, catalogo, balanza, polizas);
      }),
      { numRuns: 120 },
    );
    expect(withEntries).toBeGreaterThan(40);
    expect(schemaErrors('catalogo', written.catalogo)).toBe('');
    expect(schemaErrors('balanza', written.balanza)).toBe('');
    expect(schemaErrors('polizas', written.polizas)).toBe('');
  });

  it('escapes or cuts hostile names and concepts, never writing invalid XML', () => {
    const hostile = fc.oneof(
      fc.string({ unit: 'binary', maxLength: 60 }),
      fc.constantFrom('<script>&amp;"\'</script>', '\u0000\u0001\u001f\ufffe\ud800', '   ', '', 'ñ'.repeat(10_000), '😀'.repeat(5_000), `a${'\t\n\r'.repeat(50)}b`),
    );
    const written = { catalogo: [] as string[], balanza: [] as string[], polizas: [] as string[] };
    fc.assert(
      fc.property(hostile, hostile, hostile, (accountName, concept, projectName) => {
        const base = demo('business');
        const project = {
          ...base,
          name: projectName,
          accounts: base.accounts.map((account) => (account.code === '102.01' || account.code === '601.01' ? { ...account, name: accountName } : account)),
          manualEntries: [...base.manualEntries, asiento('2026-01-20', [['601.01', '10.00', '0'], ['102.01', '0', '10.00']], { concepto: concept })],
        };
        const result = calcular(project);
        const catalogoFile = satFile(project, result, CATALOGO);
        // What SAT receives are the zipped bytes: they must be UTF-8 throughout, no half of a pair.
        new TextDecoder('utf-8', { fatal: true }).decode(unzipSync(catalogoFile.zip)[catalogoFile.xmlName]);
        const catalogo = catalogoFile.xml;
        const polizas = satFile(project, result, POLIZAS).xml;
        written.catalogo.push(catalogo);
        written.balanza.push(satFile(project, result, BALANZA).xml);
        written.polizas.push(polizas);
        for (const row of attributes(catalogo, 'catalogocuentas:Ctas')) expect(Array.from(row.Desc).length).toBeLessThanOrEqual(400);
      }),
      { numRuns: 40 },
    );
    expect(schemaErrors('catalogo', written.catalogo)).toBe('');
    expect(schemaErrors('balanza', written.balanza)).toBe('');
    expect(schemaErrors('polizas', written.polizas)).toBe('');
    const long = demo('business');
    const named = { ...long, accounts: long.accounts.map((account) => (account.code === '101.01' ? { ...account, name: `<&>${'é'.repeat(10_000)}` } : account)) };
    const row = attributes(satFile(named, calcular(named), CATALOGO).xml, 'catalogocuentas:Ctas').find((entry) => entry.NumCta === '101.01')!;
    expect(row.Desc).toBe(`&lt;&amp;&gt;${'é'.repeat(397)}`);
  });

  it('carries the CFDI of an imported operation on its póliza, and nothing it cannot prove', () => {
    const uuid = '5FB2822E-396D-4725-8521-CDC4BDD20CCF';
    const facts = (issuer: string, total: string) => JSON.stringify({ version: '4.0', issuer, recipient: 'AAA010101AAA', subtotal: '1000.00', total });
    const base = demo('business');
    const cases = [
      { text: facts('XAXX010101000', '1160.00'), expected: `<PLZ:CompNal UUID_CFDI="${uuid}" RFC="XAXX010101000" MontoTotal="1160.00"/>` },
      { text: facts('EKU9003173C9', '1160.5'), expected: `<PLZ:CompNal UUID_CFDI="${uuid}" RFC="EKU9003173C9" MontoTotal="1160.50"/>` },
      { text: facts('no es un RFC', '1160.00'), expected: undefined },
      { text: 'texto sin formato', expected: undefined },
    ];
    const written: string[] = [];
    for (const { text, expected } of cases) {
      const invoice = documento({ id: 'doc-cfdi', uuid, text });
      const purchase = gasto('2026-01-20', '1000', { id: 'cfdi-expense', uuid: uuid.toLowerCase(), fuentes: ['doc-cfdi'] });
      const project = { ...base, documents: [invoice], operations: [...base.operations, purchase] };
      const xml = satFile(project, calcular(project), POLIZAS).xml;
      written.push(xml);
      const compNal = xml.match(/<PLZ:CompNal [^>]*\/>/g) ?? [];
      expect(compNal).toEqual(expected ? [expected] : []);
    }
    expect(schemaErrors('polizas', written)).toBe('');
  });
});

describe('text from the project in an attribute', () => {
  it.each([
    ['a\u0000b\u0007c\u001f', 10, 'abc'],
    ['x\ud800y\udc00z', 10, 'xyz'],
    ['\ufffe\uffff', 10, ''],
    ['  a \t\n\r b  ', 10, 'a b'],
    ['😀😀😀', 2, '😀😀'],
    ['ab cd', 3, 'ab'],
  ])('%j cut to %i characters is %j', (text, limit, expected) => {
    expect(schemaText(text, limit)).toBe(expected);
  });

  it('escapes what would end or open markup', () => {
    expect(attribute('Desc', `<a href="x">&'`)).toBe(' Desc="&lt;a href=&quot;x&quot;&gt;&amp;&apos;"');
  });
});

describe('refusals', () => {
  const project = demo('business');
  const result = calcular(project);
  it.each<[string, Project, SatFileRequest, string | RegExp]>([
    ['chart without codes', createDemoProject('business'), CATALOGO, /^Asigna el código agrupador del SAT a estas cuentas antes de preparar el archivo: 150\.01 Propiedad, planta y equipo, .*, 603\.01 Depreciación y amortización del periodo\.$/],
    ['more accounts without codes than a sentence lists', { ...project, accounts: Array.from({ length: 25 }, (_, i) => ({ code: `9${i}`, name: 'Sin código', type: 'asset' as const, nature: 'debit' as const })) }, CATALOGO, / 919 Sin código y 5 más\.$/],
    ['code outside the catalogue', { ...project, accounts: withCode(project.accounts, '602.01', '602.99') }, BALANZA, 'Estas cuentas tienen un código agrupador que no existe en el catálogo del SAT o que no se asigna a cuentas: 602.01 Gastos de venta (602.99).'],
    ['code stored as a number', { ...project, accounts: withCode(project.accounts, '602.01', 602.84 as unknown as string) }, CATALOGO, /: 602\.01 Gastos de venta \(602\.84\)\.$/],
    ['heading as a code', { ...project, accounts: withCode(project.accounts, '602.01', '100.01') }, CATALOGO, /602\.01 Gastos de venta \(100\.01\)\.$/],
    ['repeated account number', { ...project, accounts: [...project.accounts, project.accounts[0]] }, CATALOGO, /^Estas cuentas tienen un número vacío, repetido.*: 101\.01 Caja\.$/],
    ['account number with a control character', { ...project, accounts: [...project.accounts, { ...project.accounts[0], code: '101.01\u0001' }] }, CATALOGO, /^Estas cuentas tienen un número vacío.*: 101\.01 Caja\.$/],
    ['account number of 101 characters', { ...project, accounts: [...project.accounts, { ...project.accounts[0], code: '9'.repeat(101) }] }, CATALOGO, /^Estas cuentas tienen un número vacío/],
    ['number of a main account taken', { ...project, accounts: [...project.accounts, { code: '102', name: 'Otra', type: 'asset', nature: 'debit', satCode: '105.01' }] }, CATALOGO, /cuenta de mayor .*: 102 Otra\.$/],
    ['project without RFC', { ...project, rfc: '' }, CATALOGO, RFC_REQUIRED],
    ['RFC in lower case with blanks is read as written by SAT', { ...project, rfc: 'aaa010101aaa' }, CATALOGO, ''],
    ['RFC too short', { ...project, rfc: 'AAA0101' }, POLIZAS, RFC_REQUIRED],
    ['complementary balanza without date', project, { kind: 'balanza', submission: 'C' }, MODIFIED_ON_REQUIRED],
    ['complementary balanza dated before 2015', project, { kind: 'balanza', submission: 'C', modifiedOn: '2014-12-31' }, MODIFIED_ON_REQUIRED],
    ['audit without order number', project, { kind: 'polizas', requestType: 'FC', procedureNumber: 'AB123456789012' }, ORDER_NUMBER_REQUIRED],
    ['order number in the wrong form', project, { kind: 'polizas', requestType: 'AF', orderNumber: 'ABC698765/99' }, ORDER_NUMBER_REQUIRED],
    ['refund without procedure number', project, { kind: 'polizas', requestType: 'CO', orderNumber: 'ABC6987654/99' }, PROCEDURE_NUMBER_REQUIRED],
    ['no entries', { ...project, manualEntries: [], operations: [] }, POLIZAS, NO_ENTRIES],
  ])('%s', (_, refused, request, message) => {
    const run = () => satFile(refused, refused === project ? result : calcular(refused), request);
    if (message === '') expect(run().xmlName).toBe('AAA010101AAA202601CT.xml');
    else expect(run).toThrow(message);
  });

  it('refuses an entry finer than a cent instead of rounding it out of balance', () => {
    const fine = { ...project, manualEntries: [...project.manualEntries, asiento('2026-01-21', [['601.01', '0.005', '0'], ['601.01', '0.005', '0'], ['102.01', '0', '0.01']], { concepto: 'Redondeo' })] };
    const fineResult = calcular(fine);
    expect(fineResult.entries.some((entry) => entry.concept === 'Redondeo')).toBe(true);
    expect(() => satFile(fine, fineResult, POLIZAS)).toThrow('Estas pólizas tienen importes con más de dos decimales o una fecha que SAT no admite; corrígelas antes de preparar el archivo: Redondeo (2026-01-21).');
    expect(() => satFile(fine, fineResult, BALANZA)).toThrow(/Redondeo \(2026-01-21\)/);
    expect(satFile(fine, fineResult, CATALOGO).xmlName).toBe('AAA010101AAA202601CT.xml');
  });

  it('keeps the refusals and the files from changing the project', () => {
    const frozen = congelar(structuredClone(createDemoProject('business')));
    expect(() => satFile(frozen, calcular(frozen), CATALOGO)).toThrow();
    const coded = congelar(structuredClone(project));
    expect(satFile(coded, calcular(coded), POLIZAS).xml).toContain('<PLZ:Polizas');
    // A different apertura than the demo's still writes its opening balances.
    const opened = { ...project, manualEntries: [apertura([['102.01', '5.00', '0'], ['301.01', '0', '5.00']])], operations: [venta('2026-01-05', '100')] };
    expect(satFile(opened, calcular(opened), BALANZA).xml).toContain('NumCta="102.01" SaldoIni="5.00"');
  });
});

function withCode(accounts: readonly Account[], code: string, satCode: string): Account[] {
  return accounts.map((account) => (account.code === code ? { ...account, satCode } : account));
}
