import { createContext, useContext, useEffect, useRef, type ReactNode } from 'react';

/** One entry of a context menu. */
export interface ContextMenuAction {
  label: string;
  disabled?: boolean;
  title?: string;
  children?: ContextMenuAction[];
  onSelect?: () => void;
}

type ActionsProvider = (id: string) => ContextMenuAction[];
type Registry = Map<string, { current: ActionsProvider }>;

const RegistryContext = createContext<Registry | null>(null);

/** Registers the actions of a context kind while the calling component is mounted. */
export function useContextActions(kind: string, provider: ActionsProvider): void {
  const registry = useContext(RegistryContext);
  const latest = useRef(provider);
  latest.current = provider;
  useEffect(() => {
    if (!registry) return undefined;
    const entry = latest;
    registry.set(kind, entry);
    return () => {
      if (registry.get(kind) === entry) registry.delete(kind);
    };
  }, [registry, kind]);
}

/** Around the whole page: the browser's own context menu never shows inside the page. */
export function ContextMenuProvider({ children }: { children: ReactNode }) {
  const registry = useRef<Registry>(new Map());
  useEffect(() => {
    const root = document.getElementById('root') ?? document.body;
    const suppress = (event: MouseEvent) => event.preventDefault();
    root.addEventListener('contextmenu', suppress);
    return () => root.removeEventListener('contextmenu', suppress);
  }, []);
  return <RegistryContext.Provider value={registry.current}>{children}</RegistryContext.Provider>;
}
