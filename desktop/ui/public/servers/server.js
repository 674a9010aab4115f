// Shows a local server's output in its log window. Status messages add their complete lines at the
// end; an error message is shown alone until the next status message. Only the last 10,000 lines
// are kept, and of a line longer than 131,072 characters its first and last 65,536, with a notice
// of how many are not shown between them.
//
// Every kept line stays in the page, so that the whole log can be selected and copied, in blocks of
// at most 50 lines and 8,192 characters that the browser lays out only near the view
// (`content-visibility: auto`). Out of view a block takes the height of its rows (the log does not
// wrap and its rows have a fixed height), and the log stays as wide as its widest line: the width
// of a line of printable ASCII is counted from the fixed width of the log's font, and a block with
// any other line is laid out in full once, after which the browser keeps its width. So scrolling
// changes neither size of the log.
// Changes are shown in batches, at most four times a second; a batch adds lines after the last and
// removes the oldest, and changes no other text, so a selection survives it.
(function () {
  var kMaxLines = 10000;
  var kShowEveryMs = 250;
  var kBlockLines = 50;
  var kBlockChars = 8192;
  var kLineEnd = 65536;

  var log = document.getElementById('server-log');
  var rows = document.createElement('div');
  var error = document.createElement('div');
  var showingError = false;
  rows.className = 'rows';
  log.textContent = '';
  log.appendChild(rows);
  log.focus();

  var style = getComputedStyle(log);
  var rowHeight = parseFloat(style.lineHeight) || 24;
  var tabSize = parseInt(style.tabSize, 10) || 8;
  var advance = fixedAdvance();
  var printable = /^[\x20-\x7e\t]*$/;

  // Each block: its element, and per line its node, width (px, or -1 when unknown) and length.
  var blocks = [];
  // Blocks with a line of unknown width, laid out in full until they have been drawn.
  var fresh = [];
  var lineCount = 0;
  // The widest known line width; -1 when a dropped line may have been the widest.
  var widest = 0;

  // The width of one character where the log's font gives every printable ASCII character the
  // same, as fixed-width fonts do; 0 where it does not, or where the page has no layout.
  function fixedAdvance() {
    var probe = rows.appendChild(document.createElement('span'));
    probe.textContent = 'i'.repeat(1000);
    var narrow = probe.getBoundingClientRect().width;
    probe.textContent = 'W'.repeat(1000);
    var wide = probe.getBoundingClientRect().width;
    rows.removeChild(probe);
    return narrow > 0 && narrow === wide ? narrow / 1000 : 0;
  }

  // The width of a line without a layout: known for printable ASCII and tabs, else -1.
  function lineWidth(text) {
    if (!advance || !printable.test(text)) return -1;
    if (text.indexOf('\t') < 0) return text.length * advance;
    var column = 0;
    for (var i = 0; i < text.length; i++) {
      column += text.charAt(i) === '\t' ? tabSize - (column % tabSize) : 1;
    }
    return column * advance;
  }

  function isHighSurrogate(code) {
    return code >= 0xd800 && code <= 0xdbff;
  }

  function isLowSurrogate(code) {
    return code >= 0xdc00 && code <= 0xdfff;
  }

  // Characters of `text` between `from` and `to`, a pair of surrogates counting as one.
  function countCharacters(text, from, to) {
    var count = to - from;
    if (!/[\ud800-\udbff]/.test(text.slice(from, to))) return count;
    for (var i = from; i + 1 < to; i++) {
      if (isHighSurrogate(text.charCodeAt(i)) && isLowSurrogate(text.charCodeAt(i + 1))) {
        count -= 1;
        i += 1;
      }
    }
    return count;
  }

  // What the log shows of one line: all of it, or its two ends (never splitting a character) and
  // how many characters between them it leaves out.
  function shownLine(text) {
    if (text.length <= 2 * kLineEnd) return { head: text, hidden: 0, tail: '' };
    var headEnd = kLineEnd;
    if (isHighSurrogate(text.charCodeAt(headEnd - 1))) headEnd -= 1;
    var tailStart = text.length - kLineEnd;
    if (isLowSurrogate(text.charCodeAt(tailStart))) tailStart += 1;
    return {
      head: text.slice(0, headEnd),
      hidden: countCharacters(text, headEnd, tailStart),
      tail: text.slice(tailStart),
    };
  }

  function hiddenNotice(count) {
    return '… ' + count.toLocaleString('en-US') + ' characters of this line not shown';
  }

  // The node of one line, with its length.
  function lineNode(text) {
    var shown = shownLine(text);
    if (!shown.hidden) {
      return { node: document.createTextNode(text), width: lineWidth(text), size: text.length };
    }
    var node = document.createElement('span');
    var notice = document.createElement('span');
    // Set apart from the line's text by a space on either side.
    var noticeText = ' ' + hiddenNotice(shown.hidden) + ' ';
    notice.className = 'notice';
    notice.textContent = noticeText;
    node.appendChild(document.createTextNode(shown.head));
    node.appendChild(notice);
    node.appendChild(document.createTextNode(shown.tail));
    return {
      node: node,
      width: -1,
      size: shown.head.length + noticeText.length + shown.tail.length,
    };
  }

  // Ends a line's text with the line break before the next line.
  function endLine(node) {
    (node.nodeType === Node.TEXT_NODE ? node : node.lastChild).appendData('\n');
  }

  function newBlock() {
    var block = {
      element: document.createElement('div'),
      nodes: [],
      widths: [],
      sizes: [],
      chars: 0,
    };
    rows.appendChild(block.element);
    blocks.push(block);
    return block;
  }

  // Blocks the browser has laid out since they were marked, where it can tell. An observer also
  // reports a block not in the page, with no size.
  var drawn = new WeakSet();
  var drawing =
    typeof ResizeObserver === 'function'
      ? new ResizeObserver(function (entries) {
          for (var i = 0; i < entries.length; i++) {
            if (entries[i].contentRect.height > 0) drawn.add(entries[i].target);
          }
        })
      : null;

  function layOutInFull(block) {
    if (block.element.className === 'fresh') return;
    block.element.className = 'fresh';
    drawn.delete(block.element);
    if (drawing) drawing.observe(block.element);
    fresh.push(block);
  }

  // Blocks drawn since the batch before keep their widths from now on. One not drawn yet (the
  // window hidden, or an error shown in place of the lines) stays laid out in full until it is.
  function settleFreshBlocks() {
    fresh = fresh.filter(function (block) {
      var kept = block.element.parentNode === rows;
      if (kept && drawing && !drawn.has(block.element)) return true;
      block.element.className = '';
      if (drawing) drawing.unobserve(block.element);
      return false;
    });
  }

  // A block out of view takes the height of the rows it shows: all its lines, but for an empty
  // last line of the log, which has no line break to make a row.
  function fitBlock(block) {
    var count = block.nodes.length;
    if (block === blocks[blocks.length - 1] && block.sizes[count - 1] === 0) count -= 1;
    block.element.style.setProperty('contain-intrinsic-height', count * rowHeight + 'px');
  }

  // Lines dropped off: when one of them was the widest, the others are looked through again.
  function forgetWidths(widths) {
    for (var i = 0; i < widths.length && widest > 0; i++) {
      if (widths[i] >= widest) widest = -1;
    }
  }

  function dropOldestLines(count) {
    lineCount -= count;
    while (count > 0) {
      var block = blocks[0];
      if (count >= block.nodes.length) {
        count -= block.nodes.length;
        forgetWidths(block.widths);
        rows.removeChild(block.element);
        blocks.shift();
        continue;
      }
      for (var i = 0; i < count; i++) block.element.removeChild(block.nodes[i]);
      block.nodes.splice(0, count);
      forgetWidths(block.widths.splice(0, count));
      block.chars -= block.sizes.splice(0, count).reduce(function (a, b) {
        return a + b;
      }, 0);
      fitBlock(block);
      count = 0;
    }
  }

  function appendLines(texts) {
    if (texts.length === 0) return;
    var block = blocks[blocks.length - 1];
    if (block) endLine(block.nodes[block.nodes.length - 1]);
    var previous = block;
    for (var i = 0; i < texts.length; i++) {
      var line = lineNode(texts[i]);
      if (i + 1 < texts.length) endLine(line.node);
      if (
        !block ||
        block.nodes.length >= kBlockLines ||
        (block.chars > 0 && block.chars + line.size > kBlockChars)
      ) {
        if (block) fitBlock(block);
        block = newBlock();
      }
      block.element.appendChild(line.node);
      block.nodes.push(line.node);
      block.widths.push(line.width);
      if (widest >= 0) widest = Math.max(widest, line.width);
      if (line.width < 0) layOutInFull(block);
      block.sizes.push(line.size);
      block.chars += line.size;
    }
    if (previous && previous !== block) fitBlock(previous);
    fitBlock(block);
    lineCount += texts.length;
  }

  // The log is as wide as its widest line of known width, rounded up as layout may round. The
  // lines are looked through again only when the widest may have dropped off.
  function fitWidth() {
    if (widest < 0) {
      widest = 0;
      for (var b = 0; b < blocks.length; b++) {
        for (var i = 0; i < blocks[b].widths.length; i++) {
          widest = Math.max(widest, blocks[b].widths[i]);
        }
      }
    }
    rows.style.minWidth = Math.ceil(widest) + 1 + 'px';
  }

  // The lines added by a batch: the last 10,000 of all its status messages, in order.
  function keepLines(incoming, text) {
    var added = text.split('\n');
    for (var i = 0; i < added.length; i++) incoming.push(added[i]);
    if (incoming.length > 2 * kMaxLines) incoming.splice(0, incoming.length - kMaxLines);
  }

  function showError(message) {
    error.textContent = '';
    var lines = message.length > 2 * kLineEnd ? message.split('\n') : [message];
    for (var i = 0; i < lines.length; i++) {
      var line = lineNode(lines[i]);
      if (i + 1 < lines.length) endLine(line.node);
      error.appendChild(line.node);
    }
    if (!showingError) log.replaceChild(error, rows);
    showingError = true;
  }

  function showLines() {
    if (!showingError) return;
    log.replaceChild(rows, error);
    showingError = false;
  }

  function followEnd() {
    log.scrollTop = log.scrollHeight;
  }

  var waiting = [];
  var shownAt = -Infinity;
  var timer = null;

  // Applies what has arrived and follows the end of the log.
  function showWaiting() {
    timer = null;
    shownAt = Date.now();
    settleFreshBlocks();
    var incoming = [];
    var errorText = null;
    for (var i = 0; i < waiting.length; i++) {
      if (waiting[i].error) {
        errorText = waiting[i].text;
      } else {
        keepLines(incoming, waiting[i].text);
        errorText = null;
      }
    }
    waiting = [];
    if (incoming.length > kMaxLines) incoming.splice(0, incoming.length - kMaxLines);
    var excess = lineCount + incoming.length - kMaxLines;
    if (excess > 0) dropOldestLines(excess);
    appendLines(incoming);
    if (incoming.length > 0) fitWidth();
    if (errorText !== null) showError(errorText);
    else if (incoming.length > 0) showLines();
    followEnd();
  }

  function receive(change) {
    waiting.push(change);
    if (timer !== null) return;
    var wait = shownAt + kShowEveryMs - Date.now();
    if (wait <= 0) showWaiting();
    else timer = setTimeout(showWaiting, wait);
  }

  // A log that follows its end goes on showing it when the window changes size.
  var following = true;
  log.addEventListener('scroll', function () {
    following = log.scrollTop + log.clientHeight >= log.scrollHeight - 1;
  });
  if (typeof ResizeObserver === 'function') {
    new ResizeObserver(function () {
      if (following) followEnd();
    }).observe(log);
  }

  var own = window.__KORRIN__.window.getCurrent();

  // A page loaded again asks for the log the back end keeps for its window; until it has come,
  // events wait, as it holds them.
  var navigation = performance.getEntriesByType
    ? performance.getEntriesByType('navigation')[0]
    : undefined;
  var reloaded = navigation
    ? navigation.type === 'reload'
    : Boolean(performance.navigation && performance.navigation.type === 1);
  var held = reloaded ? [] : null;
  function take(change) {
    if (held) held.push(change);
    else receive(change);
  }

  var statusListen = own.listen('server-status', function (event) {
    var message = event.payload.message;
    var end = message.lastIndexOf('\n');
    take({ error: false, text: end < 0 ? '' : message.slice(0, end) });
  });

  var errorListen = own.listen('server-error', function (event) {
    take({ error: true, text: event.payload.message });
  });

  // Shows the complete lines the server has sent so far.
  function restore(runs) {
    var run = (runs || []).filter(function (entry) {
      return entry.tool === 'server';
    })[0];
    held = null;
    if (!run) return;
    var lines = run.log.lines.slice(0, -1).map(function (line) {
      return typeof line === 'string' ? line : line.head + line.tail;
    });
    if (lines.length > 0) receive({ error: false, text: lines.join('\n') });
  }
  function showHeld() {
    var waiting = held || [];
    held = null;
    waiting.forEach(receive);
  }
  // Asked once the page listens, so that no event sent after the answer is missed.
  if (reloaded) {
    Promise.all([statusListen, errorListen])
      .then(function () {
        return window.__KORRIN__.invoke('list_runs');
      })
      .then(restore, showHeld);
  }
})();
