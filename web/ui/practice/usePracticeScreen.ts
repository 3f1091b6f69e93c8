// The state and actions of the practice screen. Every action runs through one single-flight
// guard: while one runs, another is ignored, the overlay shows its label and the controls are
// disabled. A review is stored only when it completed; a failure leaves the stored practice as it was.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ACCEPT_PROPOSAL, confirmationAnswer, DECLINE_PROPOSAL, runPracticeReview, type PracticeAttachment, type PracticeRecord } from '../../practice/repair';
import { errorText } from '../errorText';
import { exportFile } from '../files/exportFile';
import { isDesktopHost } from '../host/bridge';
import { openLink } from '../links/openLink';
import { loadProjects, saveProject } from '../storage/projectStorage';
import { useNotice } from '../workspace/useNotice';
import { decodeBase64 } from './encodeBase64';
import { newPracticeProject, placePractice, readPracticeProject, reviewedRecord, type PracticeProject } from './practiceProjects';
import { chatgptQuery, copyFileName, idPlace, isDirtyNote, pendingSheetFor, qualifyCells, setAsideNotice, setAsidePractices, stagePractices } from './practiceText';
import { countOf } from '../../shared/plural';

export const OPENING_PRACTICES = 'Abriendo tus prácticas';
export const SAVE_FAILED = 'No se pudo guardar esta revisión. Reintenta antes de cerrar Ledgora. ';
export const CHATGPT_URL = 'https://chatgpt.com/';
const NOTE_FIRST = 'Primero pulsa Revisar con este contexto: la nota nueva todavía no está incluida en la copia.';
const NOTE_BEFORE_MODEL = 'Revisa primero la nota nueva para actualizar las propuestas del modelo.';

const APPLIED_REPLY = 'Tu aclaración se aplicó y la nueva copia quedó guardada. Revisa el cambio antes de descargarla.';

/** An answer as the button the student pressed says it. */
const answerWords = (question: { labels?: { accept: string; decline: string } } | undefined, answer: string) =>
  question?.labels === undefined ? answer : answer === ACCEPT_PROPOSAL ? question.labels.accept : answer === DECLINE_PROPOSAL ? question.labels.decline : answer;

const placeLabel = (id: string) => {
  const place = idPlace(id);
  return place ? `${place.sheet}!${place.cell}` : id;
};

/** What the re-review did with the answers typed into the question cards. */
function typedAnswersNote(typed: number, stillAsked: number): string {
  if (typed === 0) return '';
  const given = typed === 1 ? ' Se incluyó el dato que escribiste en una pregunta' : ` Se incluyeron los ${typed} datos que escribiste en las preguntas`;
  if (stillAsked === 0) return `${given}.`;
  return `${given}; ${stillAsked === 1 ? 'uno aún necesita' : `${stillAsked} aún necesitan`} aclaración y se conserva lo que escribiste.`;
}

let messageCounter = 0;
const messageId = () => {
  messageCounter += 1;
  return `m-${Date.now().toString(36)}-${messageCounter}`;
};

/** Lets the overlay appear before a long review starts. */
const repaint = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

interface StagedContext {
  attachments: PracticeAttachment[];
  note: string;
}

export function usePracticeScreen() {
  const [practices, setPractices] = useState<PracticeProject[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [staged, setStaged] = useState<File[]>([]);
  const [stagedContext, setStagedContext] = useState<StagedContext>({ attachments: [], note: '' });
  const [openId, setOpenId] = useState<string | null>(null);
  const [unreviewedNotes, setUnreviewedNotes] = useState<Record<string, string>>({});
  const [answerFields, setAnswerFields] = useState<Record<string, string>>({});
  const [chosenQuestion, setChosenQuestion] = useState('');
  const [chatText, setChatText] = useState('');
  const [changesShown, setChangesShown] = useState(false);
  const [busyLabel, setBusyLabel] = useState<string | null>(OPENING_PRACTICES);
  const { notice, notify, dismissNotice } = useNotice();
  const running = useRef(false);
  const practicesRef = useRef(practices);
  practicesRef.current = practices;

  useEffect(() => {
    let cancelled = false;
    loadProjects()
      .then(
        (records) => {
          if (cancelled) return;
          setPractices(records.map(readPracticeProject).filter((practice): practice is PracticeProject => practice !== null));
        },
        (failure) => {
          if (!cancelled) notify(errorText(failure), true);
        },
      )
      .finally(() => {
        if (cancelled) return;
        setLoaded(true);
        setBusyLabel(null);
      });
    return () => {
      cancelled = true;
    };
  }, [notify]);

  const openPractice = practices.find((practice) => practice.id === openId) ?? null;
  const currentNote = openPractice ? (unreviewedNotes[openPractice.id] ?? openPractice.studentPractice.contextNote) : stagedContext.note;
  const noteDirty = openPractice ? isDirtyNote(unreviewedNotes[openPractice.id], openPractice.studentPractice) : false;

  /** The single-flight guard: one action at a time, its failure becomes the notice. */
  const runAction = useCallback(
    async (label: string, action: () => Promise<void>) => {
      if (running.current) return;
      running.current = true;
      setBusyLabel(label);
      try {
        await action();
      } catch (failure) {
        notify(errorText(failure), true);
      } finally {
        running.current = false;
        setBusyLabel(null);
      }
    },
    [notify],
  );

  const resetPracticeView = useCallback(() => {
    setChangesShown(false);
    setChosenQuestion('');
    setAnswerFields({});
    setChatText('');
  }, []);

  /** Reviews a practice from its original with everything given so far, and stores the result. */
  const reviewAndStorePractice = useCallback(
    async (project: PracticeProject, answers?: Record<string, string>, finish?: (record: PracticeRecord) => PracticeRecord): Promise<PracticeProject> => {
      const record = project.studentPractice;
      setBusyLabel(`Conectando y revisando ${record.fileName}`);
      await repaint();
      const given = answers ?? record.answers;
      const result = await runPracticeReview(decodeBase64(record.original), record.fileName, given, {
        instruction: record.contextNote ?? '',
        references: record.attachments.map((attachment) => ({ name: attachment.name, data: decodeBase64(attachment.data), text: attachment.text })),
        acceptedSuggestionIds: record.acceptedContextIds,
      });
      let next = await reviewedRecord(record, { ...given }, result);
      if (finish) next = finish(next);
      const stored: PracticeProject = { ...project, studentPractice: next, updatedAt: new Date().toISOString() };
      try {
        await saveProject(stored);
      } catch (failure) {
        throw new Error(SAVE_FAILED + errorText(failure));
      }
      setPractices((current) => placePractice(current, stored));
      setUnreviewedNotes((notes) => {
        const { [project.id]: _dropped, ...rest } = notes;
        return rest;
      });
      return stored;
    },
    [],
  );

  /** The open practice with the note as it is typed now. */
  const withCurrentNote = useCallback(
    (project: PracticeProject, changes: Partial<PracticeRecord> = {}): PracticeProject => ({
      ...project,
      studentPractice: { ...project.studentPractice, contextNote: (unreviewedNotes[project.id] ?? project.studentPractice.contextNote).trim(), ...changes },
    }),
    [unreviewedNotes],
  );

  const stageFiles = useCallback(
    (files: File[]) => {
      if (running.current) return;
      // Every file left out is named with its reason, whether or not another one was taken.
      const setAside = setAsidePractices(files);
      let taken: File[];
      try {
        // Checked before any state changes: a refusal stages nothing and leaves the practice open.
        taken = stagePractices([], files);
      } catch (failure) {
        notify([errorText(failure), ...setAside].join('\n'), true);
        return;
      }
      setStaged((current) => stagePractices(current, files));
      setOpenId(null);
      resetPracticeView();
      if (setAside.length > 0) notify(setAsideNotice(taken.length, setAside), true);
    },
    [notify, resetPracticeView],
  );

  const reviewStaged = useCallback(
    () =>
      runAction('Preparando las prácticas', async () => {
        const files = [...staged];
        const failed: File[] = [];
        const failures: string[] = [];
        let done = 0;
        for (const [index, file] of files.entries()) {
          setBusyLabel(`Abriendo ${index + 1} de ${files.length}: ${file.name}`);
          try {
            const bytes = new Uint8Array(await file.arrayBuffer());
            const project = await newPracticeProject(file.name, bytes, stagedContext.attachments, stagedContext.note);
            const stored = await reviewAndStorePractice(project);
            setOpenId(stored.id);
            resetPracticeView();
            done += 1;
          } catch (failure) {
            failed.push(file);
            failures.push(`${file.name}: ${errorText(failure)}`);
          }
        }
        setStaged(failed);
        if (failures.length > 0) {
          setOpenId(null);
          resetPracticeView();
          notify(
            `${countOf(done, 'práctica revisada y guardada', 'prácticas revisadas y guardadas')}. ${
              failures.length === 1 ? '1 no se completó; sigue seleccionada para reintentar.' : `${failures.length} no se completaron; siguen seleccionadas para reintentar.`
            }\n${failures.join('\n')}`,
            true,
          );
          return;
        }
        setStagedContext({ attachments: [], note: '' });
        if (done > 1) notify(`${done} prácticas revisadas y guardadas por separado. Puedes abrirlas desde Mis prácticas.`);
      }),
    [runAction, staged, stagedContext, reviewAndStorePractice, resetPracticeView, notify],
  );

  const addContextFiles = useCallback(
    (files: File[]) =>
      runAction('Leyendo los archivos de contexto', async () => {
        // The import module (with pdf.js and tesseract.js behind it) loads with the first context file.
        const { readContextFiles } = await import('../../import');
        const attachments = await readContextFiles(files, (message) => setBusyLabel(message));
        if (!openPractice) {
          setStagedContext((current) => ({ ...current, attachments: [...current.attachments, ...attachments] }));
          return;
        }
        await reviewAndStorePractice(withCurrentNote(openPractice, { attachments: [...openPractice.studentPractice.attachments, ...attachments] }));
      }),
    [runAction, openPractice, reviewAndStorePractice, withCurrentNote],
  );

  const removeAttachment = useCallback(
    (index: number) => {
      if (!openPractice) {
        if (running.current) return;
        setStagedContext((current) => ({ ...current, attachments: current.attachments.filter((_, at) => at !== index) }));
        return;
      }
      void runAction('Actualizando las referencias de esta práctica', async () => {
        const attachments = openPractice.studentPractice.attachments.filter((_, at) => at !== index);
        await reviewAndStorePractice(withCurrentNote(openPractice, { attachments, acceptedContextIds: [] }));
        notify('Archivo de contexto retirado. La revisión se reconstruyó desde el original; las fórmulas de modelos necesitan confirmación nuevamente.');
      });
    },
    [openPractice, runAction, reviewAndStorePractice, withCurrentNote, notify],
  );

  const setNote = useCallback(
    (note: string) => {
      if (openPractice) setUnreviewedNotes((notes) => ({ ...notes, [openPractice.id]: note }));
      else setStagedContext((current) => ({ ...current, note }));
    },
    [openPractice],
  );

  /**
   * Reviews the open practice with the current note and with every answer typed into a question
   * card and not yet applied: nothing typed is dropped silently.
   */
  const reviewWithContext = useCallback(
    () =>
      runAction('Revisando el contexto', async () => {
        if (!openPractice) return;
        const record = openPractice.studentPractice;
        const typed = record.questions
          .filter((question) => question.kind !== 'confirm' && (answerFields[question.id] ?? '').trim() !== '')
          .map((question) => ({ question, answer: answerFields[question.id].trim() }));
        const answers = { ...record.answers, ...Object.fromEntries(typed.map(({ question, answer }) => [question.id, answer])) };
        let stillAsked: string[] = [];
        await reviewAndStorePractice(withCurrentNote(openPractice), answers, (next) => {
          stillAsked = typed.filter(({ question }) => next.questions.some((item) => item.id === question.id)).map(({ question }) => question.id);
          const messages = typed.flatMap(({ question, answer }) => {
            const again = next.questions.find((item) => item.id === question.id);
            return [
              { id: messageId(), role: 'user' as const, text: `${question.title}\n${answer}` },
              { id: messageId(), role: 'assistant' as const, text: again ? `Todavía falta aclarar este dato. ${again.explanation}` : APPLIED_REPLY },
            ];
          });
          return { ...next, messages: [...next.messages, ...messages] };
        });
        setAnswerFields((fields) => {
          const kept = { ...fields };
          for (const { question } of typed) if (!stillAsked.includes(question.id)) delete kept[question.id];
          return kept;
        });
        notify(
          `El contexto y la nueva revisión quedaron guardados. Consulta las notas y propuestas antes de descargar.${typedAnswersNote(typed.length, stillAsked.length)}`,
          stillAsked.length > 0,
        );
      }),
    [runAction, openPractice, answerFields, reviewAndStorePractice, withCurrentNote, notify],
  );

  /** Stores an answer to a question and reviews the practice again with it. */
  const answerQuestion = useCallback(
    (questionId: string, typed: string, busy: string) =>
      runAction(busy, async () => {
        if (!openPractice) return;
        const answer = typed.trim();
        if (answer === '') return;
        const record = openPractice.studentPractice;
        const question = record.questions.find((item) => item.id === questionId);
        const answers = { ...record.answers, [questionId]: answer };
        let asked = false;
        await reviewAndStorePractice(withCurrentNote(openPractice), answers, (next) => {
          const again = next.questions.find((item) => item.id === questionId);
          asked = again !== undefined;
          const place = idPlace(questionId);
          const reply = again
            ? `Todavía falta aclarar este dato. ${again.explanation}`
            : answer === DECLINE_PROPOSAL && place && question?.labels
              ? `Conservé como texto tus importes de ${place.sheet}. El informe de la copia lo registra como decisión tuya.`
              : answer === DECLINE_PROPOSAL && place
              ? `Conservé tu cifra de ${place.sheet}!${place.cell}. El informe de la copia la registra como decisión tuya.`
              : APPLIED_REPLY;
          return {
            ...next,
            messages: [
              ...next.messages,
              { id: messageId(), role: 'user', text: `${question?.title ?? placeLabel(questionId)}\n${answerWords(question, answer)}` },
              { id: messageId(), role: 'assistant', text: reply },
            ],
          };
        });
        if (asked) {
          setAnswerFields((fields) => ({ ...fields, [questionId]: typed }));
          notify('El dato aún necesita aclaración. Conservé tu respuesta para que puedas corregirla.', true);
        } else {
          setAnswerFields((fields) => {
            const { [questionId]: _cleared, ...rest } = fields;
            return rest;
          });
          notify(
            answer !== DECLINE_PROPOSAL
              ? 'Dato aplicado. La revisión y la copia ya están actualizadas.'
              : question?.labels
                ? 'Se conservaron tus importes como texto. La revisión y la copia ya están actualizadas.'
                : 'Se conservó tu cifra. La revisión y la copia ya están actualizadas.',
          );
        }
      }),
    [runAction, openPractice, reviewAndStorePractice, withCurrentNote, notify],
  );

  /**
   * Sends the chat text. For a question chosen in the selector the text answers it (a plain yes or
   * no for an offered formula), with cells named without a sheet read on that question's sheet;
   * otherwise it joins the note, each sheetless cell read on the sheet of the only pending item
   * at that address.
   */
  const sendChat = useCallback(() => {
    if (!openPractice || chatText.trim() === '') return;
    const record = openPractice.studentPractice;
    const chosen = record.questions.find((question) => question.id === chosenQuestion);
    const chosenSheet = chosen ? idPlace(chosen.id)?.sheet : undefined;
    if (chosen && chosen.kind !== 'confirm') {
      const answer = chosenSheet === undefined ? chatText : qualifyCells(chatText, () => chosenSheet);
      setAnswerFields((fields) => ({ ...fields, [chosen.id]: answer }));
      void answerQuestion(chosen.id, answer, 'Revisando tu indicación').then(() => setChatText(''));
      return;
    }
    if (chosen) {
      const decision = confirmationAnswer(chatText);
      if (decision) {
        void answerQuestion(chosen.id, decision, 'Revisando tu indicación').then(() => setChatText(''));
        return;
      }
    }
    const text = chatText.trim();
    const read = qualifyCells(text, (address) => chosenSheet ?? pendingSheetFor(record, address));
    void runAction('Revisando tu indicación', async () => {
      const old = (unreviewedNotes[openPractice.id] ?? record.contextNote).trim();
      const note = old === '' ? read : `${old}\n${read}`;
      const project: PracticeProject = { ...openPractice, studentPractice: { ...record, contextNote: note } };
      await reviewAndStorePractice(project, undefined, (next) => {
        const waiting = (next.contextReview?.suggestions ?? []).some((suggestion) => !next.appliedContextIds.includes(suggestion.id));
        const place = chosen ? idPlace(chosen.id) : undefined;
        const reply =
          chosen && place && next.questions.some((question) => question.id === chosen.id)
            ? `Anoté tu indicación sobre ${place.sheet}!${place.cell}. Para reemplazar tu cifra por la fórmula propuesta, pulsa «${ACCEPT_PROPOSAL}»; para dejarla como está, «${DECLINE_PROPOSAL}».`
            : waiting
              ? 'Hay propuestas del Excel modelo pendientes de tu confirmación. Revisa el origen, la celda y la fórmula en Contexto.'
              : 'Revisé tu indicación junto con los archivos de contexto. Consulta las notas y preguntas pendientes; solo se aplicaron cambios comprobables.';
        return {
          ...next,
          messages: [...next.messages, { id: messageId(), role: 'user', text }, { id: messageId(), role: 'assistant', text: reply }],
        };
      });
      setChatText('');
    });
  }, [openPractice, chatText, chosenQuestion, answerQuestion, runAction, unreviewedNotes, reviewAndStorePractice]);

  const applyModelSuggestion = useCallback(
    (suggestionId: string) => {
      if (!openPractice) return;
      if (noteDirty) {
        notify(NOTE_BEFORE_MODEL, true);
        return;
      }
      void runAction('Comprobando la fórmula del modelo', async () => {
        const record = openPractice.studentPractice;
        const suggestions = record.contextReview?.suggestions ?? [];
        const chosen = suggestions.find((suggestion) => suggestion.id === suggestionId);
        if (!chosen) return;
        const sameCell = new Set(
          suggestions.filter((suggestion) => suggestion.targetSheet === chosen.targetSheet && suggestion.targetCell === chosen.targetCell).map((suggestion) => suggestion.id),
        );
        const replaced = record.appliedContextIds.some((id) => id !== suggestionId && sameCell.has(id));
        const accepted = [...record.acceptedContextIds.filter((id) => !sameCell.has(id)), suggestionId];
        const stored = await reviewAndStorePractice({ ...openPractice, studentPractice: { ...record, acceptedContextIds: accepted } });
        if (!stored.studentPractice.appliedContextIds.includes(suggestionId)) {
          notify('La propuesta no pudo aplicarse. La versión guardada conserva las notas que explican los pendientes.', true);
        } else if (replaced) {
          notify('La alternativa elegida sustituyó la fórmula anterior de esa celda en la copia. Consulta su origen en la revisión.');
        } else {
          notify('Fórmula del modelo aplicada y guardada en la copia. Su origen aparece en la revisión.');
        }
      });
    },
    [openPractice, noteDirty, runAction, reviewAndStorePractice, notify],
  );

  const downloadCopy = useCallback(() => {
    if (!openPractice) return;
    if (noteDirty) {
      notify(NOTE_FIRST, true);
      return;
    }
    const record = openPractice.studentPractice;
    if (!record.revised) return;
    void runAction('Elige dónde guardar la copia', async () => {
      await exportFile(decodeBase64(record.revised!), copyFileName(record.fileName));
      notify(
        isDesktopHost()
          ? 'Se guardó una copia de tu práctica con sus cambios y pendientes. Tu archivo original sigue intacto.'
          : 'Se solicitó la descarga de tu copia revisada. Comprueba la carpeta de descargas de tu navegador; tu archivo original sigue intacto.',
      );
    });
  }, [openPractice, noteDirty, runAction, notify]);

  const copyQuery = useCallback(async () => {
    if (!openPractice) return;
    if (chatText.trim() === '') {
      notify('Escribe primero la pregunta específica que quieres consultar.', true);
      return;
    }
    try {
      await navigator.clipboard.writeText(chatgptQuery(chatText, openPractice.studentPractice, currentNote, noteDirty));
      notify('Consulta y resumen copiados. Pulsa Abrir ChatGPT, revísalos y pégalos para enviarlos con tu cuenta. La consulta no modifica tu Excel.');
    } catch {
      notify('No se pudo copiar la consulta. Puedes copiar tu pregunta manualmente y abrir ChatGPT.', true);
    }
  }, [openPractice, chatText, currentNote, noteDirty, notify]);

  const openChatgptInHost = useCallback(() => {
    openLink(CHATGPT_URL).catch(() =>
      notify('No se pudo abrir ChatGPT. Abre chatgpt.com en tu navegador y pega la consulta que copiaste.', true),
    );
  }, [notify]);

  const open = useCallback(
    (id: string | null) => {
      if (running.current) return;
      setOpenId(id);
      resetPracticeView();
    },
    [resetPracticeView],
  );

  const setAnswerField = useCallback((id: string, value: string) => setAnswerFields((fields) => ({ ...fields, [id]: value })), []);

  return useMemo(
    () => ({
      practices,
      loaded,
      staged,
      stagedContext,
      openPractice,
      currentNote,
      noteDirty,
      answerFields,
      setAnswerField,
      chosenQuestion,
      setChosenQuestion,
      chatText,
      setChatText,
      changesShown,
      setChangesShown,
      busyLabel,
      busy: busyLabel !== null,
      notice,
      notify,
      dismissNotice,
      open,
      stageFiles,
      reviewStaged,
      addContextFiles,
      removeAttachment,
      setNote,
      reviewWithContext,
      answerQuestion,
      sendChat,
      applyModelSuggestion,
      downloadCopy,
      copyQuery,
      openChatgptInHost,
    }),
    [
      practices, loaded, staged, stagedContext, openPractice, currentNote, noteDirty, answerFields, setAnswerField, chosenQuestion, chatText,
      changesShown, busyLabel, notice, notify, dismissNotice, open, stageFiles, reviewStaged, addContextFiles, removeAttachment, setNote,
      reviewWithContext, answerQuestion, sendChat, applyModelSuggestion, downloadCopy, copyQuery, openChatgptInHost,
    ],
  );
}

export type PracticeScreenState = ReturnType<typeof usePracticeScreen>;
