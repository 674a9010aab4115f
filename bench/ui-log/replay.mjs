// The web process's memory and the page's answers while events are replayed in the page at
// speed, without a tool: `pieces` appends 8 KiB pieces of one endless line to the Exporter's
// log as the former relay sent them; `cut` sends what the back end sends for such a line (its
// head once, then a count and a bounded tail, 100 events a second); `none` delivers the pieces
// to an event no page listens to, so that only the delivery costs.
//   KORRIN_BIN=… node replay.mjs <pieces|cut|none> [seconds] [through: page|shell]
// `page` hands each batch to the page's event bridge directly; `shell` sends it through the
// program, as a tool's events come.
import { performance } from 'node:perf_hooks';
import { launch } from '../../tests/e2e/lib/korrin.mjs';
import { webProcessMegabytes } from '../../tests/e2e/lib/processes.mjs';
import { programCopy } from '../../tests/e2e/lib/program.mjs';
import { untilView } from '../../tests/e2e/lib/views.mjs';
import { sleep } from '../../tests/e2e/lib/webdriver.mjs';

const mode = process.argv[2] ?? 'pieces';
const seconds = Number(process.argv[3] ?? 60);
const through = process.argv[4] ?? 'page';

const program = programCopy('bench-replay');
const app = await launch({ binary: program.binary, attach: true });
try {
  await app.untilLoaded();
  await app.untilHandedOver();
  await untilView(app, 'exporter');
  const before = webProcessMegabytes(app);
  // Started in the page: it sends events on its own until told to stop.
  await app.page((kind, via) => {
    const piece = 'x'.repeat(8192);
    const tail = (n) => String(n % 10).repeat(65_536);
    let sent = 0;
    const event = (name, payload) => [name, '', 'main', JSON.stringify(payload)];
    const send = (batch) => {
      if (via === 'page') window.__KORRIN__.__deliver(batch);
      else for (const [name, , , payload] of batch) window.__KORRIN__.window.getCurrent().emit(name, JSON.parse(payload));
    };
    const step = () => {
      if (window.e2eStop) return;
      if (kind === 'cut') {
        if (sent === 0) send([event('exporter-error', { update: false, error: true, message: tail(0) })]);
        else send([event('exporter-error', { update: true, error: true, message: tail(sent), hidden: sent * 1_048_576 })]);
        sent++;
        setTimeout(step, 10);
        return;
      }
      const name = kind === 'none' ? 'nobody-error' : 'exporter-error';
      const batch = [];
      for (let i = 0; i < 8; i++) batch.push(event(name, { update: false, error: true, message: piece }));
      send(batch);
      sent++;
      // Through the program, at the pace the relay sent its events, so that they do not pile up.
      setTimeout(step, via === 'page' ? 0 : 10);
    };
    window.e2eStop = false;
    step();
  }, mode, through);
  console.log(`ui-log replay: ${mode} through the ${through}, ${seconds} s; web process before ${before.toFixed(0)} MB`);
  const started = performance.now();
  const answers = [];
  let peak = before;
  for (let next = 10; ; ) {
    const asked = performance.now();
    await app.page(() => document.querySelector('.output pre').childNodes.length);
    answers.push(performance.now() - asked);
    peak = Math.max(peak, webProcessMegabytes(app));
    const elapsed = (performance.now() - started) / 1000;
    if (elapsed >= next) {
      console.log(`  ${elapsed.toFixed(0).padStart(4)} s  web ${webProcessMegabytes(app).toFixed(0)} MB, worst answer ${Math.max(...answers).toFixed(0)} ms`);
      next += 10;
    }
    if (elapsed >= seconds) break;
    await sleep(100);
  }
  await app.page(() => (window.e2eStop = true));
  answers.sort((a, b) => a - b);
  console.log(`  peak ${peak.toFixed(0)} MB; answers median ${answers[answers.length >> 1].toFixed(0)} ms, worst ${answers.at(-1).toFixed(0)} ms`);
} finally {
  await app.stop();
  program.remove();
}
