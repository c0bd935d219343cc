// The head of the game's script (--extern-pre-js: before the page's data
// is asked for, which needs locateFile). The game runs in a worker the
// page starts (web/index.html): every wait on the GPU lands here, never on
// the page's main thread. The page hands over its canvas (an
// OffscreenCanvas) and forwards its events; what only the page may do
// (sound, shares, links, new tabs, vibration, history, the page's own
// status) goes back to it as messages (turnrollPost).
//
// The page fetches and compiles the code while this script loads, and
// hands it over ("code"); the context is made meanwhile.

var Module = {};
var turnrollVersion = self.location.search;  // "?v=<build>", as the page asked for this script
var turnrollView = { cssWidth: 1, cssHeight: 1, pixelRatio: 1 };
var turnrollStartInfo = null;  // the page's start message, once it came
var turnrollReady = false;    // the game's functions may be called
var turnrollRunning = false;  // its first frame is drawn
var turnrollArgs = [];        // main's arguments, filled from the start message
var turnrollPageHidden = false;  // as the page last said, kept for the game's start
var turnrollBegin;
var turnrollStarting = new Promise(function (resolve) { turnrollBegin = resolve; });
// The code, compiled by the page (web/index.html) and handed over.
var turnrollCodeCame;
var turnrollCode = new Promise(function (resolve, reject) {
  turnrollCodeCame = function (m) {
    if (!m.module) return reject(new Error(m.error));
    turnrollMark("code");
    resolve(m.module);
  };
});
turnrollCode.catch(function () {});  // said once the context is made

function turnrollPost(message, transfer) { self.postMessage(message, transfer || []); }
// The console is the page's: a line said here shows there, once.
function turnrollSay(text, warn) { turnrollPost({ type: "log", text: String(text), warn: !!warn }); }
function turnrollMark(step) {
  turnrollPost({ type: "mark", name: step, at: performance.timeOrigin + performance.now() });
}

function turnrollStarted() {
  turnrollRunning = true;
  turnrollPost({ type: "started" });
}
function turnrollFailed(message) { turnrollPost({ type: "failed", message: String(message) }); }

Module.arguments = turnrollArgs;
Module.locateFile = function (path) { return path + turnrollVersion; };
Module.print = function (text) { turnrollSay(text, false); };
Module.printErr = function (text) { turnrollSay(text, true); };
Module.onRuntimeInitialized = function () { turnrollReady = true; };

// The context first, on the page's canvas; then the code, once compiled.
Module.instantiateWasm = function (imports, receive) {
  turnrollStarting.then(function (start) {
    var gl = null;
    try {
      gl = start.canvas.getContext("webgl2", { alpha: true, depth: false, stencil: false, antialias: false });
    } catch (e) {
      gl = null;
    }
    if (!gl) {
      turnrollPost({ type: "no-webgl2" });
      return;
    }
    Module.canvas = start.canvas;
    Module.turnrollGl = gl;
    // A browser that draws WebGL on its CPU (a blocklisted GPU, a virtual
    // machine) cannot keep up with a phone's full resolution: the game then
    // draws fewer pixels (web_canvas.cpp).
    var renderer = String(gl.getParameter(gl.RENDERER));
    if (renderer === "WebKit WebGL") {
      var info = gl.getExtension("WEBGL_debug_renderer_info");
      if (info) renderer = String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL));
    }
    Module.turnrollRenderer = renderer;
    Module.turnrollSoftwareGl = /SwiftShader|llvmpipe|softpipe|Software|Basic Render/i.test(renderer);
    turnrollMark("context");
    turnrollCode.then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) {
        receive(instance, module);
        Module.codeIn();  // its memory is there: the progress folder may be filled
      });
    }).catch(function (e) {
      turnrollFailed("the game's code did not load (" + e.message + ")");
    });
  });
  return {};
};

// For the browser test (?trace only; the game ignores it otherwise), asked
// by the page's turnrollTest: an address handed to the game as a button
// would, so only the build settings' addresses open; where a named object
// is ([x, y] in the canvas's pixels from the bottom left, and the canvas's
// size), or null; the last round kept as a link's fragment; a stored value.
var turnrollTestAnswers = {
  openUrl: function (address) { Module.ccall("turnroll_test_open_url", null, ["string"], [address]); return null; },
  locate: function (name) {
    var at = JSON.parse(Module.ccall("turnroll_test_locate", "string", ["string"], [name]));
    return at && [at[0], at[1], Module.canvas.width, Module.canvas.height];
  },
  replayLink: function () { return Module.ccall("turnroll_test_replay_link", "string", [], []); },
  stored: function (key) { return JSON.parse(Module.ccall("turnroll_test_stored", "string", ["string"], [key])); },
};

function turnrollTestAnswer(message) {
  var value = null;
  if (turnrollRunning && turnrollStartInfo.trace && turnrollTestAnswers.hasOwnProperty(message.op)) {
    value = turnrollTestAnswers[message.op](String(message.arg));
  }
  turnrollPost({ type: "test-reply", id: message.id, value: value });
}

// The page's events. Before the game's functions exist, only what its
// start needs is kept (the canvas's size, whether the page is hidden);
// input then has nothing to reach.
self.onmessage = function (event) {
  var m = event.data;
  switch (m.type) {
    case "start":
      turnrollStartInfo = m;
      turnrollView = { cssWidth: m.cssWidth, cssHeight: m.cssHeight, pixelRatio: m.pixelRatio };
      turnrollArgs.push.apply(turnrollArgs, m.args);
      turnrollPageHidden = !!m.hidden;
      Module.openProgress();
      turnrollBegin(m);
      return;
    case "code":
      turnrollCodeCame(m);
      return;
    case "progress-read":
      Module.pageReadProgress(m.entries);
      return;
    case "size":
      turnrollView = { cssWidth: m.cssWidth, cssHeight: m.cssHeight, pixelRatio: m.pixelRatio };
      if (turnrollReady) _turnroll_input_size(m.cssWidth, m.cssHeight, m.pixelRatio);
      return;
    case "test":
      turnrollTestAnswer(m);
      return;
    case "visibility":
      turnrollPageHidden = !!m.hidden;
      break;
  }
  if (!turnrollReady) return;
  switch (m.type) {
    case "touch": _turnroll_input_touch(m.phase, m.x, m.y); break;
    case "mouse": _turnroll_input_mouse(m.phase, m.button, m.x, m.y); break;
    case "key":
      Module.ccall("turnroll_input_key", null, ["number", "number", "number", "string", "string"],
                   [m.down, m.repeat, m.modifier, String(m.key), String(m.code)]);
      break;
    case "wheel": _turnroll_input_wheel(m.deltaY, m.deltaMode); break;
    // Files written outside a save (the services' records, the privacy
    // choice) are kept when the page is put away.
    case "visibility":
      _turnroll_input_visibility(m.hidden ? 1 : 0);
      if (m.hidden) turnrollSyncProgress();
      break;
    case "pagehide": turnrollSyncProgress(); break;
    case "focus": _turnroll_input_focus(m.focused ? 1 : 0); break;
    case "pads":
      for (var i = 0; i < m.pads.length; i++) {
        var pad = m.pads[i];
        _turnroll_input_pad(i, pad.connected ? 1 : 0, pad.standard ? 1 : 0, pad.pressed >>> 0, pad.buttons);
      }
      break;
    case "back": _turnroll_web_back(); break;
    case "share-done": _turnroll_share_fallback_done(m.downloaded ? 1 : 0, m.copied ? 1 : 0); break;
  }
};
