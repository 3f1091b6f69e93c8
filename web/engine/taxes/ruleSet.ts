// The rule package that the tax working paper follows, and the legal sources it was
// reviewed against. Only the 2026 package exists: a project whose ruleSetId names another
// year gets IVA figures but no automatic ISR.

export type LegalSourceStatus =
  /** Consulted under licence; the text is not redistributed. */
  | 'licensed'
  /** In force. */
  | 'current'
  /** Published, not yet in force. */
  | 'future'
  /** Draft under consultation; never applied automatically. */
  | 'project';

export interface LegalSource {
  readonly id: string;
  readonly title: string;
  readonly issuer: string;
  readonly reference: string;
  /** Publication date, YYYY-MM-DD. */
  readonly publishedOn: string;
  /** Date from which it applies, YYYY-MM-DD. */
  readonly effectiveFrom: string;
  readonly status: LegalSourceStatus;
  /** What the source covers here and what it does not. */
  readonly scope: string;
  /** Where the published text is found; the paper never reads it. */
  readonly url: string;
}

export interface RuleSet {
  readonly id: string;
  readonly jurisdiction: 'MX';
  /** Date of the last review of the sources, YYYY-MM-DD. */
  readonly reviewedAt: string;
  /** Fiscal year whose ISR tariff the package carries. */
  readonly isrYear: number;
  /** Ids of its legal sources, in presentation order. Informative: no calculation reads it. */
  readonly sources: readonly string[];
}

export const RULE_SET_ID_2026 = 'mx-2026-v1';

// The links point at each issuer's official publication; they are configuration and can be
// replaced by deeper links without touching the calculation.
export const LEGAL_SOURCES: readonly LegalSource[] = deepFreeze([
  {
    id: 'nif-2026',
    title: 'NIF 2026',
    issuer: 'CINIF',
    reference: 'Reconocimiento, valuación, presentación y revelación',
    publishedOn: '2025-12-18',
    effectiveFrom: '2026-01-01',
    status: 'licensed',
    scope: 'Consulta autorizada; el texto íntegro no se redistribuye. El registro de una fuente no implica implementar íntegramente todas sus disposiciones.',
    url: 'https://www.cinif.org.mx/',
  },
  {
    id: 'nif-2025-errata',
    title: 'Aclaración editorial NIF 2025',
    issuer: 'CINIF',
    reference: 'A-2, C-9 y C-20',
    publishedOn: '2025-03-28',
    effectiveFrom: '2026-01-01',
    status: 'current',
    scope: 'A-2 entra en vigor en ejercicios iniciados a partir de 2026.',
    url: 'https://www.cinif.org.mx/',
  },
  {
    id: 'nif-b1-b3-2028',
    title: 'Nuevas NIF B-1 y B-3',
    issuer: 'CINIF',
    reference: 'Carta de promulgación',
    publishedOn: '2025-12-18',
    effectiveFrom: '2028-01-01',
    status: 'future',
    scope: 'Aplicación anticipada permitida en 2027; no se activa en 2026.',
    url: 'https://www.cinif.org.mx/',
  },
  {
    id: 'nif-mejoras-2027',
    title: 'Proyecto Mejoras 2027',
    issuer: 'CINIF',
    reference: 'Auscultación',
    publishedOn: '2026-01-01',
    effectiveFrom: '2027-01-01',
    status: 'project',
    scope: 'En seguimiento; no se aplica automáticamente.',
    url: 'https://www.cinif.org.mx/',
  },
  {
    id: 'cff-2026',
    title: 'Código Fiscal de la Federación',
    issuer: 'Congreso de la Unión',
    reference: 'Arts. 28, 29 y 29-A',
    publishedOn: '2026-04-09',
    effectiveFrom: '2026-04-09',
    status: 'current',
    scope: 'Contabilidad, documentación soporte y comprobantes fiscales; vigencia de cada reforma sujeta a sus transitorios.',
    url: 'https://www.diputados.gob.mx/LeyesBiblio/pdf/CFF.pdf',
  },
  {
    id: 'rcff-33',
    title: 'Reglamento del CFF',
    issuer: 'Ejecutivo Federal',
    reference: 'Art. 33',
    publishedOn: '2014-04-02',
    effectiveFrom: '2014-04-03',
    status: 'current',
    scope: 'Registros, catálogo, pólizas y documentación soporte.',
    url: 'https://www.diputados.gob.mx/LeyesBiblio/regley/Reg_CFF.pdf',
  },
  {
    id: 'lisr-14-106',
    title: 'Ley del Impuesto sobre la Renta',
    issuer: 'Congreso de la Unión',
    reference: 'Arts. 9, 14 y 106',
    publishedOn: '2024-04-01',
    effectiveFrom: '2024-04-01',
    status: 'current',
    scope: 'Papel de trabajo provisional de régimen general PM y actividad empresarial/profesional PF; no incluye todos los ajustes, estímulos o tratamientos sectoriales.',
    url: 'https://www.diputados.gob.mx/LeyesBiblio/pdf/LISR.pdf',
  },
  {
    id: 'liva-1b-5',
    title: 'Ley del Impuesto al Valor Agregado',
    issuer: 'Congreso de la Unión',
    reference: 'Arts. 1-B y 5',
    publishedOn: '2021-11-12',
    effectiveFrom: '2022-01-01',
    status: 'current',
    scope: 'IVA efectivamente cobrado/pagado y requisitos de acreditamiento que requieren confirmación.',
    url: 'https://www.diputados.gob.mx/LeyesBiblio/pdf/LIVA.pdf',
  },
  {
    id: 'rmf-4-2026',
    title: 'Cuarta modificación RMF 2026',
    issuer: 'SAT / DOF',
    reference: 'Regla 2.8.1.6',
    publishedOn: '2026-10-30',
    effectiveFrom: '2026-10-30',
    status: 'current',
    scope: 'Conservar versión de reglas y revisar obligaciones de envío según régimen.',
    url: 'https://www.dof.gob.mx/',
  },
  {
    id: 'anexo24-2026',
    title: 'Anexo 24 RMF 2026',
    issuer: 'SAT / DOF',
    reference: 'Contabilidad en medios electrónicos',
    publishedOn: '2026-01-13',
    effectiveFrom: '2026-01-13',
    status: 'current',
    scope: 'Catálogo, balanza, pólizas y auxiliares; no confundir con Anexo 24 de RGCE.',
    url: 'https://www.dof.gob.mx/',
  },
  {
    id: 'anexo8-2026',
    title: 'Tarifas ISR 2026',
    issuer: 'SAT / DOF',
    reference: 'Apartado B, VI; art. 106 LISR',
    publishedOn: '2025-12-28',
    effectiveFrom: '2026-01-01',
    status: 'current',
    scope: 'Tarifas acumuladas enero-diciembre de actividad empresarial y profesional; no aplicar a RESICO ni a sueldos.',
    url: 'https://www.dof.gob.mx/',
  },
]);

export const RULE_SET_2026: RuleSet = deepFreeze({
  id: RULE_SET_ID_2026,
  jurisdiction: 'MX',
  reviewedAt: '2026-11-12',
  isrYear: 2026,
  sources: [
    'nif-2026',
    'nif-2025-errata',
    'nif-b1-b3-2028',
    'nif-mejoras-2027',
    'cff-2026',
    'rcff-33',
    'lisr-14-106',
    'liva-1b-5',
    'rmf-4-2026',
    'anexo24-2026',
    'anexo8-2026',
  ],
});

export const RULE_SETS: readonly RuleSet[] = Object.freeze([RULE_SET_2026]);

export function findRuleSet(id: string): RuleSet | undefined {
  return RULE_SETS.find((ruleSet) => ruleSet.id === id);
}

export function legalSourcesOf(ruleSet: RuleSet): LegalSource[] {
  return ruleSet.sources.map((id) => {
    const source = LEGAL_SOURCES.find((candidate) => candidate.id === id);
    if (!source) throw new Error(`Fuente legal desconocida: ${id}.`);
    return source;
  });
}

function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
    for (const member of Object.values(value)) deepFreeze(member);
    Object.freeze(value);
  }
  return value;
}
