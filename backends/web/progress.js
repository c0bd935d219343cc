// Prepended to the Emscripten output (--pre-js). Before main runs: waits for
// libsodium (the page loads it first) and fills /progress from IndexedDB.
// After each save the C++ store calls turnrollSyncProgress(), which writes
// /progress back; a save is kept once that sync has finished. When IndexedDB
// is not there (private mode, blocked storage) or the first sync fails, the
// game keeps progress in memory and says so in one console line.
function turnrollErrorText(e) { return (e && (e.message || e.errno)) || String(e); }

var turnrollProgress = { dir: "/progress", kept: false, syncs: 0, busy: false, again: false, failing: false };
if (typeof window !== "undefined") window.turnrollProgress = turnrollProgress;

function turnrollSyncProgress() {
  var p = turnrollProgress;
  if (!p.kept) return;
  if (p.busy) { p.again = true; return; }
  p.busy = true;
  FS.syncfs(false, function (err) {
    p.busy = false;
    if (err) {
      if (!p.failing) console.warn("progress: cannot write to this browser's storage (" + turnrollErrorText(err) + "); kept in memory until a save succeeds");
      p.failing = true;
    } else {
      p.failing = false;
      p.syncs++;
    }
    if (p.again) { p.again = false; turnrollSyncProgress(); }
  });
}

Module.preRun = Module.preRun || [];
if (typeof Module.preRun === "function") Module.preRun = [Module.preRun];
Module.preRun.push(function () {
  addRunDependency("turnroll-sodium");
  var ready = (typeof sodium !== "undefined" && sodium && sodium.ready) ? sodium.ready
                                                                         : Promise.reject(new Error("libsodium did not load"));
  // Without it the store itself says that progress stays in memory.
  ready.catch(function () {}).then(function () { removeRunDependency("turnroll-sodium"); });

  var p = turnrollProgress;
  function memoryOnly(why) {
    console.warn("progress: kept in memory only in this browser (" + why + ")");
    removeRunDependency("turnroll-progress");
  }
  addRunDependency("turnroll-progress");
  try {
    if (typeof indexedDB === "undefined" || !indexedDB) return memoryOnly("no IndexedDB");
    FS.mkdir(p.dir);
    FS.mount(IDBFS, {}, p.dir);
    FS.syncfs(true, function (err) {
      if (err) return memoryOnly("IndexedDB failed: " + turnrollErrorText(err));
      p.kept = true;
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
      removeRunDependency("turnroll-progress");
    });
  } catch (e) {
    memoryOnly("IndexedDB failed: " + turnrollErrorText(e));
  }
});

// Files written outside a save (the services' records, the privacy choice)
// are kept when the page is put away.
if (typeof document !== "undefined") {
  document.addEventListener("visibilitychange", function () { if (document.hidden) turnrollSyncProgress(); });
  window.addEventListener("pagehide", function () { turnrollSyncProgress(); });
}
