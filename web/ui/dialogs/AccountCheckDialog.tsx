import { ShieldCheck, X } from 'lucide-react';
import { ACCOUNT_PROVIDER_NAMES, accountQuestion, type AccountCheck, type AccountProvider } from '../accounts/accountCheck';
import { Dialog } from '../components/Dialog';
import type { Workspace } from '../workspace/useWorkspace';

// What keeping the account leads to, said before the user answers.
const CONSEQUENCES: Readonly<Record<AccountProvider, string>> = {
  chatgpt:
    'Conserva la conexión solo si reconoces este correo. Si no es tuyo, no se guardará nada y podrás volver a conectar tu propia cuenta.',
  google:
    'La hoja se creará en el Drive de esta cuenta solo si reconoces este correo. Si no es tuyo, no se guardará la conexión ni se enviará tu contabilidad.',
};

/**
 * Asks whether the account that just signed in is the user's own. Anyone on this computer who
 * read the authorization address could have answered it first with their account; closing the
 * dialog counts as "no".
 */
export function AccountCheckDialog({ workspace, check }: { workspace: Workspace; check: AccountCheck }) {
  const decline = () => workspace.answerAccountCheck(false);
  return (
    <Dialog title={`Confirma tu cuenta de ${ACCOUNT_PROVIDER_NAMES[check.provider]}`} subtitle={accountQuestion(check.email)} onClose={decline}>
      <div className="dialog-body">
        <p>{CONSEQUENCES[check.provider]}</p>
        <footer className="dialog-footer end">
          <button type="button" className="button secondary" onClick={decline}>
            <X size={16} aria-hidden="true" />
            No es mi cuenta
          </button>
          <button type="button" className="button primary" data-autofocus onClick={() => workspace.answerAccountCheck(true)}>
            <ShieldCheck size={16} aria-hidden="true" />
            Sí, es mi cuenta
          </button>
        </footer>
      </div>
    </Dialog>
  );
}
