// The root of the page. It opens on the practice screen; "Otras modalidades" leads to the
// accounting workspace, which has its way back. Each mode gets a fresh workspace.

import { useCallback, useState } from 'react';
import type { Mode } from '../engine/types';
import { PracticeScreen } from './practice/PracticeScreen';
import { WorkspaceFrame, type WorkspaceStart } from './workspace/WorkspaceFrame';

type Screen = { kind: 'practice' } | { kind: 'workspace'; start: WorkspaceStart };

export function App() {
  const [screen, setScreen] = useState<Screen>({ kind: 'practice' });
  // Every switch opens a fresh workspace, even into the mode already shown.
  const [generation, setGeneration] = useState(0);

  const switchMode = useCallback((next: WorkspaceStart) => {
    setScreen({ kind: 'workspace', start: next });
    setGeneration((count) => count + 1);
  }, []);
  const openWorkspace = useCallback((mode: Mode) => switchMode({ mode }), [switchMode]);
  const openPractice = useCallback(() => setScreen({ kind: 'practice' }), []);

  if (screen.kind === 'practice') return <PracticeScreen onOpenWorkspace={openWorkspace} />;
  return <WorkspaceFrame key={generation} start={screen.start} onSwitchMode={switchMode} onOpenPractice={openPractice} />;
}
