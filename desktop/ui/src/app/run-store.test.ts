import { RunStore } from './run-store';

const status = (message: string, run?: number, update = false) => ({
  update,
  error: false,
  message,
  run,
});

describe('the run store', () => {
  test('a view has one run at a time, and only its ending event or a refusal frees it', () => {
    const store = new RunStore(100);
    const run = store.begin('theme');
    expect(run).toBe(101);
    expect(store.begin('theme')).toBeNull();
    expect(store.working).toBe(true);

    store.apply('theme', 'status', status('a\n', run!));
    store.apply('theme', 'status', status('other run\n', 7));
    store.apply('kilnery', 'done', status('Done', run!));
    expect(store.view('theme').running).toBe(true);
    store.apply('theme', 'error', status('Error\n', run!));
    expect(store.view('theme').log.text).toBe('a\nError\n');
    expect(store.working).toBe(false);

    const next = store.begin('theme')!;
    expect(store.view('theme').log.text).toBe('');
    store.refused('theme', next - 1);
    expect(store.view('theme').running).toBe(true);
    store.refused('theme', next);
    expect(store.working).toBe(false);
  });

  test('the exporter ends on "-done" only; kilnery events reach the view whose run they name', () => {
    const store = new RunStore();
    const exporter = store.begin('exporter')!;
    store.apply('exporter', 'error', status('warn\n', exporter));
    expect(store.view('exporter').running).toBe(true);
    store.apply('exporter', 'done', status('Done', exporter));
    expect(store.view('exporter').running).toBe(false);

    const builder = store.begin('builder')!;
    const pack = store.begin('package')!;
    store.apply('kilnery', 'status', status('p\n', pack));
    store.apply('kilnery', 'done', status('Done', builder));
    expect(store.view('builder').log.text).toBe('Done');
    expect(store.view('package').log.text).toBe('p\n');
    expect(store.working).toBe(true);
  });

  test('restoring shows each listed run in the view of its command, the last one winning', () => {
    const store = new RunStore(1000);
    const seen: number[] = [];
    store.subscribe(() => seen.push(store.version));
    const restored = store.restore([
      {
        run: 5,
        tool: 'kilnery',
        command: 'builder',
        args: { host: 'old' },
        running: false,
        log: { dropped: 0, lines: ['old', ''] },
      },
      {
        run: 6,
        tool: 'kilnery',
        command: 'builder',
        args: { host: 'h' },
        running: true,
        log: { dropped: 2000, lines: ['x', { head: 'a', hidden: 1234, tail: 'b' }, 'cur'] },
      },
      {
        run: 7,
        tool: 'server',
        command: 'run_server',
        args: {},
        running: false,
        log: { dropped: 0, lines: ['Server started', ''] },
      },
      {
        run: 8,
        tool: 'x',
        command: 'unknown',
        args: {},
        running: true,
        log: { dropped: 0, lines: [''] },
      },
    ]);
    expect(restored).toEqual([
      { view: 'builder', args: { host: 'h' } },
      { view: 'server', args: {} },
    ]);
    expect(seen.length).toBeGreaterThan(0);
    const builder = store.view('builder');
    expect(builder.running).toBe(true);
    expect(builder.log.dropped).toBe(2000);
    // The notices are drawn by the log's view, not held in its text.
    expect(builder.log.text).toBe('x\nab\ncur');
    expect(builder.log.line(1)).toEqual({ head: 'a', hidden: 1234, tail: 'b' });
    expect(store.working).toBe(true);
    expect(store.begin('builder')).toBeNull();

    // The run goes on where the snapshot ended.
    store.apply('kilnery', 'status', status('rent\n', 6));
    store.apply('kilnery', 'done', status('Done', 6));
    expect(builder.log.text.endsWith('b\ncurrent\nDone')).toBe(true);
    expect(store.working).toBe(false);
  });

  test('a listed run older than the run a view started since is not shown over it', () => {
    const store = new RunStore(1000);
    store.begin('trimlet');
    store.restore([
      {
        run: 3,
        tool: 'trimlet',
        command: 'trimlet',
        args: {},
        running: false,
        log: { dropped: 0, lines: ['stale'] },
      },
    ]);
    expect(store.view('trimlet').log.text).toBe('');
    expect(store.view('trimlet').running).toBe(true);
  });
});
