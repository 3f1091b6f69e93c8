// The three kinds of project and how the interface names them.

import type { Mode } from '../../engine/types';

export interface ModeText {
  label: string;
  title: string;
  description: string;
  tag: string;
  regimeLine: string;
  namePlaceholder: string;
}

export const MODE_TEXT: Record<Mode, ModeText> = {
  student: {
    label: 'Prácticas universitarias',
    title: 'Aprende mientras resuelves',
    description: 'Analítico o perpetuos. Revisa tu práctica y entiende cada asiento.',
    tag: 'Para estudiantes',
    regimeLine: 'Uso académico',
    namePlaceholder: 'Ej. Práctica de inventarios',
  },
  business: {
    label: 'Empresa comercial',
    title: 'Tu empresa, en orden',
    description: 'Documentos, inventarios y cierres que puedes seguir hasta su origen.',
    tag: 'Persona moral · 601',
    regimeLine: 'Régimen general de personas morales',
    namePlaceholder: 'Ej. Comercializadora del Pacífico',
  },
  individual: {
    label: 'Persona física',
    title: 'Menos pendientes, más claridad',
    description: 'Organiza cobros, pagos y papeles de trabajo de tu actividad.',
    tag: 'Actividad empresarial · 612',
    regimeLine: 'Actividad empresarial y profesional',
    namePlaceholder: 'Ej. Comercializadora del Pacífico',
  },
};

/** Accounting projects are created only in these modes; practices have their own screen. */
export const ACCOUNTING_MODES = ['business', 'individual'] as const;
export type AccountingMode = (typeof ACCOUNTING_MODES)[number];

export const SCOPE_SENTENCE =
  'Ledgora está diseñada exclusivamente para contabilidad y obligaciones fiscales de México, dentro de los regímenes, ejercicios y módulos indicados.';

export const PERIOD_MIN = '2025-01';
export const PERIOD_MAX = '2026-12';
// A month of 2025 or 2026. Months outside 01-12 are refused too: the project check
// on loading would otherwise set the project aside at the next start.
const SELECTABLE_PERIOD = /^(2025|2026)-(0[1-9]|1[0-2])$/;

export function isSelectablePeriod(period: string): boolean {
  return SELECTABLE_PERIOD.test(period);
}
