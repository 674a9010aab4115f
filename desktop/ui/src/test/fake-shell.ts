import { act, cleanup } from '@testing-library/react';
import type { EventHandler, KorrinShell, ShellWindow } from '../shell/korrin.d';

type Answer = (args: Record<string, unknown> | undefined) => unknown;

export interface Call {
  command: string;
  args: Record<string, unknown> | undefined;
}

// A stand-in for the shell's global object. Commands and window operations answer only when a
// test has set them up; anything else is recorded as unexpected, and `assertNoSurprises` fails.
export class FakeShell {
  readonly calls: Call[] = [];
  readonly unexpected: string[] = [];
  private readonly answers_ = new Map<string, Answer>();
  private readonly listeners_ = new Map<string, Set<EventHandler>>();
  private readonly windows_ = new Map<string, Partial<ShellWindow>>();
  mainWindow: Partial<ShellWindow>;

  constructor() {
    this.mainWindow = this.addWindow('main', {});
  }

  // Forgets everything set up and recorded, as a new shell would start.
  reset(): void {
    this.calls.length = 0;
    this.unexpected.length = 0;
    this.answers_.clear();
    this.listeners_.clear();
    this.windows_.clear();
    this.mainWindow = this.addWindow('main', {});
  }

  // Sets up a command: the function's value (or the promise it returns) answers the call.
  on(command: string, answer: Answer): this {
    this.answers_.set(command, answer);
    return this;
  }

  has(command: string): boolean {
    return this.answers_.has(command);
  }

  callsOf(command: string): Call[] {
    return this.calls.filter((call) => call.command === command);
  }

  // Adds a window with the given operations; `listen` is always there.
  addWindow(label: string, operations: Partial<ShellWindow>): Partial<ShellWindow> {
    const window: Partial<ShellWindow> = {
      label,
      listen: async <T>(event: string, handler: EventHandler<T>) => {
        const set = this.listeners_.get(event) ?? new Set();
        set.add(handler as EventHandler);
        this.listeners_.set(event, set);
        return () => void set.delete(handler as EventHandler);
      },
      ...operations,
    };
    this.windows_.set(label, window);
    return window;
  }

  listenerCount(event: string): number {
    return this.listeners_.get(event)?.size ?? 0;
  }

  // Sends an event through the main window, as the back end does.
  emit(event: string, payload: unknown): void {
    act(() => {
      for (const handler of [...(this.listeners_.get(event) ?? [])]) {
        handler({ event, windowLabel: 'main', id: 0, payload });
      }
    });
  }

  install(): void {
    window.__KORRIN__ = this.asShell();
  }

  assertNoSurprises(): void {
    if (this.unexpected.length > 0) {
      throw new Error(`unexpected shell calls: ${this.unexpected.join(', ')}`);
    }
  }

  private refuse(what: string): Promise<never> {
    this.unexpected.push(what);
    return Promise.reject(new Error(`${what} was not set up`));
  }

  private windowProxy(window: Partial<ShellWindow>): ShellWindow {
    return new Proxy(window, {
      get: (target, property: string) =>
        property in target
          ? target[property as keyof ShellWindow]
          : () => this.refuse(`window ${window.label}.${property}`),
    }) as ShellWindow;
  }

  private asShell(): KorrinShell {
    const refuse = (what: string) => () => this.refuse(what);
    return {
      invoke: async <T>(command: string, args?: Record<string, unknown>) => {
        this.calls.push({ command, args });
        const answer = this.answers_.get(command);
        if (!answer) return this.refuse(`invoke ${command}`);
        return (await answer(args)) as T;
      },
      event: {
        listen: refuse('event.listen'),
        once: refuse('event.once'),
        emit: refuse('event.emit'),
      },
      window: {
        getCurrent: () => this.windowProxy(this.mainWindow),
        getByLabel: (label: string) => {
          const window = this.windows_.get(label);
          return window ? this.windowProxy(window) : null;
        },
        getAll: () => [...this.windows_.values()].map((w) => this.windowProxy(w)),
        create: refuse('window.create'),
      },
      app: {
        getName: refuse('app.getName'),
        getVersion: refuse('app.getVersion'),
        getShellVersion: refuse('app.getShellVersion'),
      },
      shell: { open: refuse('shell.open') },
    } as KorrinShell;
  }
}

// The shell of a test file: fresh for each test; after each, the page is unmounted and any shell
// call that no test set up fails the test.
export function setUpFakeShell(): FakeShell {
  const shell = new FakeShell();
  beforeEach(() => shell.reset());
  afterEach(() => {
    cleanup();
    shell.assertNoSurprises();
  });
  return shell;
}

// A promise the test resolves or rejects by hand, to order answers.
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
