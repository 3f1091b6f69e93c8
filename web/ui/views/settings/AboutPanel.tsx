import { AtSign, Mail } from 'lucide-react';
import { AUTHOR_CONTACT_URL, AUTHOR_HANDLE, AUTHOR_PROFILE_URL } from '../../accounts/externalAddresses';
import { LogoMark } from '../../components/Logo';
import { errorText } from '../../errorText';
import { openLink } from '../../links/openLink';
import { SCOPE_SENTENCE } from '../../workspace/modes';
import type { Workspace } from '../../workspace/useWorkspace';

export const PRODUCT_VERSION = '0.1';

export function AboutPanel({ workspace }: { workspace: Workspace }) {
  const open = (url: string) => openLink(url).catch((failure) => workspace.notify(errorText(failure), true));
  return (
    <section className="panel about" aria-labelledby="about-title">
      <div className="about-brand">
        <LogoMark size={44} />
        <div>
          <h2 id="about-title">Contabilidad clara. Hecha para México.</h2>
          <p className="about-version">Ledgora · versión {PRODUCT_VERSION}</p>
        </div>
      </div>
      <p>{SCOPE_SENTENCE}</p>
      <p className="about-credit">
        Creado por
        <button type="button" className="link-button" onClick={() => open(AUTHOR_PROFILE_URL)}>
          <AtSign size={14} aria-hidden="true" />
          {AUTHOR_HANDLE}
        </button>
        <button type="button" className="link-button" onClick={() => open(AUTHOR_CONTACT_URL)}>
          <Mail size={14} aria-hidden="true" />
          {AUTHOR_CONTACT_URL.replace(/^mailto:/, '')}
        </button>
      </p>
      <p className="about-note">
        Los cálculos y revisiones cubren los módulos implementados. Revisa el alcance y los pendientes antes de usar resultados
        profesionales.
      </p>
    </section>
  );
}
