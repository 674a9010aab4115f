// The script interface the desktop shell injects into every page as `window.__KORRIN__`.
// Every operation answers with a promise; an operation the shell does not offer is refused with a
// rejected promise whose reason is an Error naming it.

export interface ShellEvent<T = unknown> {
  event: string;        // the event name
  windowLabel: string;  // the label of the window that sent it
  id: number;           // the listener's id
  payload: T;
}

export type EventHandler<T = unknown> = (event: ShellEvent<T>) => void;
export type Unlisten = () => void;

export interface WindowOptions {
  url?: string;         // a page of the program's origin, such as "servers/server.html"
  title?: string;
  width?: number;
  height?: number;
  x?: number;
  y?: number;
  center?: boolean;
  visible?: boolean;
  decorations?: boolean;
  resizable?: boolean;
  transparent?: boolean;
  alwaysOnTop?: boolean;
  focus?: boolean;
}

export interface Size { width: number; height: number; }
export interface Position { x: number; y: number; }

export interface ShellWindow {
  readonly label: string;
  // Listens to events sent through this window (and events sent to every window).
  listen<T>(event: string, handler: EventHandler<T>): Promise<Unlisten>;
  once<T>(event: string, handler: EventHandler<T>): Promise<Unlisten>;
  // Sends an event to the listeners of this window's label.
  emit(event: string, payload?: unknown): Promise<void>;
  close(): Promise<void>;
  show(): Promise<void>;
  hide(): Promise<void>;
  setFocus(): Promise<void>;
  setTitle(title: string): Promise<void>;
  setSize(size: Size): Promise<void>;
  setPosition(position: Position): Promise<void>;
  center(): Promise<void>;
  setResizable(resizable: boolean): Promise<void>;
  setAlwaysOnTop(onTop: boolean): Promise<void>;
  minimize(): Promise<void>;
  maximize(): Promise<void>;
  unmaximize(): Promise<void>;
  title(): Promise<string>;
  innerSize(): Promise<Size>;
  outerSize(): Promise<Size>;
  outerPosition(): Promise<Position>;
  isVisible(): Promise<boolean>;
  isFocused(): Promise<boolean>;
  isMaximized(): Promise<boolean>;
  isDecorated(): Promise<boolean>;
  isResizable(): Promise<boolean>;
}

export interface KorrinShell {
  // Calls one of the back end's commands; resolves with its answer, rejects with its rejection.
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  event: {
    // Listens to an event from any window.
    listen<T>(event: string, handler: EventHandler<T>): Promise<Unlisten>;
    once<T>(event: string, handler: EventHandler<T>): Promise<Unlisten>;
    // Sends an event to every window.
    emit(event: string, payload?: unknown): Promise<void>;
  };
  window: {
    getCurrent(): ShellWindow;
    // Answers at once: the window with that label, or null.
    getByLabel(label: string): ShellWindow | null;
    getAll(): ShellWindow[];
    create(label: string, options?: WindowOptions): Promise<ShellWindow>;
  };
  app: {
    getName(): Promise<string>;
    getVersion(): Promise<string>;
    getShellVersion(): Promise<string>;
  };
  shell: {
    // Hands the address to the user's default program when it is a mailto:, tel:, http: or https:
    // address; refuses every other.
    open(address: string): Promise<void>;
  };
}

declare global {
  interface Window {
    __KORRIN__: KorrinShell;
  }
}
