// The screen the application opens on: a student's practice workbooks, their context, and
// for each one the reviewed copy, the changes, the pending points and the questions.

import { useId, useRef, useState } from 'react';
import { AUTHOR_CONTACT_URL, AUTHOR_HANDLE, AUTHOR_PROFILE_URL } from '../accounts/externalAddresses';
import { NoticeBar } from '../components/StatusLayers';
import { errorText } from '../errorText';
import { openLink } from '../links/openLink';
import type { Mode } from '../../engine/types';
import { ContextPanel } from './ContextPanel';
import { HowItWorks, PracticeHeader } from './PracticeHeader';
import { PracticeView } from './PracticeView';
import { StartView } from './StartView';
import { OPENING_PRACTICES, usePracticeScreen } from './usePracticeScreen';
import './practice.css';

export function PracticeScreen({ onOpenWorkspace }: { onOpenWorkspace: (mode: Mode) => void }) {
  const screen = usePracticeScreen();
  const picker = useRef<HTMLInputElement>(null);
  const [howShown, setHowShown] = useState(false);
  const [dragging, setDragging] = useState(false);
  const howId = useId();
  const pickPractices = () => picker.current?.click();
  const open = screen.openPractice;

  const follow = (url: string) => openLink(url).catch((failure) => screen.notify(errorText(failure), true));

  return (
    <div className="practice-screen" aria-busy={screen.busy}>
      <PracticeHeader
        busy={screen.busy}
        howId={howId}
        howShown={howShown}
        onHome={() => screen.open(null)}
        onToggleHow={() => setHowShown((shown) => !shown)}
        onOpenWorkspace={onOpenWorkspace}
      />
      {howShown ? <HowItWorks id={howId} /> : null}

      <main
        className={dragging ? 'practice-main dragging' : 'practice-main'}
        onDragOver={(event) => {
          if (!event.dataTransfer.types.includes('Files')) return;
          event.preventDefault();
          setDragging(true);
        }}
        onDragLeave={(event) => {
          if (event.currentTarget === event.target) setDragging(false);
        }}
        onDrop={(event) => {
          event.preventDefault();
          setDragging(false);
          const files = Array.from(event.dataTransfer.files);
          if (files.length > 0) screen.stageFiles(files);
        }}
      >
        <div className="practice-columns">
          <div className="practice-left">
            {open ? <PracticeView screen={screen} practice={open} onPickPractices={pickPractices} /> : <StartView screen={screen} onPickPractices={pickPractices} />}
          </div>
          <aside className="practice-right" aria-label="Contexto">
            <ContextPanel screen={screen} />
          </aside>
        </div>
      </main>

      {/* The page scrolls inside main, so a notice has a line of its own and covers nothing. */}
      <div className="notice-region">{screen.notice ? <NoticeBar key={screen.notice.id} notice={screen.notice} onClose={screen.dismissNotice} /> : null}</div>

      <footer className="practice-footer">
        <span>Solo contabilidad mexicana. Se conservan tus datos y el archivo original.</span>
        <span className="practice-footer-links">
          <button type="button" className="link-button" onClick={() => void follow(AUTHOR_PROFILE_URL)}>
            Creado por @{AUTHOR_HANDLE}
          </button>
          <button type="button" className="link-button" onClick={() => void follow(AUTHOR_CONTACT_URL)}>
            Contacto
          </button>
        </span>
      </footer>

      <input
        ref={picker}
        type="file"
        multiple
        accept=".xlsx"
        hidden
        tabIndex={-1}
        aria-hidden="true"
        data-picker="practica"
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          // Cleared so that the same file can be chosen again.
          event.target.value = '';
          if (files.length > 0) screen.stageFiles(files);
        }}
      />

      {screen.busyLabel ? (
        <div className="busy-overlay" role="status" aria-live="assertive">
          <div className="busy-panel practice-busy">
            <span className="spinner" aria-hidden="true" />
            <span>
              <strong>{screen.busyLabel || OPENING_PRACTICES}</strong>
              <br />
              Se revisa tu archivo. El original no se modifica.
            </span>
          </div>
        </div>
      ) : null}
    </div>
  );
}
