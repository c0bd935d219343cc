// Appended to the Emscripten output (--post-js), so it sees the module's
// own objects (AL, the exported functions). The page (web/index.html) does
// layout; this file ties browser events to the running game.

// Browsers start Web Audio suspended until a trusted gesture; try again on
// every gesture until it runs, and again after the page was hidden.
function turnrollResumeAudio(event) {
  if (event && !event.isTrusted) return;
  if (typeof AL === "undefined" || !AL.currentCtx) return;
  var ctx = AL.currentCtx.audioCtx;
  if (ctx && ctx.state !== "running" && ctx.resume) ctx.resume().catch(function () {});
}
["pointerup", "touchend", "click", "keydown"].forEach(function (type) {
  window.addEventListener(type, turnrollResumeAudio, true);
});
document.addEventListener("visibilitychange", function () {
  if (!document.hidden) turnrollResumeAudio();
});

// The browser's back button is the game's back key: keep one history entry
// of our own above the page, and put it back each time it is popped.
function turnrollArmBack() {
  if (!history.state || !history.state.turnroll) history.pushState({ turnroll: true }, "");
}
window.addEventListener("popstate", function () {
  if (typeof _turnroll_web_back === "function") _turnroll_web_back();
  history.pushState({ turnroll: true }, "");
});

// For the browser test (?trace only; the game ignores it otherwise): an
// address handed to the game as a button would, so only the build
// settings' addresses open.
if (new URLSearchParams(location.search).has("trace")) {
  window.turnrollTest = {
    openUrl: function (address) { Module.ccall("turnroll_test_open_url", null, ["string"], [String(address)]); },
    // Where a named object of the scene is, in the page's CSS pixels, or null.
    locate: function (name) {
      var at = JSON.parse(Module.ccall("turnroll_test_locate", "string", ["string"], [String(name)]));
      if (!at) return null;
      var canvas = document.getElementById("canvas");
      var box = canvas.getBoundingClientRect();
      return { x: box.left + at[0] * box.width / canvas.width,
               y: box.top + (canvas.height - at[1]) * box.height / canvas.height };
    },
    // A stored value of the player's progress, or null.
    stored: function (key) {
      return JSON.parse(Module.ccall("turnroll_test_stored", "string", ["string"], [String(key)]));
    },
  };
}

function turnrollStarted() {
  turnrollArmBack();
  if (window.turnrollPage && window.turnrollPage.started) window.turnrollPage.started();
}

function turnrollFailed(message) {
  if (window.turnrollPage && window.turnrollPage.failed) window.turnrollPage.failed(message);
}

// Quit: back to the start of the page (the menu), never a closed tab.
function turnrollRestartPage() {
  location.replace(location.pathname);
}
