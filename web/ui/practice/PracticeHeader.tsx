// The practice screen's header: the product mark back to the start, "Cómo funciona" and the
// menu of the accounting workspaces.

import { useEffect, useId, useRef, useState } from 'react';
import { ChevronDown } from 'lucide-react';
import type { Mode } from '../../engine/types';
import { LogoMark } from '../components/Logo';

const WORKSPACE_CHOICES: { mode: Mode; label: string }[] = [
  { mode: 'business', label: 'Empresa comercial' },
  { mode: 'individual', label: 'Persona física' },
];

export function PracticeHeader({
  busy,
  howId,
  howShown,
  onHome,
  onToggleHow,
  onOpenWorkspace,
}: {
  busy: boolean;
  howId: string;
  howShown: boolean;
  onHome: () => void;
  onToggleHow: () => void;
  onOpenWorkspace: (mode: Mode) => void;
}) {
  const [menuOpen, setMenuOpen] = useState(false);
  const menuId = useId();
  const menuButton = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!menuOpen) return undefined;
    menu.current?.querySelector<HTMLButtonElement>('[role=menuitem]')?.focus();
    const close = (event: MouseEvent) => {
      if (!menu.current?.contains(event.target as Node) && event.target !== menuButton.current) setMenuOpen(false);
    };
    document.addEventListener('mousedown', close);
    return () => document.removeEventListener('mousedown', close);
  }, [menuOpen]);

  const onMenuKey = (event: React.KeyboardEvent) => {
    const items = Array.from(menu.current?.querySelectorAll<HTMLButtonElement>('[role=menuitem]') ?? []);
    const at = items.indexOf(document.activeElement as HTMLButtonElement);
    if (event.key === 'Escape') {
      setMenuOpen(false);
      menuButton.current?.focus();
    } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      items[(at + step + items.length) % items.length]?.focus();
    }
  };

  return (
    <header className="practice-header">
      <div className="practice-brand-row">
        <button type="button" className="practice-brand" disabled={busy} onClick={onHome}>
          <LogoMark size={30} />
          <span className="practice-brand-name">
            <span className="visually-hidden">Inicio de </span>Ledgora
          </span>
        </button>
        <span className="practice-brand-country">MÉXICO</span>
      </div>
      <nav className="practice-header-actions" aria-label="Ledgora">
        <button type="button" className="button ghost" aria-expanded={howShown} aria-controls={howShown ? howId : undefined} onClick={onToggleHow}>
          Cómo funciona
        </button>
        <div className="practice-menu">
          <button
            ref={menuButton}
            type="button"
            className="button secondary"
            aria-haspopup="menu"
            aria-expanded={menuOpen}
            aria-controls={menuOpen ? menuId : undefined}
            disabled={busy}
            onClick={() => setMenuOpen((open) => !open)}
          >
            Otras modalidades
            <ChevronDown size={16} aria-hidden="true" />
          </button>
          {menuOpen ? (
            <div
              ref={menu}
              id={menuId}
              role="menu"
              className="practice-menu-list"
              aria-label="Otras modalidades"
              onKeyDown={onMenuKey}
              onBlur={(event) => {
                // Tabbing away closes the menu, as clicking elsewhere does.
                const next = event.relatedTarget as Node | null;
                if (next !== menuButton.current && !menu.current?.contains(next)) setMenuOpen(false);
              }}
            >
              {WORKSPACE_CHOICES.map((choice) => (
                <button key={choice.mode} type="button" role="menuitem" onClick={() => onOpenWorkspace(choice.mode)}>
                  {choice.label}
                </button>
              ))}
            </div>
          ) : null}
        </div>
      </nav>
    </header>
  );
}

export function HowItWorks({ id }: { id?: string }) {
  return (
    <section className="practice-how" id={id} aria-labelledby="practice-how-title">
      <h2 id="practice-how-title">Tu práctica a la izquierda. Su contexto, a la derecha.</h2>
      <ol>
        <li>
          <span className="practice-step">
            <strong>Elige el Excel que quieres corregir.</strong>{' '}
            Puedes enviar varios; cada uno conserva su propia revisión.
          </span>
        </li>
        <li>
          <span className="practice-step">
            <strong>Agrega lo que ayude.</strong>{' '}
            Adjunta un Excel correcto, fotos, CFDI, PDF o una nota como “el asiento en Diario!C1 no funciona”. Es opcional.
          </span>
        </li>
        <li>
          <span className="practice-step">
            <strong>Revisa y descarga.</strong>{' '}
            Se aplican las correcciones comprobables. Las propuestas tomadas de otro Excel muestran su origen y necesitan tu confirmación.
          </span>
        </li>
      </ol>
      <p>Se conservan tus hojas y datos. No tienes que crear una empresa ni volver a capturar las operaciones.</p>
    </section>
  );
}
