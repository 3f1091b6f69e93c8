// The start view: the practices to upload, the context staged with them, and the recents.

import { useId, useRef } from 'react';
import { ArrowRight, FileSpreadsheet, Upload } from 'lucide-react';
import type { PracticeScreenState } from './usePracticeScreen';
import { countOf } from '../../shared/plural';

export function StartView({ screen, onPickPractices }: { screen: PracticeScreenState; onPickPractices: () => void }) {
  const uploadTitle = useId();
  const recentTitle = useId();
  const count = screen.staged.length;
  return (
    <div className="practice-start">
      <section className="practice-hero" aria-labelledby="practice-start-title">
        <p className="practice-eyebrow">PARA TUS PRÁCTICAS DE CONTABILIDAD</p>
        <h1 id="practice-start-title">
          Sube tu Excel.
          <br />
          <span className="practice-accent">Lo conectamos.</span>
        </h1>
        <p className="practice-lead">
          Reviso las fórmulas, conecto las hojas que pueda identificar y te devuelvo una copia de <strong>tu misma práctica</strong>.
        </p>
      </section>

      <section className="practice-upload" aria-labelledby={uploadTitle}>
        <p className="practice-eyebrow">1 · ARCHIVO PRINCIPAL</p>
        <div className="practice-upload-body">
          <FileSpreadsheet size={36} aria-hidden="true" className="practice-upload-icon" />
          <div>
            <h2 id={uploadTitle}>Tu práctica de Excel</h2>
            <p className="practice-muted">
              Arrastra el .xlsx que quieres corregir.
              <br />
              Sus hojas, datos y diseño se conservan.
            </p>
          </div>
        </div>
        <button type="button" className="button secondary" disabled={screen.busy} onClick={onPickPractices}>
          <Upload size={16} aria-hidden="true" />
          {count > 0 ? 'Agregar otra práctica' : 'Subir mi práctica'}
        </button>
        {count > 0 ? (
          <ul className="practice-staged" aria-label="Prácticas seleccionadas">
            {screen.staged.map((file) => (
              <li key={`${file.name}-${file.size}-${file.lastModified}`}>
                <FileSpreadsheet size={16} aria-hidden="true" />
                {file.name}
              </li>
            ))}
          </ul>
        ) : null}
        <p className="practice-muted small">El original siempre queda intacto.</p>
      </section>

      <div className="practice-start-action">
        <button type="button" className="button primary large" disabled={screen.busy || count === 0} onClick={() => void screen.reviewStaged()}>
          {count > 1 ? `Revisar ${count} prácticas con este contexto` : 'Revisar mi práctica con este contexto'}
          <ArrowRight size={18} aria-hidden="true" />
        </button>
        <p className="practice-muted">
          {count > 0
            ? 'Puedes continuar sin contexto. Si lo agregaste, se usará solo para las prácticas seleccionadas.'
            : 'Primero elige tu práctica. Después agrega contexto si lo necesitas.'}
        </p>
      </div>

      <ol className="practice-steps" aria-label="Pasos">
        <li>
          <span className="practice-step-number">1</span> Práctica y contexto
        </li>
        <li>
          <span className="practice-step-number">2</span> Conectamos y revisamos
        </li>
        <li>
          <span className="practice-step-number">3</span> Descargas la copia
        </li>
      </ol>

      {screen.practices.length > 0 ? (
        <section className="practice-recents" aria-labelledby={recentTitle}>
          <div className="practice-recents-head">
            <h2 id={recentTitle}>Tus prácticas recientes</h2>
            <span className="practice-muted small">Guardadas en este equipo</span>
          </div>
          <ul>
            {screen.practices.map((practice) => (
              <li key={practice.id}>
                <button type="button" className="practice-recent" disabled={screen.busy} onClick={() => screen.open(practice.id)}>
                  <FileSpreadsheet size={18} aria-hidden="true" />
                  <span className="practice-recent-name">{practice.studentPractice.fileName}</span>
                  <span className="practice-muted small">
                    {countOf(practice.studentPractice.changes.length, 'cambio', 'cambios')} · {countOf(practice.studentPractice.questions.length, 'pregunta', 'preguntas')}
                  </span>
                </button>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </div>
  );
}
