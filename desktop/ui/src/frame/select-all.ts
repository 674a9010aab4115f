// Ctrl+A selects the text of what has the focus: a field's own text as the browser does, a log's
// output (an element marked `data-log`) and nothing else, and outside fields and logs nothing, so
// that the interface's labels and buttons are never copied as if they were output.
const kFields = 'input, textarea, select, [contenteditable]';

export function onSelectAllKey(event: KeyboardEvent): void {
  if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== 'a') return;
  const target = event.target instanceof Element ? event.target : null;
  if (target?.closest(kFields)) return;
  event.preventDefault();
  const log = target?.closest('[data-log]');
  const selection = document.getSelection();
  if (log) selectLog(log);
  else selection?.removeAllRanges();
}

// Selects the log's text, from its first character to its last: output added later continues
// after the selection, not inside it.
export function selectLog(log: Element): void {
  const selection = document.getSelection();
  if (!selection) return;
  const walker = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
  const first = walker.nextNode() as Text | null;
  let last = first;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) last = node as Text;
  if (!first || !last) {
    selection.removeAllRanges();
    return;
  }
  selection.setBaseAndExtent(first, 0, last, last.length);
}
