// What keeps the period open, listed after a refused closing: each item leads to the place where
// it is resolved.

import { useId } from 'react';
import { ArrowRight } from 'lucide-react';
import type { ClosingBlocker, ClosingPlace } from '../../../engine/periods';
import type { Workspace } from '../../workspace/useWorkspace';
import { countOf } from '../../../shared/plural';
import { placeId, revealById, revealWhenShown } from '../common/reveal';

const labelled = (text: string) => () =>
  [...document.querySelectorAll('label')].find((label) => label.textContent?.trim() === text)?.control as HTMLElement | null;
const reportPanel = () => document.querySelector<HTMLElement>('main [role="tabpanel"]');

/** Where each item leads, as a page address for the link itself. */
function hrefOf(place: ClosingPlace): string {
  switch (place.kind) {
    case 'operation':
      return `#${placeId('movimiento', place.operationId)}`;
    case 'document':
      return `#${placeId('documento', place.documentId)}`;
    case 'entry':
      return `#${placeId('asiento', place.entryId)}`;
    case 'observation':
      return `#observacion-${place.index}`;
    default:
      return `#${place.kind}`;
  }
}

export function goToClosingPlace(workspace: Workspace, place: ClosingPlace): void {
  switch (place.kind) {
    case 'operation':
      // The operation itself, with its fields and its confirmation, whatever page of the table it is on.
      workspace.setView('operations');
      workspace.openMovementDialog(place.operationId);
      return;
    case 'opening':
      workspace.setView('operations');
      workspace.setDialog('opening');
      return;
    case 'document':
      workspace.setView('documents');
      revealById(placeId('documento', place.documentId));
      return;
    case 'entry':
      workspace.setView('operations');
      revealById(placeId('asiento', place.entryId));
      return;
    case 'bank':
    case 'taxData':
      workspace.setReportTab(place.kind === 'bank' ? 'bancos' : 'fiscal');
      workspace.setView('reports');
      revealWhenShown(reportPanel);
      return;
    case 'rfc':
      revealWhenShown(labelled('RFC'));
      return;
    case 'observation':
      workspace.setView('review');
      revealById(`observacion-${place.index}`);
      return;
  }
}

export function ClosingBlockers({ workspace, blockers }: { workspace: Workspace; blockers: readonly ClosingBlocker[] }) {
  const titleId = useId();
  return (
    <section className="closing-blockers" aria-labelledby={titleId}>
      <h3 id={titleId}>
        Para cerrar el periodo falta resolver <span className="count-tag">{countOf(blockers.length, 'pendiente', 'pendientes')}</span>
      </h3>
      <ul>
        {blockers.map((blocker, index) => (
          <li key={index}>
            <a
              href={hrefOf(blocker.place)}
              onClick={(event) => {
                event.preventDefault();
                goToClosingPlace(workspace, blocker.place);
              }}
            >
              <strong>{blocker.title}</strong>
              <span>{blocker.detail}</span>
              <ArrowRight size={15} aria-hidden="true" />
            </a>
          </li>
        ))}
      </ul>
    </section>
  );
}
