/// <reference lib="webworker" />
import { answerReviewRequest, type ReviewRequest } from './reviewMessages';
import { reviewPractice } from './reviewPractice';

// The review worker: one practice review, off the page's thread, then the page terminates it.

const scope = self as unknown as DedicatedWorkerGlobalScope;

scope.onmessage = async (event: MessageEvent<ReviewRequest>) => {
  const { reply, transfer } = await answerReviewRequest(event.data, reviewPractice);
  scope.postMessage(reply, transfer);
};
