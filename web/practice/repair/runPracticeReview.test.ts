import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { answerReviewRequest } from './reviewMessages';
import { reviewPractice } from './reviewPractice';
import { NOT_PREPARED, NOT_RECEIVED, NOT_REVIEWED, NOT_STARTED, runPracticeReview, TIMED_OUT } from './runPracticeReview';
import { bancosPractice } from './testing/practiceFixtures';

/** A stand-in for the browser's Worker that records what the page does with it. */
class FakeWorker {
  static last: FakeWorker | undefined;
  static failToStart = false;
  static failToPost: Error | undefined;
  onmessage: ((event: MessageEvent) => void) | null = null;
  onmessageerror: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  posted: { message: any; transfer: Transferable[] }[] = [];
  terminated = false;
  constructor(
    readonly url: URL,
    readonly options: WorkerOptions,
  ) {
    if (FakeWorker.failToStart) throw new Error('blocked');
    FakeWorker.last = this;
  }
  postMessage(message: unknown, transfer: Transferable[]) {
    if (FakeWorker.failToPost) throw FakeWorker.failToPost;
    this.posted.push({ message, transfer });
  }
  terminate() {
    this.terminated = true;
  }
  /** The worker side answering, as the browser would deliver it to the page. */
  reply(data: unknown) {
    this.onmessage?.({ data } as MessageEvent);
  }
}

const worker = () => FakeWorker.last!;

beforeEach(() => {
  FakeWorker.last = undefined;
  FakeWorker.failToStart = false;
  FakeWorker.failToPost = undefined;
  vi.stubGlobal('Worker', FakeWorker);
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('the review worker from the page', () => {
  it('sends copies of the bytes, transferred, and resolves with the copy it gets back', async () => {
    const data = new Uint8Array([1, 2, 3]);
    const attachment = new Uint8Array([9, 9]);
    const pending = runPracticeReview(data, 'p.xlsx', { 'X:Y:Z': 'Diario!D8' }, { instruction: 'D8', references: [{ name: 'modelo.xlsx', data: attachment, text: '' }], acceptedSuggestionIds: ['context:1'] });
    const w = worker();
    expect(w.options.type).toBe('module');
    expect(w.url.pathname).toMatch(/\/reviewWorker\.ts$/);
    const [{ message, transfer }] = w.posted;
    expect(message.data).toEqual(data);
    expect(message.data.buffer).not.toBe(data.buffer);
    expect(message.context.references[0].data.buffer).not.toBe(attachment.buffer);
    expect(transfer).toEqual([message.data.buffer, message.context.references[0].data.buffer]);
    expect(message).toMatchObject({ filename: 'p.xlsx', answers: { 'X:Y:Z': 'Diario!D8' }, context: { instruction: 'D8', acceptedSuggestionIds: ['context:1'] } });

    const copy = new Uint8Array([7]);
    w.reply({ result: { data: copy, changes: [], appliedContextIds: [] } });
    await expect(pending).resolves.toMatchObject({ data: copy });
    expect(w.terminated).toBe(true);
    expect(w.onmessage).toBeNull();
    expect(w.onerror).toBeNull();
  });

  it.each([
    ['the worker’s own message, verbatim', { error: 'La hoja Mayor no tiene datos: revisa "Mayor".' }, 'La hoja Mayor no tiene datos: revisa "Mayor".'],
    ['the general message for a result without bytes', { result: { data: [1, 2] } }, NOT_REVIEWED],
    ['the general message for anything else', 'hola', NOT_REVIEWED],
  ])('rejects with %s', async (_, reply, message) => {
    const pending = runPracticeReview(new Uint8Array(1), 'p.xlsx', {});
    worker().reply(reply);
    await expect(pending).rejects.toThrow(message);
    expect(worker().terminated).toBe(true);
  });

  it('rejects when the reply cannot be received or the worker cannot start', async () => {
    const unreadable = runPracticeReview(new Uint8Array(1), 'p.xlsx', {});
    worker().onmessageerror?.({} as MessageEvent);
    await expect(unreadable).rejects.toThrow(NOT_RECEIVED);

    const crashed = runPracticeReview(new Uint8Array(1), 'p.xlsx', {});
    const event = { preventDefault: vi.fn() } as unknown as ErrorEvent;
    worker().onerror?.(event);
    await expect(crashed).rejects.toThrow(NOT_STARTED);
    expect(event.preventDefault).toHaveBeenCalled();

    FakeWorker.failToStart = true;
    await expect(runPracticeReview(new Uint8Array(1), 'p.xlsx', {})).rejects.toThrow(NOT_STARTED);
  });

  it('rejects with the reason when the message cannot be prepared', async () => {
    FakeWorker.failToPost = new Error('DataCloneError: no se puede clonar');
    await expect(runPracticeReview(new Uint8Array(1), 'p.xlsx', {})).rejects.toThrow(`${NOT_PREPARED}DataCloneError: no se puede clonar`);
    expect(worker().terminated).toBe(true);
  });

  it('abandons a review after 120 seconds and ignores what it sends later', async () => {
    vi.useFakeTimers();
    const pending = runPracticeReview(new Uint8Array(1), 'p.xlsx', {});
    const outcome = pending.then(
      () => 'resuelta',
      (error: Error) => error.message,
    );
    vi.advanceTimersByTime(119_999);
    expect(worker().terminated).toBe(false);
    vi.advanceTimersByTime(1);
    expect(worker().terminated).toBe(true);
    worker().reply({ result: { data: new Uint8Array(1) } });
    expect(await outcome).toBe(TIMED_OUT);
  });
});

describe('the review worker inside', () => {
  it('answers with the copy and transfers its bytes', async () => {
    const { reply, transfer } = await answerReviewRequest({ data: bancosPractice(), filename: 'p.xlsx', answers: {} }, reviewPractice);
    expect('result' in reply && reply.result.data).toBeInstanceOf(Uint8Array);
    if (!('result' in reply)) throw new Error('sin resultado');
    expect(transfer).toEqual([reply.result.data.buffer]);
    expect(reply.result.changes).toHaveLength(4);
    expect(reply.result.appliedContextIds).toEqual([]);
  });

  it('answers with the reader’s message for what is not a workbook', async () => {
    const { reply } = await answerReviewRequest({ data: new Uint8Array([1, 2, 3]), filename: 'p.xlsx', answers: {} }, reviewPractice);
    expect(reply).toEqual({ error: expect.stringMatching(/^El archivo no es un libro/) });
  });
});
