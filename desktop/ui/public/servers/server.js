// Shows a local server's output in its log window. Status messages add their complete lines at the
// end; an error message is shown alone until the next status message. Only the last 10,000 lines
// are kept.
//
// A server that prints without pause must not keep this page, nor the pages that share its web
// process, busy. So the log is held in blocks of lines, each a block element with one text node,
// and a change touches only the last block (and the first, when the oldest lines drop off); and
// changes are shown in batches. The element's text is the lines joined with newlines; the newline
// between two blocks ends the earlier one, where it adds no line on screen.
(function () {
  var kMaxLines = 10000;
  var kBlockLines = 200;

  var log = document.getElementById('server-log');
  var lines = document.createElement('div');
  var error = document.createTextNode('');
  // Each block: { element, text, count }; `count` is the number of lines that begin in it.
  var blocks = [];
  var lineCount = 0;
  var showingError = false;
  log.textContent = '';
  log.appendChild(lines);

  function newlines(text) {
    var count = 0;
    for (var i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) count++;
    return count;
  }

  function addBlock(text) {
    var element = document.createElement('div');
    var node = element.appendChild(document.createTextNode(text));
    lines.appendChild(element);
    blocks.push({ element: element, text: node, count: 0 });
    return blocks[blocks.length - 1];
  }

  function append(part) {
    var added = newlines(part) + 1;
    var last = blocks[blocks.length - 1];
    if (last === undefined) {
      last = addBlock(part);
    } else if (last.count < kBlockLines) {
      last.text.appendData('\n' + part);
    } else {
      last.text.appendData('\n');
      last = addBlock(part);
    }
    last.count += added;
    lineCount += added;
  }

  // The oldest lines beyond the limit go, each with the newline after it: whole blocks at once, and
  // the rest cut from the first block in one change.
  function dropOldestLines() {
    while (lineCount > kMaxLines) {
      var excess = lineCount - kMaxLines;
      var first = blocks[0];
      if (first.count <= excess) {
        lines.removeChild(first.element);
        blocks.shift();
        lineCount -= first.count;
        continue;
      }
      var data = first.text.data;
      var cut = 0;
      for (var i = 0; i < excess; i++) cut = data.indexOf('\n', cut) + 1;
      first.text.deleteData(0, cut);
      first.count -= excess;
      lineCount -= excess;
    }
  }

  function showLines() {
    if (!showingError) return;
    log.replaceChild(lines, error);
    showingError = false;
  }

  function showError(message) {
    error.data = message;
    if (!showingError) log.replaceChild(error, lines);
    showingError = true;
  }

  // Applies what has arrived and scrolls to the bottom. Drawing a large log is what costs: the
  // page shows the changes at most four times a second, however fast the events come.
  var kShowEveryMs = 250;
  var waiting = [];
  var shownAt = -Infinity;
  var timer = null;

  function showWaiting() {
    timer = null;
    shownAt = Date.now();
    for (var i = 0; i < waiting.length; i++) {
      var change = waiting[i];
      if (change.error) {
        showError(change.text);
      } else {
        append(change.text);
        showLines();
      }
    }
    waiting = [];
    dropOldestLines();
    log.scrollTop = Math.max(0, log.scrollHeight - log.clientHeight);
  }

  function receive(change) {
    waiting.push(change);
    if (timer !== null) return;
    var wait = shownAt + kShowEveryMs - Date.now();
    if (wait <= 0) showWaiting();
    else timer = setTimeout(showWaiting, wait);
  }

  var own = window.__KORRIN__.window.getCurrent();

  own.listen('server-status', function (event) {
    var message = event.payload.message;
    var end = message.lastIndexOf('\n');
    receive({ error: false, text: end < 0 ? '' : message.slice(0, end) });
  });

  own.listen('server-error', function (event) {
    receive({ error: true, text: event.payload.message });
  });
})();
