// The shell's script interface, injected at the start of every page of the program as
// window.__KORRIN__. Only the operations built here exist; any other property is an operation the
// shell refuses with a rejected promise. The back end checks every message again.
(function () {
  "use strict";
  const boot = __KORRIN_BOOT__;
  if (window.__KORRIN__) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.korrin;
  let labels = boot.labels.slice();
  const listeners = new Map();
  let nextListenerId = 1;

  function refusal(name) {
    return new Error(name + " is not available to pages");
  }

  // Sends a message; a command call's payload text goes beside it, as [message, payload].
  function post(op, fields, payload) {
    if (!channel) return Promise.reject(new Error("the shell's message channel is missing"));
    const message = JSON.stringify(Object.assign({ op: op }, fields || {}, { key: boot.key }));
    return channel.postMessage(payload === undefined ? message : [message, payload]).then(function (text) {
      // The answer is JSON text, so its objects keep their members in the order written.
      let answer;
      try {
        answer = JSON.parse(text);
      } catch (e) {
        throw new Error("the back end's answer is not JSON");
      }
      if (answer && answer.ok) return answer.value;
      if (answer && "error" in answer) throw answer.error;
      throw new Error(answer && answer.message ? answer.message : op + " failed");
    });
  }

  function refused(name) {
    const fail = function () {
      return Promise.reject(refusal(name));
    };
    return new Proxy(fail, {
      get: function (target, prop) {
        if (typeof prop === "symbol" || prop === "then") return undefined;
        return refused(name + "." + prop);
      },
    });
  }

  // Freezes an object and answers every unknown property with a refused operation.
  function guard(name, object) {
    return new Proxy(Object.freeze(object), {
      get: function (target, prop, receiver) {
        if (typeof prop === "symbol" || prop in target) return Reflect.get(target, prop, receiver);
        if (prop === "then" || prop === "toJSON") return undefined;
        return refused(name ? name + "." + prop : String(prop));
      },
    });
  }

  function listen(event, handler, target, once) {
    if (typeof handler !== "function") {
      return Promise.reject(new Error("a listener needs a handler function"));
    }
    const id = nextListenerId++;
    listeners.set(id, { event: String(event), target: target, handler: handler, once: once });
    return Promise.resolve(function () {
      listeners.delete(id);
    });
  }

  function deliver(batch) {
    for (const [event, target, source, payloadText] of batch) {
      let payload;
      let parsed = false;
      for (const [id, listener] of Array.from(listeners)) {
        if (listener.event !== event) continue;
        if (listener.target !== null && target !== "" && target !== listener.target) continue;
        if (!listeners.has(id)) continue;
        if (listener.once) listeners.delete(id);
        // Parsed only for a page that wants the event: another window's flood costs this page little.
        if (!parsed) {
          try {
            payload = JSON.parse(payloadText);
          } catch (e) {
            payload = payloadText;
          }
          parsed = true;
        }
        try {
          listener.handler({ event: event, windowLabel: source, id: id, payload: payload });
        } catch (e) {
          console.error(e);
        }
      }
    }
  }

  const windowQueries = ["close", "show", "hide", "setFocus", "center", "minimize", "maximize",
    "unmaximize", "title", "innerSize", "outerSize", "outerPosition", "isVisible", "isFocused",
    "isMaximized", "isDecorated", "isResizable"];
  const windowSetters = ["setTitle", "setSize", "setPosition", "setResizable", "setAlwaysOnTop"];
  const windowHandles = new Map();

  function windowHandle(label) {
    if (windowHandles.has(label)) return windowHandles.get(label);
    const handle = {
      label: label,
      listen: function (event, handler) {
        return listen(event, handler, label, false);
      },
      once: function (event, handler) {
        return listen(event, handler, label, true);
      },
      emit: function (event, payload) {
        return post("event.emit", { event: String(event), target: label,
          payload: payload === undefined ? null : payload });
      },
    };
    for (const name of windowQueries) {
      handle[name] = function () {
        return post("window." + name, { label: label });
      };
    }
    for (const name of windowSetters) {
      handle[name] = function (value) {
        return post("window." + name, { label: label, value: value === undefined ? null : value });
      };
    }
    const guarded = guard("window", handle);
    windowHandles.set(label, guarded);
    return guarded;
  }

  const shell = guard("", {
    invoke: function (command, args) {
      // The payload travels as the JSON text written here and reaches the command as that text.
      let payload;
      try {
        payload = JSON.stringify(args === undefined ? {} : args);
      } catch (e) {
        return Promise.reject(e);
      }
      return post("invoke", { command: String(command) }, payload === undefined ? "null" : payload);
    },
    event: guard("event", {
      listen: function (event, handler) {
        return listen(event, handler, null, false);
      },
      once: function (event, handler) {
        return listen(event, handler, null, true);
      },
      emit: function (event, payload) {
        return post("event.emit", { event: String(event), target: "",
          payload: payload === undefined ? null : payload });
      },
    }),
    window: guard("window", {
      getCurrent: function () {
        return windowHandle(boot.label);
      },
      getByLabel: function (label) {
        return labels.includes(label) ? windowHandle(label) : null;
      },
      getAll: function () {
        return labels.map(windowHandle);
      },
      create: function (label, options) {
        return post("window.create", { label: String(label), options: options || {} }).then(
          function () {
            if (!labels.includes(label)) labels.push(label);
            return windowHandle(label);
          });
      },
    }),
    app: guard("app", {
      getName: function () {
        return post("app.getName");
      },
      getVersion: function () {
        return post("app.getVersion");
      },
      getShellVersion: function () {
        return post("app.getShellVersion");
      },
    }),
    shell: guard("shell", {
      open: function (address) {
        return post("shell.open", { address: String(address) });
      },
    }),
    __deliver: deliver,
    __pressesSeen: pressesSeen,
    __windows: function (list) {
      labels = list.slice();
    },
  });

  // The key and button presses this page has seen. The shell holds a press that follows presses
  // of the other kind until the page has seen them: WebKit sends a key only after the page has
  // handled the one before, but a click at once, so on a busy machine the click would move the
  // focus before the keys typed before it arrive.
  let pressCount = 0;
  let pressWaits = [];
  function settlePressWaits(all) {
    pressWaits = pressWaits.filter(function (wait) {
      if (!all && pressCount < wait.count) return true;
      clearTimeout(wait.timer);
      wait.resolve(pressCount);
      return false;
    });
  }
  // Presses that never reach the page (a key taken by an input method) must not hold the next one
  // for ever: a wait also ends when no press has come for a while.
  function pressesSeen(count) {
    return new Promise(function (resolve) {
      const wait = { count: count, resolve: resolve, timer: 0 };
      wait.restart = function () {
        clearTimeout(wait.timer);
        wait.timer = setTimeout(function () {
          settlePressWaits(true);
        }, 2000);
      };
      wait.restart();
      pressWaits.push(wait);
      settlePressWaits(false);
    });
  }
  // Answered once the press has had its effect (a click moves the focus after its listeners).
  function pressed() {
    pressCount += 1;
    pressWaits.forEach(function (wait) {
      wait.restart();
    });
    setTimeout(function () {
      settlePressWaits(false);
    }, 0);
  }
  window.addEventListener("keydown", pressed, true);
  window.addEventListener("mousedown", pressed, true);

  Object.defineProperty(window, "__KORRIN__", { value: shell, writable: false, configurable: false });
  document.addEventListener("DOMContentLoaded", function () {
    post("page.ready").catch(function () {});
  });
})();
