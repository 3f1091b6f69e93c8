// The normative view: which standards and tax rules this version follows, where they
// are published, and what it leaves to the user's judgement.

import { ArrowUpRight, CircleCheck, CircleHelp } from 'lucide-react';
import { errorText } from '../errorText';
import { openLink } from '../links/openLink';
import { SCOPE_SENTENCE } from '../workspace/modes';
import type { Workspace } from '../workspace/useWorkspace';
import { PageHeader } from './common/Parts';

interface Source {
  tag: string;
  title: string;
  detail: string;
  date: string;
  url: string;
}

// Official publications: the standard setter (CINIF), the Chamber of Deputies' compiled
// federal laws, the official gazette (DOF) and the tax authority (SAT).
export const SOURCES: readonly Source[] = [
  {
    tag: 'Información financiera',
    title: 'Normas de Información Financiera 2026',
    detail: 'Base de consulta autorizada del CINIF. Las reglas de Ledgora son implementaciones propias; el libro no se redistribuye.',
    date: 'Edición 2026',
    url: 'https://www.cinif.org.mx/',
  },
  {
    tag: 'Erratas y vigencias',
    title: 'Aclaración editorial de NIF 2025',
    detail: 'A-2, C-9 y C-20. A-2: vigencia para ejercicios que inician a partir del 1 de enero de 2026.',
    date: '28 mar 2025',
    url: 'https://www.cinif.org.mx/',
  },
  {
    tag: 'Control de vigencia',
    title: 'Promulgación y Mejoras 2026',
    detail: 'Mejoras 2026 aplicables en 2026. Nuevas B-1 y B-3: vigentes desde 2028, con aplicación anticipada en 2027.',
    date: '18 dic 2025',
    url: 'https://www.cinif.org.mx/',
  },
  {
    tag: 'Legislación fiscal',
    title: 'Código Fiscal de la Federación',
    detail: 'Documentación soporte, contabilidad y comprobantes. Artículos 28, 29 y 29-A y reglamento aplicable.',
    date: 'Reforma 9 abr 2026',
    url: 'https://www.diputados.gob.mx/LeyesBiblio/pdf/CFF.pdf',
  },
  {
    tag: 'ISR',
    title: 'Ley del Impuesto sobre la Renta',
    detail: 'Bases fiscales y obligaciones por régimen. El resultado contable se concilia con el tratamiento fiscal.',
    date: 'Texto vigente',
    url: 'https://www.diputados.gob.mx/LeyesBiblio/pdf/LISR.pdf',
  },
  {
    tag: 'IVA',
    title: 'Ley del Impuesto al Valor Agregado',
    detail: 'Cobros, pagos, acreditamientos y retenciones. Los importes del XML se conservan como evidencia.',
    date: 'Texto vigente',
    url: 'https://www.diputados.gob.mx/LeyesBiblio/pdf/LIVA.pdf',
  },
  {
    tag: 'Reglas administrativas',
    title: 'Cuarta modificación de la RMF 2026',
    detail: 'Incluye cambios en la regla 2.8.1.6 de contabilidad electrónica. Cada obligación requiere determinar su aplicabilidad.',
    date: '30 oct 2026',
    url: 'https://www.dof.gob.mx/',
  },
  {
    tag: 'Contabilidad electrónica',
    title: 'Anexo 24 de la RMF 2026',
    detail: 'Catálogo, balanza, pólizas y auxiliares. La preparación del archivo se distingue de su presentación ante el SAT.',
    date: '13 ene 2026',
    url: 'https://www.dof.gob.mx/',
  },
  {
    tag: 'Comprobantes fiscales',
    title: 'Anexo 20 · CFDI',
    detail: 'Importación de CFDI 4.0 y relación de facturas, notas de crédito y complementos de pago 2.0.',
    date: 'Versión aplicable',
    url: 'https://www.sat.gob.mx/consultas/35025/formato-de-factura-electronica-(anexo-20)',
  },
];

export function RulesView({ workspace }: { workspace: Workspace }) {
  return (
    <div className="page">
      <PageHeader
        eyebrow="FUENTES Y ALCANCE"
        title="Hecha para México"
        subtitle="Normas contables y disposiciones fiscales, con funciones y vigencias diferentes."
      />
      <section className="rules-intro" aria-labelledby="rules-intro-title">
        <h2 id="rules-intro-title">La regla correcta para el ejercicio correcto.</h2>
        <p>{SCOPE_SENTENCE}</p>
        <p className="rules-cutoff">Fuentes revisadas con corte al 12 de noviembre de 2026 · Consulta siempre las actualizaciones oficiales.</p>
      </section>
      <div className="report-columns">
        <section className="panel" aria-labelledby="automates-title">
          <h2 id="automates-title">
            <CircleCheck size={18} aria-hidden="true" /> Lo que automatiza esta versión
          </h2>
          <p>Partida doble, inventarios PEPS y promedio, método analítico, activos lineales, conciliación y papeles de trabajo federales de los regímenes 601 y 612.</p>
        </section>
        <section className="panel" aria-labelledby="needs-title">
          <h2 id="needs-title">
            <CircleHelp size={18} aria-hidden="true" /> Lo que necesita datos o revisión adicional
          </h2>
          <p>Juicios sobre provisiones, contingencias, deterioro y revelaciones; impuestos locales, regímenes distintos y marcos sectoriales requieren módulos específicos.</p>
        </section>
      </div>
      <ul className="source-list" aria-label="Fuentes">
        {SOURCES.map((source) => (
          <li key={source.title}>
            <a
              href={source.url}
              className="source"
              onClick={(event) => {
                event.preventDefault();
                openLink(source.url).catch((failure) => workspace.notify(errorText(failure), true));
              }}
            >
              <span className="source-tag">{source.tag}</span>
              <strong className="source-title">
                {source.title} <ArrowUpRight size={14} aria-hidden="true" />
              </strong>
              <span className="source-detail">{source.detail}</span>
              <span className="source-date">{source.date}</span>
            </a>
          </li>
        ))}
      </ul>
      <p className="closing-note">
        Los proyectos conservan el paquete de reglas utilizado. Las actualizaciones normativas deben revisarse antes de recalcular periodos anteriores. Las propuestas de normas futuras no se aplican automáticamente.
      </p>
    </div>
  );
}
