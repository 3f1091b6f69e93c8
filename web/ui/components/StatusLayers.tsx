// What floats above the workspace: the loading screen, the busy overlay and notices.

import { CircleAlert, CircleCheck, X } from 'lucide-react';
import type { Notice } from '../workspace/useNotice';
import { LogoMark } from './Logo';

export function LoadingScreen() {
  return (
    <main className="loading-screen" aria-busy="true">
      <LogoMark size={48} />
      <span className="spinner" aria-hidden="true" />
      <p role="status">Abriendo tu espacio contable…</p>
    </main>
  );
}

export function BusyOverlay({ label }: { label: string }) {
  return (
    <div className="busy-overlay" role="status" aria-live="assertive">
      <div className="busy-panel">
        <span className="spinner" aria-hidden="true" />
        <span>{label}…</span>
      </div>
    </div>
  );
}

export function NoticeBar({ notice, onClose }: { notice: Notice; onClose: () => void }) {
  return (
    <div className={notice.error ? 'notice error' : 'notice'} role={notice.error ? 'alert' : 'status'}>
      {notice.error ? <CircleAlert size={18} aria-hidden="true" /> : <CircleCheck size={18} aria-hidden="true" />}
      {notice.list ? (
        <div className="notice-body">
          <span className="notice-text">{notice.text}</span>
          <strong className="notice-list-title">{notice.list.title}</strong>
          {/* Focusable so that a long list can be scrolled from the keyboard. */}
          <ul className="notice-list" aria-label={notice.list.title} tabIndex={0}>
            {notice.list.lines.map((line, index) => (
              <li key={index}>{line}</li>
            ))}
          </ul>
        </div>
      ) : (
        <span className="notice-text">{notice.text}</span>
      )}
      <button type="button" className="icon-button" aria-label="Cerrar aviso" title="Cerrar aviso" onClick={onClose}>
        <X size={16} aria-hidden="true" />
      </button>
    </div>
  );
}
