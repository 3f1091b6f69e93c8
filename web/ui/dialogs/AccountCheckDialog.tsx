import { ShieldCheck, X } from 'lucide-react';
import { accountQuestion } from '../accounts/chatgptAccount';
import { Dialog } from '../components/Dialog';
import type { Workspace } from '../workspace/useWorkspace';

/**
 * Asks whether the ChatGPT account that just signed in is the user's own. Anyone on this
 * computer who read the authorization address could have answered it first with their account;
 * closing the dialog counts as "no".
 */
export function AccountCheckDialog({ workspace, email }: { workspace: Workspace; email: string }) {
  const decline = () => workspace.answerAccountCheck(false);
  return (
    <Dialog title="Confirma tu cuenta de ChatGPT" subtitle={accountQuestion(email)} onClose={decline}>
      <div className="dialog-body">
        <p>
          Conserva la conexión solo si reconoces este correo. Si no es tuyo, no se guardará nada y podrás volver a conectar
          tu propia cuenta.
        </p>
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
