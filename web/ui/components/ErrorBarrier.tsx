// A failure while drawing must not leave a blank window: the whole page becomes a
// calm explanation with a way back in. Stored projects are untouched by a drawing error.

import { Component, type ErrorInfo, type ReactNode } from 'react';
import { RotateCcw, TriangleAlert } from 'lucide-react';
import { errorText } from '../errorText';

interface State {
  failure: unknown;
  failed: boolean;
}

export class ErrorBarrier extends Component<{ children: ReactNode }, State> {
  override state: State = { failure: null, failed: false };

  static getDerivedStateFromError(failure: unknown): State {
    return { failure, failed: true };
  }

  override componentDidCatch(failure: unknown, info: ErrorInfo): void {
    console.error(failure, info.componentStack);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <main className="barrier" role="alert">
        <div className="barrier-panel">
          <span className="barrier-icon" aria-hidden="true">
            <TriangleAlert size={26} />
          </span>
          <h1>No se pudo mostrar este proyecto</h1>
          <p>
            Los originales no se han modificado. Conserva tus respaldos y vuelve a abrir Ledgora. Si el problema continúa,
            comparte una descripción del error con el creador.
          </p>
          <pre className="barrier-message">{errorText(this.state.failure)}</pre>
          <button type="button" className="button primary" onClick={() => window.location.reload()}>
            <RotateCcw size={16} aria-hidden="true" />
            Volver a abrir
          </button>
        </div>
      </main>
    );
  }
}
