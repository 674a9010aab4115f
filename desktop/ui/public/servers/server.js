// Shows a local server's output in its log window. Status messages add their complete lines at the
// end; an error message is shown alone until the next status message. Only the last 10,000 lines
// are kept.
//
// A server that prints without pause must not keep this page, nor the pages that share its web
// process, busy. So the page lays out only the lines in view: the log holds a spacer as tall as
// all the lines (each one row of the fixed line height, as the log does not wrap) and, placed in
// it, one text of the rows that can be seen; a redraw sets that text, the spacer's height and the
// scroll position from numbers the page keeps, and reads nothing back from the layout. Changes are
// shown in batches, at most four times a second.
(function () {
  var kMaxLines = 10000;
  var kShowEveryMs = 250;

  var log = document.getElementById('server-log');
  var space = document.createElement('div');
  var rows = document.createElement('div');
  var rowsText = rows.appendChild(document.createTextNode(''));
  var error = document.createTextNode('');
  var lines = [];
  var showingError = false;
  log.textContent = '';
  space.style.position = 'relative';
  rows.style.position = 'absolute';
  rows.style.left = '0';
  space.appendChild(rows);
  log.appendChild(space);

  var style = getComputedStyle(log);
  var rowHeight = parseFloat(style.lineHeight) || 24;
  var padding = parseFloat(style.paddingTop) || 0;
  // The log's visible height, kept up to date by the layout's own reports; 0 while unknown, when
  // every line is shown.
  var viewHeight = log.clientHeight;
  // The first line shown, or null to follow the end.
  var firstShown = null;

  function drawRows() {
    var count = Math.ceil(viewHeight / rowHeight) + 1;
    if (viewHeight <= 0) count = lines.length;
    var first = firstShown === null ? lines.length - count : firstShown;
    first = Math.max(0, Math.min(first, lines.length - count));
    var text = lines.slice(first, first + count).join('\n');
    if (rowsText.data !== text) rowsText.data = text;
    rows.style.top = first * rowHeight + 'px';
    space.style.height = lines.length * rowHeight + 'px';
  }

  function addLines(part) {
    var added = part.split('\n');
    for (var i = 0; i < added.length; i++) lines.push(added[i]);
  }

  function dropOldestLines() {
    if (lines.length > kMaxLines) lines.splice(0, lines.length - kMaxLines);
  }

  function showLines() {
    if (!showingError) return;
    log.replaceChild(space, error);
    showingError = false;
  }

  function showError(message) {
    error.data = message;
    if (!showingError) log.replaceChild(error, space);
    showingError = true;
  }

  var waiting = [];
  var shownAt = -Infinity;
  var timer = null;

  // Applies what has arrived and follows the end of the log.
  function showWaiting() {
    timer = null;
    shownAt = Date.now();
    for (var i = 0; i < waiting.length; i++) {
      var change = waiting[i];
      if (change.error) {
        showError(change.text);
      } else {
        addLines(change.text);
        showLines();
      }
    }
    waiting = [];
    dropOldestLines();
    firstShown = null;
    drawRows();
    // Past the end; the log stops at its last row.
    log.scrollTop = lines.length * rowHeight + viewHeight;
  }

  function receive(change) {
    waiting.push(change);
    if (timer !== null) return;
    var wait = shownAt + kShowEveryMs - Date.now();
    if (wait <= 0) showWaiting();
    else timer = setTimeout(showWaiting, wait);
  }

  // The user scrolls through the kept lines: the rows now in view are drawn.
  log.addEventListener('scroll', function () {
    if (showingError) return;
    var top = log.scrollTop;
    var first = Math.max(0, Math.floor((top - padding) / rowHeight));
    var atEnd = top + viewHeight >= lines.length * rowHeight + padding;
    var next = atEnd ? null : first;
    if (next === firstShown) return;
    firstShown = next;
    drawRows();
  });

  if (typeof ResizeObserver === 'function') {
    new ResizeObserver(function () {
      viewHeight = log.clientHeight;
      drawRows();
      // A log that follows the end goes on showing it: the rows drawn are the last ones.
      if (firstShown === null) log.scrollTop = lines.length * rowHeight + viewHeight;
    }).observe(log);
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
