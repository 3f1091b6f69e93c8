import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { congelar as deepFreeze } from '../testing/fixtures';
import { createProject } from '../project';
import { addRevision } from '../periods/revisions';
import { computeProject } from '../computeProject';
import { createDemoProject } from '../demo';
import type { Issue, Operation, Project } from '../types';
import { validateProject } from '../validate';
import { applyProposal } from './applyProposal';
import { interpretMessage } from './interpretMessage';
import { reviewMessage } from './reviewRule';

const project: Project = deepFreeze(createProject('student'));
const ask = (text: string, on: Project = project) => interpretMessage(on, text);

const HELP =
  'Puedo ayudarte gratis a cambiar el periodo o método, guardar una nota y proponer un gasto, venta de servicio o aportación con importe e IVA explícitos. Para mercancías, cobros o pagos usa el formulario y relaciona la operación original. También puedes adjuntar el documento y confirmar sus datos.';
const MISSING_RATE =
  'Indica la tasa de IVA o escribe «sin IVA». Ejemplo: «Agrega gasto por $1,000 más IVA 16% pagado por banco». No asumiré una tasa por tu ubicación.';
const GOODS =
  'La operación incluye mercancías. Usa el formulario de operación para confirmar producto, cantidad, base sin IVA y forma de pago; así puedo calcular el inventario sin inventar datos.';
const INVALID_RATE =
  'La tasa de IVA no es válida. Captura un porcentaje entre 0 y 100 y revisa el tratamiento que corresponda.';
const UNREADABLE =
  'No pude confirmar el importe. Usa, por ejemplo: «Agrega gasto por $1,000 sin IVA pagado por banco».';
const NO_ERRORS =
  'No encontré errores bloqueantes en los datos registrados. Revisa también advertencias, documentos pendientes y cobertura; el cuadre por sí solo no certifica el trabajo.';

describe('interpretMessage: period', () => {
  it.each([
    ['cambia a marzo de 2026', '2026-03'],
    ['El periodo es enero de 2026', '2026-01'],
    ['Setiembre 2026', '2026-09'],
    ['septiembre   de   2025', '2025-09'],
    ['usar 2026/7', '2026-07'],
    ['periodo 2026-12', '2026-12'],
    ['gasto del 2026-01-15 por $100 sin iva', '2026-01'],
    ['Nota: pagar en febrero de 2026', '2026-02'],
    // The month name wins over a numeric period written earlier.
    ['2026-05 no, mejor abril de 2027', '2027-04'],
    ['mayo 2026 o junio 2026', '2026-05'],
  ])('%j proposes %s', (text, period) => {
    expect(ask(text)).toEqual({
      kind: 'period',
      patch: { period },
      message: `Propongo cambiar el periodo de 2026-01 a ${period}. Las fechas de documentos y operaciones se conservarán; señalaré las que queden fuera. Confirma antes de aplicar.`,
    });
  });

  it.each([['enero de 202'], ['2026/13'], ['2026-00'], ['marzo20266'], ['marzo de 20261'], ['eneros 2026'], ['demarzo 2026']])(
    '%j names no period',
    (text) => {
      expect(ask(text).kind).not.toBe('period');
    },
  );
});

describe('interpretMessage: method', () => {
  it.each([
    ['Usar método analítico', { inventorySystem: 'analytical' }, 'Propongo usar método analítico. Se conservarán las operaciones y será necesario confirmar el inventario final para calcular el costo de ventas. Confirma el cambio.'],
    ['valuación analitica', { inventorySystem: 'analytical' }, null],
    ['Cambiar a PEPS', { inventorySystem: 'perpetual', valuation: 'fifo' }, 'Propongo inventarios perpetuos con PEPS. Se recalcularán capas, costo de ventas y reportes. Confirma el cambio.'],
    ['fifo', { inventorySystem: 'perpetual', valuation: 'fifo' }, null],
    ['Promedio', { inventorySystem: 'perpetual', valuation: 'average' }, 'Propongo inventarios perpetuos con promedio móvil. Se recalculará el costo después de cada entrada. Confirma el cambio.'],
    ['costo promediado', { inventorySystem: 'perpetual', valuation: 'average' }, null],
    ['inventarios perpetuos', { inventorySystem: 'perpetual' }, 'Propongo usar inventarios perpetuos, conservando el método de valuación actual. Confirma el cambio.'],
    // Analytical is checked first, then PEPS, then average.
    ['de promedio a peps', { inventorySystem: 'perpetual', valuation: 'fifo' }, null],
    ['perpetuo no, analítico', { inventorySystem: 'analytical' }, null],
  ])('%j proposes %j', (text, patch, message) => {
    const proposal = ask(text);
    expect(proposal.kind).toBe('method');
    expect(proposal.patch).toEqual(patch);
    if (message) expect(proposal.message).toBe(message);
  });

  it.each([['analiticos'], ['pepsi'], ['promedios'], ['perpetuamente']])('%j is not a whole method word', (text) => {
    expect(ask(text)).toEqual({ kind: 'clarification', message: HELP });
  });
});

describe('interpretMessage: note', () => {
  const NOTE_MESSAGE =
    'Guardaré esta información como nota del proyecto. No modificaré asientos ni cifras hasta convertirla en datos confirmados.';
  it.each([
    ['Nota: el cliente pagará en febrero', 'el cliente pagará en febrero'],
    ['  NOTA :   Revisar: la factura Ñ  ', 'Revisar: la factura Ñ  '],
    ['Instrucción: conservar pólizas', 'conservar pólizas'],
    ['aclaración:el saldo es correcto', 'el saldo es correcto'],
  ])('%j keeps %j', (text, note) => {
    expect(ask(text)).toEqual({ kind: 'note', message: NOTE_MESSAGE, note });
  });

  it('needs the colon right after the keyword', () => {
    expect(ask('nota de venta').kind).toBe('clarification');
    expect(ask('notas: algo').kind).toBe('clarification');
  });
});

describe('interpretMessage: operation', () => {
  const operation = (text: string): Operation => {
    const proposal = ask(text);
    expect(proposal.kind).toBe('operation');
    return proposal.operation!;
  };

  it('proposes an expense dated on the first of the period, confirmed, on 601.01', () => {
    const text = '  Agrega gasto por $1,000 sin IVA pagado por banco ';
    const proposal = ask(text, deepFreeze(createProject('student', '', '2026-04')));
    expect(proposal).toEqual({
      kind: 'operation',
      message:
        'Propongo registrar un gasto con base sin IVA $1000.00, IVA 0%, fecha 2026-04-01 y medio banco. Confirma o completa los datos en Operaciones. La deducibilidad fiscal sigue pendiente.',
      operation: {
        id: expect.stringMatching(/^[0-9a-f-]{36}$/),
        date: '2026-04-01',
        type: 'expense',
        description: 'Agrega gasto por $1,000 sin IVA pagado por banco',
        amount: '1000.00',
        vatRate: '0',
        paymentMethod: 'bank',
        sourceIds: [],
        confirmed: true,
        accountCode: '601.01',
      },
    });
    expect(proposal.operation).not.toHaveProperty('taxDeductible');
  });

  it.each([
    ['Agrega gasto por $1,000 más IVA 16% pagado por banco', 'expense', '1000.00', '0.16', 'bank'],
    ['gasto por $1,160 IVA incluido 16%', 'expense', '1000.00', '0.16', 'bank'],
    ['venta de 500 con iva 16% a crédito', 'sale', '500.00', '0.16', 'credit'],
    ['Aportación de capital por $50,000', 'contribution', '50000.00', '0', 'bank'],
    ['aporte de 1000 con iva 16% en efectivo', 'contribution', '1000.00', '0', 'cash'],
    ['gasto por 1.234,50 iva 8%', 'expense', '1234.50', '0.08', 'bank'],
    ['renta por $2,000 16% de iva pagada en caja', 'expense', '2000.00', '0.16', 'cash'],
    ['honorarios de $ 300 iva al 16 % efectivo', 'expense', '300.00', '0.16', 'cash'],
    ['servicio cobrado por 1200 iva del 8%', 'sale', '1200.00', '0.08', 'bank'],
    ['servicio pagado por 1200 16 %iva', 'expense', '1200.00', '0.16', 'bank'],
    ['venta por 116, incluye iva 16%', 'sale', '100.00', '0.16', 'bank'],
    ['venta por 100 iva 16,5%', 'sale', '100.00', '0.165', 'bank'],
    ['venta por 100 tasa 0', 'sale', '100.00', '0', 'bank'],
    ['venta por 100 a tasa cero', 'sale', '100.00', '0', 'bank'],
    // A stated percentage gives way to an explicit zero rate.
    ['gasto por 100 iva 16% sin iva', 'expense', '100.00', '0', 'bank'],
    ['gasto por 100 iva 0%', 'expense', '100.00', '0', 'bank'],
    ['gasto por 100 iva 100%', 'expense', '100.00', '1', 'bank'],
    ['gasto por 100 iva incluido 100%', 'expense', '50.00', '1', 'bank'],
    ['gasto por 1 iva incluido 16%', 'expense', '0.86', '0.16', 'bank'],
    ['gasto por 100 sin iva, efectivo', 'expense', '100.00', '0', 'cash'],
    ['gasto por 100 sin iva, efectivamente pagado', 'expense', '100.00', '0', 'bank'],
  ])('%j: %s base %s rate %s via %s', (text, type, amount, vatRate, paymentMethod) => {
    expect(operation(text)).toMatchObject({ type, amount, vatRate, paymentMethod });
  });

  it.each([
    ['venta de 500 con iva 16% a crédito', 'Propongo registrar una venta/servicio con base sin IVA $500.00, IVA 16%, fecha 2026-01-01 y medio crédito.'],
    ['Aportación de capital por $50,000 en efectivo', 'Propongo registrar una aportación con base sin IVA $50000.00, IVA 0%, fecha 2026-01-01 y medio efectivo.'],
    ['venta por 100 iva 16,5%', 'Propongo registrar una venta/servicio con base sin IVA $100.00, IVA 16.5%, fecha 2026-01-01 y medio banco.'],
  ])('%j is described as %j', (text, start) => {
    expect(ask(text).message).toBe(`${start} Confirma o completa los datos en Operaciones. La deducibilidad fiscal sigue pendiente.`);
  });

  it.each([
    ['Venta de servicio exento por $1,000', 'sale', true],
    ['gasto por 500 exenta de iva, efectivo', 'expense', true],
    ['venta por 100 tasa 0', 'sale', false],
    ['venta por 100 sin iva', 'sale', false],
    ['aportación exenta por 100', 'contribution', false],
  ])('%j is exempt (not 0 %%): %s %s', (text, type, exempt) => {
    const proposed = operation(text);
    expect(proposed).toMatchObject({ type, vatRate: '0' });
    if (exempt) expect(proposed?.vatExempt).toBe(true);
    else expect(proposed).not.toHaveProperty('vatExempt');
  });

  it('describes an exempt operation as such', () => {
    expect(ask('servicio cobrado exento por 1000').message).toBe(
      'Propongo registrar una venta/servicio con base sin IVA $1000.00, IVA exento, fecha 2026-01-01 y medio banco. Confirma o completa los datos en Operaciones. La deducibilidad fiscal sigue pendiente.',
    );
  });

  it('leaves the account out of sales and contributions', () => {
    expect(operation('venta por 100 sin iva')).not.toHaveProperty('accountCode');
    expect(operation('aportación por 100')).not.toHaveProperty('accountCode');
  });

  it.each([
    ['gasto de renta por $2,000', MISSING_RATE],
    ['gasto por $100 tasa 0.16', MISSING_RATE],
    ['venta de 20 piezas por $500 sin iva', GOODS],
    ['venta por $500 de 3 kg sin iva', GOODS],
    ['venta por $500 sin iva, unidades vendidas', GOODS],
    ['gasto por 100 iva 116%', INVALID_RATE],
    ['gasto por 0 sin iva', UNREADABLE],
    ['gasto por 0.001 sin iva', UNREADABLE],
    ['gasto por 1.2.3 sin iva', UNREADABLE],
    ['gasto por 1,2,3 sin iva', UNREADABLE],
    ['hola', HELP],
    ['gasto sin importe', HELP],
    ['compra por $100 sin iva', HELP],
    ['gastos por 100 sin iva', HELP],
    ['venta por100 sin iva', HELP],
    ['gasto por $1,160 con iva incluido', MISSING_RATE],
  ])('%j asks %j', (text, message) => {
    expect(ask(text)).toEqual({ kind: 'clarification', message });
  });
});

describe('interpretMessage: review', () => {
  const issue = (code: string, severity: Issue['severity']): Issue => ({
    id: `${code}::`,
    code,
    title: `Título ${code}`,
    detail: `detalle ${code}`,
    suggestion: `Sugerencia ${code}.`,
    severity,
  });

  it('repeats the first three errors, skipping warnings', () => {
    const issues = [issue('A', 'error'), issue('W', 'warning'), issue('B', 'error'), issue('C', 'error'), issue('D', 'error')];
    expect(reviewMessage(issues)).toBe(
      'Título A: detalle A Sugerencia A.\n\nTítulo B: detalle B Sugerencia B.\n\nTítulo C: detalle C Sugerencia C.',
    );
    expect(reviewMessage([issue('W', 'warning'), issue('I', 'info')])).toBe(NO_ERRORS);
  });

  it.each([['¿Por qué no cuadra?'], ['revisa mis errores'], ['hay un problema'], ['explica'], ['ERROR: gasto por $100 sin iva']])(
    '%j answers with the computed errors',
    (text) => {
      expect(ask(text)).toEqual({
        kind: 'clarification',
        message:
          'No hay operaciones para comprobar: Un reporte vacío no demuestra que una contabilidad esté completa. Agregar apertura y operaciones o importar sus documentos.',
      });
    },
  );

  it('lists at most three of the computed errors, and none for a clean project', () => {
    const broken = (id: string): Operation => ({
      id,
      date: '2026-01-05',
      type: 'expense',
      description: `Gasto ${id}`,
      amount: '0',
      vatRate: '0',
      paymentMethod: 'bank',
      sourceIds: [],
      confirmed: true,
    });
    const demo = createDemoProject('business');
    const withErrors = deepFreeze({ ...demo, operations: [...demo.operations, ...['a', 'b', 'c', 'd'].map(broken)] });
    const message = ask('¿Por qué no cuadra?', withErrors).message;
    expect(message.split('\n\n')).toEqual(
      ['a', 'b', 'c'].map(
        (id) => `Importe o tasa inválidos: Gasto ${id} Capturar base sin IVA positiva y tasa decimal entre 0 y 1.`,
      ),
    );
    expect(ask('¿Por qué no cuadra?', deepFreeze(demo)).message).toBe(NO_ERRORS);
  });

  it.each([['porque'], ['errores2'], ['revisado']])('%j is not a review request', (text) => {
    expect(ask(text)).toEqual({ kind: 'clarification', message: HELP });
  });
});

describe('a confirmed chat proposal', () => {
  it('posts the proposed expense and can be undone', () => {
    const demo = deepFreeze(createDemoProject('business'));
    const proposal = ask('Agrega gasto por $1,000 más IVA 16% pagado por banco', demo);
    const applied = applyProposal(addRevision(demo, 'Antes de aplicar indicación del chat'), proposal);

    expect(applied.revisions.map((revision) => revision.label)).toEqual([
      'Antes de aplicar indicación del chat',
      'Chat: operation',
    ]);
    const entry = computeProject(applied).entries.find((e) => e.operationId === proposal.operation!.id)!;
    expect(entry.lines.map((line) => [line.accountCode, line.debit, line.credit])).toEqual([
      ['601.01', '1000.00', '0.00'],
      ['118.01', '160.00', '0.00'],
      ['102.01', '0.00', '1160.00'],
    ]);
    // Without a decision on deductibility the tax paper waits for the user.
    expect(computeProject(applied).taxes.status).toBe('incomplete');
  });

  it('moves the period even when operations fall outside it', () => {
    const demo = deepFreeze(createDemoProject('business'));
    const moved = applyProposal(demo, ask('El periodo es febrero de 2026', demo));
    expect(moved.period).toBe('2026-02');
    expect(computeProject(moved).issues.some((issue) => issue.code === 'OPERATION_PERIOD')).toBe(true);
  });
});

describe('interpretMessage never raises', () => {
  it('answers an empty or blank message with a request for data', () => {
    for (const text of ['', '   ', '\u0301', '\n\t']) {
      expect(ask(text)).toEqual({ kind: 'clarification', message: 'Escribe qué dato quieres agregar o corregir.' });
    }
  });

  it('returns a proposal for arbitrary text', () => {
    const words = fc.constantFrom('gasto', 'venta', 'por', 'de', '$', 'iva', '16%', 'incluido', 'nota:', '1,000.5', '2026-', 'tasa 0', ' ', 'ñ', '😀');
    const text = fc.oneof(fc.string({ unit: 'grapheme' }), fc.string({ unit: 'binary' }), fc.array(words).map((w) => w.join(' ')));
    fc.assert(
      fc.property(text, (message) => {
        const proposal = ask(message);
        // Whatever comes back can be stored in the chat and read back as a compatible project.
        const chat = [{ id: 'm', role: 'assistant' as const, text: proposal.message, at: project.createdAt, proposal }];
        expect(() => validateProject(JSON.parse(JSON.stringify({ ...project, chat })))).not.toThrow();
      }),
      { numRuns: 300 },
    );
  });
});
