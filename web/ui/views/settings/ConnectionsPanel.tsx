import { useState } from 'react';
import { ArrowRight, ExternalLink, FileSpreadsheet, LogOut, MessageCircle, PackageCheck } from 'lucide-react';
import { googleClientSetting, updateGoogleClientSetting } from '../../accounts/googleClientSetting';
import { CHATGPT_USAGE_URL } from '../../accounts/externalAddresses';
import { TextField } from '../../components/Fields';
import { errorText } from '../../errorText';
import { openLink } from '../../links/openLink';
import type { Workspace } from '../../workspace/useWorkspace';
import { Panel } from './Panel';

export function ConnectionsPanel({ workspace }: { workspace: Workspace }) {
  const [googleClient, setGoogleClient] = useState(googleClientSetting);
  const { assistant } = workspace;
  return (
    <Panel title="Conexiones opcionales">
      <div className="connection-list">
        <div className="connection">
          <span className="connection-icon" aria-hidden="true">
            <FileSpreadsheet size={20} />
          </span>
          <div className="connection-body">
            <h3>Google Sheets</h3>
            <p>
              Usa un cliente OAuth de escritorio registrado en tu proyecto de Google. La autorización se realiza en el navegador. Un
              JSON de credenciales se mantiene en memoria hasta que el almacén nativo lo proteja.
            </p>
            <TextField
              label="Client ID o JSON OAuth de escritorio"
              value={googleClient}
              placeholder="….apps.googleusercontent.com"
              spellCheck={false}
              autoComplete="off"
              onValue={(text) => {
                setGoogleClient(text);
                updateGoogleClientSetting(text);
              }}
            />
          </div>
        </div>

        <div className="connection">
          <span className="connection-icon" aria-hidden="true">
            <MessageCircle size={20} />
          </span>
          <div className="connection-body">
            <h3>Tu ChatGPT</h3>
            <p>{assistant.connected ? assistant.email || 'Conectado con tu cuenta' : 'El cálculo contable funciona sin esta conexión.'}</p>
          </div>
          <div className="connection-actions">
            {assistant.connected ? (
              <>
                <button
                  type="button"
                  className="button ghost"
                  onClick={() => openLink(CHATGPT_USAGE_URL).catch((failure) => workspace.notify(errorText(failure), true))}
                >
                  <ExternalLink size={16} aria-hidden="true" />
                  Administrar uso
                </button>
                <button type="button" className="button secondary" onClick={() => void workspace.disconnectChatgpt()}>
                  <LogOut size={16} aria-hidden="true" />
                  Desconectar
                </button>
              </>
            ) : (
              <button type="button" className="button secondary" onClick={() => void workspace.connectChatgpt()}>
                Continuar con ChatGPT
                <ArrowRight size={16} aria-hidden="true" />
              </button>
            )}
          </div>
        </div>

        <div className="connection">
          <span className="connection-icon" aria-hidden="true">
            <PackageCheck size={20} />
          </span>
          <div className="connection-body">
            <h3>CONTPAQi</h3>
            <p>La exportación de pólizas se habilita al validar un perfil del producto y versión de destino con una empresa de prueba.</p>
          </div>
          <div className="connection-actions">
            <span className="badge pending">Validación externa pendiente</span>
          </div>
        </div>
      </div>
    </Panel>
  );
}
