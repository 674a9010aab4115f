import type { LogBuffer } from './log-buffer';

// Brings a preformatted element's text up to date with the log, touching only the lines that
// changed: the element holds one text node per line, each but the last ending with its newline.
export function syncLogElement(element: HTMLElement, log: LogBuffer): void {
  const from = log.takeChanges();
  if (from === null) return;
  if (from === 0) {
    element.textContent = '';
  } else {
    while (element.childNodes.length > from) element.removeChild(element.lastChild!);
  }
  const last = log.lineCount - 1;
  const fragment = document.createDocumentFragment();
  for (let i = from; i <= last; i++) {
    fragment.appendChild(document.createTextNode(i < last ? log.line(i) + '\n' : log.line(i)));
  }
  element.appendChild(fragment);
}
