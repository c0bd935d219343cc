// Prepended to the Emscripten output (--pre-js), after worker.js and the
// seal's cipher (turnrollCipher; without it the store keeps progress in
// memory and says so). Before main runs: fills /progress from IndexedDB
// (Module.openProgress).
// After each save the C++ store calls turnrollSyncProgress(), which writes
// /progress back; a save is kept once that sync has finished. When IndexedDB
// is not there (private mode, blocked storage) or the first sync fails, the
// game keeps progress in memory and says so in one console line.
//
// Storage full or denied later on: the game plays on, says so once, and
// IndexedDB keeps what the last good sync wrote. Emscripten's own write-back
// does not ensure that (a failed request is swallowed and the rest of the
// transaction still commits; an aborted transaction never calls back, so no
// later save would sync), hence turnrollWriteBack below.
function turnrollErrorText(e) { return (e && (e.message || e.name || e.errno)) || String(e); }

// A bot (?bot=, for tests and tools) plays on a store of its own, an
// IndexedDB database of another name (IDBFS names it by the folder), never
// on the visitor's progress.
// The page keeps a copy (turnrollProgress there too), for tests.
var turnrollProgress = { dir: "/progress", kept: false, syncs: 0, busy: false, again: false, failing: false,
                         failures: 0, syncedGeneration: 0 };
function turnrollShowProgress() { turnrollPost({ type: "progress", progress: Object.assign({}, turnrollProgress) }); }

// MEMFS → IndexedDB in one transaction that either commits whole or is
// aborted: any failed request aborts it, and the callback runs exactly once.
function turnrollWriteBack(src, dst, callback) {
  var create = Object.keys(src.entries).filter(function (key) {
    var to = dst.entries[key];
    return !to || src.entries[key].timestamp.getTime() !== to.timestamp.getTime();
  }).sort();
  var remove = Object.keys(dst.entries).filter(function (key) { return !src.entries[key]; }).sort().reverse();
  if (!create.length && !remove.length) return callback(null);
  var answered = false, firstError = null;
  function answer(err) { if (!answered) { answered = true; callback(err); } }
  function fail(err) {
    if (!firstError) firstError = err || new Error("IndexedDB request failed");
    try { transaction.abort(); } catch (e) {}
  }
  var transaction;
  try {
    transaction = dst.db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
  } catch (e) {
    return callback(e);
  }
  transaction.oncomplete = function () { answer(null); };
  transaction.onabort = function () { answer(firstError || transaction.error || new Error("IndexedDB write aborted")); };
  transaction.onerror = function (e) { e.preventDefault(); fail(e.target && e.target.error); };
  var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
  try {
    create.forEach(function (path) {
      IDBFS.loadLocalEntry(path, function (err, entry) {
        if (err) throw err;
        store.put(entry, path);
      });
    });
    remove.forEach(function (path) { store.delete(path); });
  } catch (e) {
    fail(e);
  }
}

function turnrollSyncProgress() {
  var p = turnrollProgress;
  if (!p.kept) return;
  if (p.busy) { p.again = true; turnrollShowProgress(); return; }
  p.busy = true;
  turnrollShowProgress();
  var generation = p.generation || 0;
  FS.syncfs(false, function (err) {
    p.busy = false;
    if (err) {
      // Once per page: a full disk fails every save after the first.
      if (!p.failures) {
        turnrollSay("progress: cannot write to this browser's storage (" + turnrollErrorText(err) + "); playing on, the last kept progress stays, newer is in memory until a save succeeds", true);
        Module["_turnroll_progress_not_saved"]();
      }
      p.failures++;
      p.failing = true;
    } else {
      p.failing = false;
      p.syncs++;
      p.syncedGeneration = generation;
    }
    if (p.again) { p.again = false; turnrollSyncProgress(); } else { turnrollShowProgress(); }
  });
}

// The files of the progress folder as the page read them from IndexedDB
// ([path, IDBFS entry] pairs), or null where it could not: read there, since
// here the answers would wait behind the making of the context. The folder
// is filled once they are here and the code's memory is made (a file
// written before that throws). Both are told by worker.js (so by Module's
// names, as openProgress below).
var turnrollPageRead, turnrollCodeIn = false, turnrollFill = null;
function turnrollFillWhenReady() {
  if (!turnrollFill || turnrollPageRead === undefined || !turnrollCodeIn) return;
  var fill = turnrollFill;
  turnrollFill = null;
  fill(turnrollPageRead);
}
Module.pageReadProgress = function (entries) {
  turnrollPageRead = entries;
  turnrollFillWhenReady();
};
Module.codeIn = function () {
  turnrollCodeIn = true;
  turnrollFillWhenReady();
};

// Called with the page's start message (worker.js, outside the code
// Emscripten optimises: hence Module's name for it): mounts the folder,
// which is filled from the page's read (or, where the page could not
// read, from IndexedDB here) once the code is in; main waits for it.
Module.openProgress = function () {
  var p = turnrollProgress;
  // A bot (?bot=) plays on a store of its own.
  if (turnrollStartInfo.bot) p.dir = "/progress-bot";
  function memoryOnly(why) {
    turnrollSay("progress: kept in memory only in this browser (" + why + ")", true);
    turnrollShowProgress();
    removeRunDependency("turnroll-progress");
  }
  addRunDependency("turnroll-progress");
  try {
    if (typeof indexedDB === "undefined" || !indexedDB) return memoryOnly("no IndexedDB");
    var readBack = IDBFS.reconcile;
    IDBFS.reconcile = function (src, dst, callback) {
      return dst.type === "remote" ? turnrollWriteBack(src, dst, callback) : readBack(src, dst, callback);
    };
    FS.mkdir(p.dir);
    FS.mount(IDBFS, {}, p.dir);
    // A mount starts as 0777, and the store refuses a folder others may write to.
    FS.chmod(p.dir, 448 /* 0700 */);
    function filled(err) {
      if (err) return memoryOnly("IndexedDB failed: " + turnrollErrorText(err));
      p.kept = true;
      turnrollMark("progress");
      turnrollShowProgress();  // the page then asks for the storage to persist
      removeRunDependency("turnroll-progress");
    }
    // As FS.syncfs(true) fills the folder: folders before their files.
    function fill(entries) {
      if (!entries) return FS.syncfs(true, filled);
      var failure = null;
      entries.sort(function (a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
      entries.forEach(function (e) {
        if (!failure) IDBFS.storeLocalEntry(e[0], e[1], function (err) { failure = err; });
      });
      filled(failure);
    }
    turnrollFill = fill;
    turnrollFillWhenReady();
  } catch (e) {
    memoryOnly("IndexedDB failed: " + turnrollErrorText(e));
  }
};
