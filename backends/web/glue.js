// Appended to the Emscripten output (--post-js), so it sees the module's
// own objects (AL, the exported functions). The page (web/index.html) does
// layout; this file ties browser events to the running game.

// The game's sound device opens with the player's first trusted gesture,
// so its audio context may play at once. Browsers may still start or put
// it back suspended: try again on every gesture until it runs, and again
// after the page was hidden.
function turnrollResumeAudio(event) {
  if (event && !event.isTrusted) return;
  if (event && turnrollRunning) _turnroll_open_sound();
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
    // The last round kept, as a link's fragment ("#r=..."), or "".
    replayLink: function () { return Module.ccall("turnroll_test_replay_link", "string", [], []); },
    // A stored value of the player's progress, or null.
    stored: function (key) {
      return JSON.parse(Module.ccall("turnroll_test_stored", "string", ["string"], [String(key)]));
    },
  };
}

var turnrollRunning = false;  // the game's main loop runs: its functions may be called

function turnrollStarted() {
  turnrollRunning = true;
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

// A share from the game (web_platform.cpp), in the animation frame that
// drew its picture, so the tap's user gesture still holds. With the Web
// Share API and a browser that can share files, the picture goes as a file
// to the system's sheet, whose outcome (shared, cancelled, failed) changes
// nothing. Otherwise the picture is downloaded and the message copied, and
// the game shows a toast. window.turnrollShares lists what happened, for
// tests: route "sheet" or "fallback", and the outcome.
function turnrollShare(bytes, name, text, title) {
  var record = { route: "fallback", file: name, text: text, title: title, picture: !!bytes };
  (window.turnrollShares = window.turnrollShares || []).push(record);
  var data = { text: text };
  if (title) data.title = title;
  var file = null;
  if (bytes) {
    try { file = new File([bytes], name, { type: "image/png" }); } catch (e) { file = null; }
  }
  if (file && navigator.share && navigator.canShare) {
    var withFile = { files: [file], text: text };
    if (title) withFile.title = title;
    var can = false;
    try { can = navigator.canShare(withFile); } catch (e) { can = false; }
    if (can) {
      record.route = "sheet";
      navigator.share(withFile).then(function () {
        record.outcome = "shared";
      }, function (e) {
        record.outcome = e && e.name === "AbortError" ? "cancelled" : "failed";
      });
      return;
    }
  }
  var downloaded = false;
  if (bytes) {
    try {
      var url = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
      var link = document.createElement("a");
      link.href = url;
      link.download = name;
      link.style.display = "none";
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      downloaded = true;
    } catch (e) {
      console.log("share: the picture could not be downloaded: " + e);
    }
  }
  var copying = navigator.clipboard && navigator.clipboard.writeText
    ? navigator.clipboard.writeText(text)
    : Promise.reject(new Error("no clipboard"));
  copying.then(function () { return true; }, function (e) {
    console.log("share: the message could not be copied: " + e);
    return false;
  }).then(function (copied) {
    record.downloaded = downloaded;
    record.copied = copied;
    record.outcome = downloaded && copied ? "shared" : "failed";
    _turnroll_share_fallback_done(downloaded ? 1 : 0, copied ? 1 : 0);
  });
}
