// What a workspace without an open project shows: what Ledgora is for, and the two
// ways to begin (a project of one's own, or the demonstration).

import { ArrowRight, Building2, Check, Compass, FileSpreadsheet, HardDrive, Sparkles, Upload, UserRound } from 'lucide-react';
import type { Workspace } from '../workspace/useWorkspace';
import { ACCOUNTING_MODES, MODE_TEXT, SCOPE_SENTENCE } from '../workspace/modes';

const MODE_ICONS = { business: Building2, individual: UserRound } as const;

export function WelcomeView({ workspace }: { workspace: Workspace }) {
  return (
    <div className="welcome">
      <section className="hero" aria-labelledby="welcome-title">
        <p className="eyebrow">
          <Sparkles size={14} aria-hidden="true" /> CONTABILIDAD MEXICANA, SIN COMPLICACIONES
        </p>
        <h1 id="welcome-title" className="hero-title">
          Tu contabilidad,
          <br />
          <span className="hero-accent">en orden.</span>
        </h1>
        <p className="hero-lead">
          Un lugar para entender tus números, resolver tus prácticas
          <br /> y trabajar con confianza. Gratis, desde tu computadora.
        </p>
        <ul className="proofs">
          <li>
            <Check size={16} aria-hidden="true" /> Sin suscripción obligatoria
          </li>
          <li>
            <FileSpreadsheet size={16} aria-hidden="true" /> Excel vinculado
          </li>
          <li>
            <HardDrive size={16} aria-hidden="true" /> Datos locales
          </li>
        </ul>
      </section>

      <section className="start" aria-labelledby="start-title">
        <div className="start-heading">
          <div>
            <h2 id="start-title">¿Qué vamos a trabajar?</h2>
            <p>Elige una modalidad. Puedes tener varios proyectos.</p>
          </div>
          <span className="step-tag">01 / EMPEZAR</span>
        </div>
        <div className="mode-cards">
          {ACCOUNTING_MODES.map((mode, index) => {
            const text = MODE_TEXT[mode];
            const Icon = MODE_ICONS[mode];
            return (
              <button key={mode} type="button" className="mode-card" onClick={() => workspace.openNewProjectDialog(mode)}>
                <span className="mode-card-top">
                  <span className="mode-icon" aria-hidden="true">
                    <Icon size={20} />
                  </span>
                  <span className="mode-tag">{text.tag}</span>
                  <span className="mode-number" aria-hidden="true">
                    {String(index + 1).padStart(2, '0')}
                  </span>
                </span>
                <span className="mode-label">{text.label}</span>
                <span className="mode-description">{text.description}</span>
                <span className="mode-action">
                  Crear proyecto <ArrowRight size={16} aria-hidden="true" />
                </span>
              </button>
            );
          })}
        </div>
      </section>

      <section className="demo-block" aria-labelledby="demo-title">
        <span className="demo-icon" aria-hidden="true">
          <Compass size={22} />
        </span>
        <div className="demo-text">
          <h2 id="demo-title">Primero explora, después empieza.</h2>
          <p>Prueba un ejemplo con compras, ventas e inventarios. Tus archivos quedan aparte.</p>
        </div>
        <div className="demo-actions">
          <button type="button" className="button ghost" onClick={workspace.openFilePicker}>
            <Upload size={16} aria-hidden="true" />
            Restaurar un respaldo
          </button>
          <button type="button" className="button secondary" onClick={() => workspace.addDemoProject('business')}>
            Explorar un ejemplo <ArrowRight size={16} aria-hidden="true" />
          </button>
        </div>
      </section>

      <p className="scope-sentence">{SCOPE_SENTENCE}</p>
    </div>
  );
}
