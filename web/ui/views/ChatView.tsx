// Asistente: the guided chat reads typed instructions into proposals that change the
// project only once confirmed; beside it, the optional question to the user's own ChatGPT.

import { useId } from 'react';
import { Bot, MessageSquareText, Paperclip, SendHorizontal, Sparkles } from 'lucide-react';
import { addRevision, applyProposal, interpretMessage, newId } from '../../engine';
import type { ChatMessage, EngineResult, Project } from '../../engine/types';
import { askAssistant } from '../accounts/chatgptAccount';
import type { Workspace } from '../workspace/useWorkspace';
import { formatPeriod, formatTime } from './common/display';
import { PageHeader } from './common/Parts';

const EXAMPLES = ['El periodo es enero de 2026', 'Usar método analítico', 'Cambiar a PEPS'];

/** What the user's ChatGPT receives: the period, mode, method and observations, never the documents. */
export function reviewContext(project: Project, result: EngineResult | null): string {
  return JSON.stringify({
    jurisdiction: 'MX',
    period: project.period,
    mode: project.mode,
    inventorySystem: project.inventorySystem,
    ...(result ? { issues: result.issues.map(({ code, title, detail, suggestion }) => ({ code, title, detail, suggestion })) } : {}),
  });
}

function ChatgptPanel({ workspace, project }: { workspace: Workspace; project: Project }) {
  const questionId = useId();
  const { assistant, chatgptQuestion, chatgptAnswer } = workspace;
  const ask = () =>
    workspace.runBusy('Consultando tu ChatGPT', async () => {
      const answer = await askAssistant(chatgptQuestion, reviewContext(project, workspace.result));
      workspace.setChatgptAnswer(typeof answer === 'string' ? answer : JSON.stringify(answer));
    });
  return (
    <section className="panel chatgpt-panel" aria-labelledby="chatgpt-title">
      <header className="report-heading">
        <h2 id="chatgpt-title">
          <Sparkles size={18} aria-hidden="true" /> Preguntas más abiertas
        </h2>
        <span className={assistant.connected ? 'badge open' : 'badge muted'}>{assistant.connected ? 'Cuenta conectada' : 'Opcional · cuenta propia'}</span>
      </header>
      <p className="panel-note">Si lo deseas, consulta con tu propio ChatGPT. Tú eliges qué información compartir.</p>
      {assistant.connected ? (
        <>
          <label htmlFor={questionId} className="visually-hidden">
            Pregunta a ChatGPT
          </label>
          <textarea
            id={questionId}
            className="chat-textarea"
            rows={3}
            placeholder="¿Qué significa esta observación?"
            value={chatgptQuestion}
            onChange={(event) => workspace.setChatgptQuestion(event.target.value)}
          />
          <button type="button" className="button primary full" disabled={chatgptQuestion.trim() === ''} onClick={() => void ask()}>
            Consultar con contexto de revisión
          </button>
          <p className="panel-note">Se enviarán periodo, modalidad y observaciones. Los archivos originales no se adjuntan.</p>
        </>
      ) : (
        <button type="button" className="button secondary full" onClick={() => void workspace.connectChatgpt('ChatGPT conectado con tu cuenta.')}>
          Continuar con ChatGPT{' '}
        </button>
      )}
      {chatgptAnswer !== null ? <div className="chatgpt-answer">{chatgptAnswer}</div> : null}
    </section>
  );
}

export function ChatView({ workspace, project }: { workspace: Workspace; project: Project }) {
  const inputId = useId();
  const input = workspace.chatInput;

  const send = () => {
    const text = input.trim();
    if (text === '') return;
    const at = new Date().toISOString();
    const proposal = interpretMessage(project, text);
    const messages: ChatMessage[] = [
      { id: newId(), role: 'user', text, at },
      { id: newId(), role: 'assistant', text: proposal.message, at, proposal },
    ];
    if (workspace.changeProject((p) => ({ ...p, chat: [...p.chat, ...messages] }))) workspace.setChatInput('');
  };

  const confirm = (message: ChatMessage) => {
    const proposal = message.proposal;
    if (!proposal) return;
    const applied = workspace.changeProject((p) => {
      const changed = applyProposal(addRevision(p, 'Antes de aplicar indicación del chat'), proposal);
      return {
        ...changed,
        chat: changed.chat.map((other) => {
          if (other.id !== message.id) return other;
          const { proposal: _done, ...rest } = other;
          return { ...rest, text: `${other.text}\nCambio confirmado y reportes actualizados.` };
        }),
      };
    });
    if (applied) workspace.notify('Información confirmada. Se actualizaron los cálculos.');
  };

  return (
    <div className="page">
      <PageHeader
        eyebrow="INFORMACIÓN QUE COMPLETA TU TRABAJO"
        title="Asistente del proyecto"
        subtitle="Agrega datos, aclara pendientes y entiende tus registros. El chat guiado es gratis."
        action={<span className="badge open">Sin IA obligatoria</span>}
      />
      <div className="chat-layout">
        <section className="panel chat-panel" aria-label="Conversación">
          <ol className="chat-messages">
            <li className="chat-message assistant">
              <Bot size={18} aria-hidden="true" />
              <div>
                <strong>Un poco más de contexto ayuda mucho.</strong>
                <p>Puedes decirme el periodo, el método o una operación nueva. Te mostraré la propuesta antes de modificar los datos.</p>
              </div>
            </li>
            {project.chat.map((message) => (
              <li key={message.id} className={`chat-message ${message.role}`}>
                {message.role === 'assistant' ? <Bot size={18} aria-hidden="true" /> : <MessageSquareText size={18} aria-hidden="true" />}
                <div>
                  <p className="chat-text">{message.text}</p>
                  <time dateTime={message.at}>{formatTime(message.at)}</time>
                  {message.proposal ? (
                    message.proposal.kind === 'clarification' ? (
                      <button type="button" className="button secondary small" onClick={() => workspace.openMovementDialog()}>
                        Abrir captura de movimiento
                      </button>
                    ) : (
                      <button type="button" className="button primary small" onClick={() => confirm(message)}>
                        Confirmar información
                      </button>
                    )
                  ) : null}
                </div>
              </li>
            ))}
          </ol>
          <div className="chat-examples">
            {EXAMPLES.map((example) => (
              <button key={example} type="button" className="chip" onClick={() => workspace.setChatInput(example)}>
                {example}
              </button>
            ))}
          </div>
          <form
            className="chat-input"
            onSubmit={(event) => {
              event.preventDefault();
              send();
            }}
          >
            <button type="button" className="icon-button" aria-label="Adjuntar archivos" title="Adjuntar archivos" onClick={workspace.openFilePicker}>
              <Paperclip size={18} aria-hidden="true" />
            </button>
            <label htmlFor={inputId} className="visually-hidden">
              Mensaje para el asistente
            </label>
            <textarea
              id={inputId}
              rows={2}
              placeholder="Escribe la información que quieres agregar…"
              value={input}
              onChange={(event) => workspace.setChatInput(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter' && !event.shiftKey) {
                  event.preventDefault();
                  send();
                }
              }}
            />
            <button type="submit" className="icon-button solid" aria-label="Enviar" title="Enviar" disabled={input.trim() === '' || project.closed}>
              <SendHorizontal size={18} aria-hidden="true" />
            </button>
          </form>
          <p className="panel-note">Solo los datos confirmados entran al cálculo. Cada cambio queda en el historial.</p>
        </section>
        <aside className="chat-side">
          <ChatgptPanel workspace={workspace} project={project} />
          <section className="panel" aria-labelledby="context-title">
            <h2 id="context-title">Contexto confirmado</h2>
            <dl className="context-list">
              <div>
                <dt>Periodo</dt>
                <dd>{formatPeriod(project.period)}</dd>
              </div>
              <div>
                <dt>Método</dt>
                <dd>{project.inventorySystem === 'analytical' ? 'Analítico' : 'Perpetuos'}</dd>
              </div>
              <div>
                <dt>Valuación</dt>
                <dd>{project.valuation === 'fifo' ? 'PEPS' : 'Promedio móvil'}</dd>
              </div>
              <div>
                <dt>Documentos</dt>
                <dd>{project.documents.length}</dd>
              </div>
            </dl>
            {project.notes.length > 0 ? (
              <ul className="note-list">
                {project.notes.map((note, index) => (
                  <li key={index}>{note}</li>
                ))}
              </ul>
            ) : null}
          </section>
        </aside>
      </div>
    </div>
  );
}
