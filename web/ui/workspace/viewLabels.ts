import type { WorkspaceView } from './useWorkspace';

/** How the side bar and the breadcrumb name each view. */
export const VIEW_LABELS: Record<WorkspaceView, string> = {
  overview: 'Resumen',
  documents: 'Documentos',
  operations: 'Movimientos',
  inventory: 'Inventario y activos',
  review: 'Revisión',
  reports: 'Reportes',
  chat: 'Asistente',
  rules: 'Normativa',
  settings: 'Configuración',
};
