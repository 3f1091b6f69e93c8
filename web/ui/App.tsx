// The root of the page. The accounting workspace is the start screen for now; it opens in the
// mode of the project worked on last, and each mode gets a fresh workspace.

import { useCallback, useEffect, useState } from 'react';
import { LoadingScreen } from './components/StatusLayers';
import { loadProjects } from './storage/projectStorage';
import { startMode } from './workspace/startMode';
import { WorkspaceFrame, type WorkspaceStart } from './workspace/WorkspaceFrame';

export function App() {
  const [start, setStart] = useState<WorkspaceStart | null>(null);
  // Every switch opens a fresh workspace, even into the mode already shown.
  const [generation, setGeneration] = useState(0);

  useEffect(() => {
    let cancelled = false;
    loadProjects().then(
      (records) => {
        if (!cancelled) setStart({ mode: startMode(records), records });
      },
      // The workspace loads again and reports the failure where the user sees it.
      () => {
        if (!cancelled) setStart({ mode: 'business' });
      },
    );
    return () => {
      cancelled = true;
    };
  }, []);

  const switchMode = useCallback((next: WorkspaceStart) => {
    setStart(next);
    setGeneration((count) => count + 1);
  }, []);

  if (!start) return <LoadingScreen />;
  return <WorkspaceFrame key={generation} start={start} onSwitchMode={switchMode} />;
}
