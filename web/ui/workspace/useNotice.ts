// One notice at a time at the bottom of the workspace; it goes away by itself after
// 6.5 seconds or with its close button.

import { useCallback, useEffect, useState } from 'react';

export const NOTICE_LIFETIME_MS = 6_500;

export interface Notice {
  id: number;
  text: string;
  error: boolean;
}

let noticeCounter = 0;

export function useNotice() {
  const [notice, setNotice] = useState<Notice | null>(null);

  const notify = useCallback((text: string, error = false) => {
    noticeCounter += 1;
    setNotice({ id: noticeCounter, text, error });
  }, []);
  const dismissNotice = useCallback(() => setNotice(null), []);

  useEffect(() => {
    if (!notice) return undefined;
    const timer = setTimeout(() => setNotice((shown) => (shown?.id === notice.id ? null : shown)), NOTICE_LIFETIME_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  return { notice, notify, dismissNotice };
}
