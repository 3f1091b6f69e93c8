// The questions of the latest review as cards, and the practice's chat below them: answers and
// general indications go into the next review; nothing is filled in by guessing.

import { useEffect, useId, useRef } from 'react';
import { Copy, ExternalLink, Send } from 'lucide-react';
import { ACCEPT_PROPOSAL, DECLINE_PROPOSAL, explanationWithoutProposal, type Question } from '../../practice/repair';
import { isDesktopHost } from '../host/bridge';
import type { PracticeProject } from './practiceProjects';
import { orderedQuestions } from './practiceText';
import { CHATGPT_URL, type PracticeScreenState } from './usePracticeScreen';

const CARDS_SHOWN = 4;

export function PracticeQuestions({ screen, practice }: { screen: PracticeScreenState; practice: PracticeProject }) {
  const record = practice.studentPractice;
  const ordered = orderedQuestions(record);
  const chosenId = useId();
  const chatId = useId();
  const chatTitle = useId();
  const conversation = useRef<HTMLOListElement>(null);
  // The newest message in view after each review.
  useEffect(() => {
    const list = conversation.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [record.messages.length]);

  return (
    <>
      {ordered.length > 0 ? (
        <section className="practice-questions" aria-labelledby="practice-questions-title">
          <h2 id="practice-questions-title">Estas son las dudas de tu archivo</h2>
          <p>Solo te pregunto lo que no puedo deducir de tu archivo.</p>
          <details className="practice-help">
            <summary>¿Cómo encuentro una celda de origen?</summary>
            <p>
              Abre tu Excel y busca el importe o fórmula que corresponde a esa cuenta. La letra de la columna y el número de fila forman su dirección: D8,
              por ejemplo. Escríbela junto al nombre de la hoja: Diario!D8. Si son varias celdas que deben sumarse, usa Diario!D8:D12. Para nombres con
              espacios: 'Esquemas de mayor'!F18.
            </p>
            <p>Si no sabes de dónde sale, adjunta el enunciado y conserva la duda. Un importe desconocido no se rellena con cero para que cuadre.</p>
          </details>
          <ul className="practice-question-cards">
            {ordered.slice(0, CARDS_SHOWN).map(({ question, related }) =>
              question.kind === 'confirm' ? (
                <ConfirmCard key={question.id} screen={screen} question={question} related={related} />
              ) : (
                <QuestionCard key={question.id} screen={screen} id={question.id} title={question.title} explanation={question.explanation} placeholder={question.placeholder} related={related} />
              ),
            )}
          </ul>
          {ordered.length > CARDS_SHOWN ? (
            <p className="practice-muted">También puedes elegir cualquiera de las {ordered.length} preguntas en el chat de abajo.</p>
          ) : null}
        </section>
      ) : null}

      <section className="practice-chat" aria-labelledby={chatTitle}>
        <div className="practice-chat-head">
          <h2 id={chatTitle}>Agrega una indicación o el dato que falta</h2>
          <span className="practice-tag">Gratis</span>
        </div>
        {record.messages.length > 0 ? (
          // Focusable so that a long conversation can be scrolled from the keyboard.
          <ol ref={conversation} className="practice-messages" aria-label="Conversación de esta práctica" tabIndex={0}>
            {record.messages.map((message) => (
              <li key={message.id} className={message.role === 'user' ? 'from-user' : 'from-assistant'}>
                <span className="practice-message-author">{message.role === 'user' ? 'Tú' : 'Ledgora'}</span>
                <p>{message.text}</p>
              </li>
            ))}
          </ol>
        ) : null}
        <label htmlFor={chosenId} className="practice-label">
          ¿Qué dato estás aclarando?
        </label>
        <select id={chosenId} className="practice-select" value={screen.chosenQuestion} disabled={screen.busy} onChange={(event) => screen.setChosenQuestion(event.target.value)}>
          <option value="">Una indicación general</option>
          {ordered.map(({ question }) => (
            <option key={question.id} value={question.id}>
              {question.title}
            </option>
          ))}
        </select>
        <label htmlFor={chatId} className="visually-hidden">
          Tu indicación
        </label>
        <div className="practice-chat-row">
          <textarea
            id={chatId}
            rows={2}
            className="practice-note"
            value={screen.chatText}
            disabled={screen.busy}
            placeholder="Agrega una indicación o el dato que falta"
            onChange={(event) => screen.setChatText(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !event.shiftKey) {
                event.preventDefault();
                screen.sendChat();
              }
            }}
          />
          <button type="button" className="icon-button solid" aria-label="Enviar" title="Enviar" disabled={screen.busy || screen.chatText.trim() === ''} onClick={screen.sendChat}>
            <Send size={18} aria-hidden="true" />
          </button>
        </div>
        <p className="practice-muted small">Las referencias se aplican a tu Excel. Una indicación ambigua se conserva como nota hasta que pueda comprobarse.</p>
        <details className="practice-fold">
          <summary>Consultar una duda en mi ChatGPT ↗</summary>
          <p className="practice-muted">
            Escribe arriba una pregunta específica. Se copiarán tu pregunta y el resumen de incidencias para que los revises y pegues en tu cuenta de
            ChatGPT. El archivo completo permanece aquí.
          </p>
          <div className="practice-chatgpt-actions">
            <button type="button" className="button secondary" disabled={screen.busy} onClick={() => void screen.copyQuery()}>
              <Copy size={16} aria-hidden="true" />
              Copiar consulta
            </button>
            {isDesktopHost() ? (
              <button type="button" className="button ghost" onClick={screen.openChatgptInHost}>
                <ExternalLink size={16} aria-hidden="true" />
                Abrir ChatGPT ↗
              </button>
            ) : (
              <a className="button ghost" href={CHATGPT_URL} target="_blank" rel="noopener noreferrer">
                <ExternalLink size={16} aria-hidden="true" />
                Abrir ChatGPT ↗
              </a>
            )}
          </div>
        </details>
      </section>
    </>
  );
}

function QuestionCard({
  screen,
  id,
  title,
  explanation,
  placeholder,
  related,
}: {
  screen: PracticeScreenState;
  id: string;
  title: string;
  explanation: string;
  placeholder: string;
  related: boolean;
}) {
  const fieldId = useId();
  const value = screen.answerFields[id] ?? '';
  return (
    <li className="practice-question">
      {related ? <span className="practice-tag accent">Relacionado con tu indicación</span> : null}
      <h3>{title}</h3>
      <p className="practice-muted">{explanation}</p>
      <form
        className="practice-answer"
        onSubmit={(event) => {
          event.preventDefault();
          if (value.trim() !== '') void screen.answerQuestion(id, value, 'Comprobando tu aclaración');
        }}
      >
        <label htmlFor={fieldId} className="visually-hidden">
          Respuesta para {title}
        </label>
        <input id={fieldId} type="text" className="practice-input" value={value} placeholder={placeholder} disabled={screen.busy} onChange={(event) => screen.setAnswerField(id, event.target.value)} />
        <button type="submit" className="button primary" disabled={screen.busy || value.trim() === ''}>
          Aplicar dato
        </button>
      </form>
    </li>
  );
}

/**
 * A correction offered for the user's confirmation: the figure is replaced by the formula only
 * when the user accepts it, and kept as typed when the user declines it.
 */
function ConfirmCard({ screen, question, related }: { screen: PracticeScreenState; question: Question; related: boolean }) {
  const titleId = useId();
  return (
    <li className="practice-question practice-confirm" aria-labelledby={titleId}>
      {related ? <span className="practice-tag accent">Relacionado con tu indicación</span> : null}
      <h3 id={titleId}>{question.title}</h3>
      {/* The formula is shown on its own line below, so the explanation does not repeat it. */}
      <p className="practice-muted">{explanationWithoutProposal(question)}</p>
      {question.proposal ? (
        <p className="practice-formula">
          <span>Fórmula propuesta </span>
          <code>={question.proposal}</code>
        </p>
      ) : null}
      <div className="practice-confirm-actions">
        <button type="button" className="button primary" disabled={screen.busy} onClick={() => void screen.answerQuestion(question.id, ACCEPT_PROPOSAL, 'Comprobando tu aclaración')}>
          {question.labels?.accept ?? ACCEPT_PROPOSAL}
        </button>
        <button type="button" className="button secondary" disabled={screen.busy} onClick={() => void screen.answerQuestion(question.id, DECLINE_PROPOSAL, 'Comprobando tu aclaración')}>
          {question.labels?.decline ?? DECLINE_PROPOSAL}
        </button>
      </div>
    </li>
  );
}
