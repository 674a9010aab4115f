// Shows a local server's output in its log window. Status messages add their complete lines;
// an error message is shown alone until the next status message.
(function () {
  var log = document.getElementById('server-log');
  var lines = [];
  var own = window.__KORRIN__.window.getCurrent();

  function show(text) {
    log.textContent = text;
    log.scrollTop = Math.max(0, log.scrollHeight - log.clientHeight);
  }

  own.listen('server-status', function (event) {
    var message = event.payload.message;
    var end = message.lastIndexOf('\n');
    lines.push(end < 0 ? '' : message.slice(0, end));
    show(lines.join('\n'));
  });

  own.listen('server-error', function (event) {
    show(event.payload.message);
  });
})();
