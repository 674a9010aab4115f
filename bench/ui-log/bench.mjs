// Time per status event, appends and tail replacements mixed, each followed by a render.
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';

const require = createRequire(join(process.env.NODE_PATH, 'jsdom', 'package.json'));
const { JSDOM } = require('jsdom');
const dom = new JSDOM('<!doctype html><pre id="log"></pre>');
globalThis.document = dom.window.document;
globalThis.Node = dom.window.Node;

const compiled = process.argv[2];
const { LogBuffer } = await import(pathToFileURL(join(compiled, 'log-buffer.js')).href);
const { LogRenderer } = await import(pathToFileURL(join(compiled, 'log-view.js')).href);

const kEvents = 100_000;
const kCheckpoints = [1_000, 10_000, 100_000];
const kWindow = 500;

// Four of five events append a line; every fifth replaces the last line (a progress counter).
function event(i) {
  return i % 5 === 4
    ? { update: true, message: `progress ${i}%\n` }
    : { update: false, message: `[${i}] compiled src/app/view/Module${i % 97}.js\n` };
}

// Our log: lines, and the element touched only where they changed.
function oursRun() {
  const element = document.createElement('pre');
  const renderer = new LogRenderer(element);
  const log = new LogBuffer('lines');
  const perEvent = new Map();
  let windowStart = 0;
  let next = 0;
  // At least kEvents events, and on until the last checkpoint's window is done.
  for (let i = 0; i < kEvents || next < kCheckpoints.length; i++) {
    const lines = log.lineCount;
    if (next < kCheckpoints.length && lines >= kCheckpoints[next] - kWindow && windowStart === 0) {
      windowStart = performance.now();
      perEvent.set(kCheckpoints[next], { start: i });
    }
    const { update, message } = event(i);
    if (update) log.replaceTail(message);
    else log.append(message);
    renderer.sync(log);
    if (windowStart !== 0 && i - perEvent.get(kCheckpoints[next]).start + 1 === kWindow) {
      perEvent.get(kCheckpoints[next]).ms = (performance.now() - windowStart) / kWindow;
      perEvent.get(kCheckpoints[next]).lines = log.lineCount;
      windowStart = 0;
      next++;
    }
  }
  if (element.textContent !== log.text) throw new Error('the element differs from the log');
  return perEvent;
}

// The peer: one string, cut and joined, and the element's text set whole after every event.
function replaceTail(log, message) {
  const k = message.split('\n').length - 1;
  let cut = log.length;
  for (let seen = 0; seen < k + 1; seen++) {
    cut = cut > 0 ? log.lastIndexOf('\n', cut - 1) : -1;
    if (cut < 0) return message;
  }
  return log.slice(0, cut + 1) + message;
}

function peerAt(lines) {
  const element = document.createElement('pre');
  let log = '';
  let i = 0;
  // Replacements keep the line count, so the count follows the appends.
  for (let count = 1; count < lines - kWindow; i++) {
    const { update, message } = event(i);
    if (update) log = replaceTail(log, message);
    else {
      log += message;
      count++;
    }
  }
  const events = Math.min(kWindow, 100);
  const start = performance.now();
  for (let n = 0; n < events; n++, i++) {
    const { update, message } = event(i);
    log = update ? replaceTail(log, message) : log + message;
    element.textContent = log;
  }
  return (performance.now() - start) / events;
}

const ours = oursRun();
console.log('ui-log: time per status event (append or tail replacement, then render)');
console.log('lines     korrin log    plain text log (peer)    peer / korrin');
for (const checkpoint of kCheckpoints) {
  const mine = ours.get(checkpoint);
  const peer = peerAt(checkpoint);
  console.log(
    `${String(checkpoint).padEnd(9)} ${mine.ms.toFixed(4).padStart(8)} ms   ${peer.toFixed(4).padStart(12)} ms` +
      `            ${(peer / mine.ms).toFixed(1)}x`,
  );
}
