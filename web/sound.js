// The game's sounds, played by the page: the game runs in a worker, which has
// no audio context, and posts what to play (backends/web/page_sound.h).
// A clip comes once, as samples; each play names a clip, a voice and a
// volume, and a voice plays one clip at a time. The audio context is made at
// the player's first gesture, as making it is one long task and browsers let
// it play only after a gesture; plays before it runs are dropped.
var turnrollSound = (function () {
  var Context = typeof AudioContext === "function" ? AudioContext
    : typeof webkitAudioContext === "function" ? webkitAudioContext : null;
  var context = null;
  var failed = false;
  var clips = {};   // id -> {rate, samples} until its buffer is made, then {buffer}
  var voices = {};  // id -> the node playing on it

  function say(line) { console.log("audio: " + line); }

  // Once: without Web Audio, or when the browser refuses a context, the game
  // is silent and says so a single time.
  function make() {
    if (!Context) {
      say("this browser has no Web Audio; the game plays silently");
      return null;
    }
    try {
      return new Context();
    } catch (e) {
      say("the browser gave no audio context (" + e + "); the game plays silently");
      return null;
    }
  }

  function resume() {
    if (!context || context.state === "running" || context.state === "closed") return;
    try {
      var p = context.resume();
      if (p && p.catch) p.catch(function () {});
    } catch (e) { /* tried again at the next gesture */ }
  }

  function bufferOf(id) {
    var clip = clips[id];
    if (!clip) return null;
    if (!clip.buffer) {
      try {
        clip.buffer = context.createBuffer(1, clip.samples.length, clip.rate);
        clip.buffer.getChannelData(0).set(clip.samples);
      } catch (e) {
        say("clip " + id + " cannot be played (" + clip.samples.length + " samples at " +
            clip.rate + " Hz): " + e);
        delete clips[id];
        return null;
      }
      clip.samples = null;
    }
    return clip.buffer;
  }

  function stop(voice) {
    var node = voices[voice];
    if (!node) return;
    delete voices[voice];
    try { node.stop(); } catch (e) { /* already over */ }
    node.disconnect();
  }

  function play(m) {
    if (!context || context.state !== "running") return;
    var volume = +m.volume;
    if (!(volume > 0)) return;
    var buffer = bufferOf(m.clip);
    if (!buffer) return;
    stop(m.voice);
    var gain = context.createGain();
    gain.gain.value = volume < 1 ? volume : 1;
    gain.connect(context.destination);
    var node = context.createBufferSource();
    node.buffer = buffer;
    node.connect(gain);
    node.onended = function () {
      if (voices[m.voice] === node) delete voices[m.voice];
      gain.disconnect();
    };
    voices[m.voice] = node;
    node.start();
  }

  return {
    receive: function (m) {
      if (!m) return;
      if (m.type === "sound-clip") {
        if (!ArrayBuffer.isView(m.samples) || !m.samples.length) {
          say("clip " + m.clip + " came without samples");
          return;
        }
        clips[m.clip] = { rate: m.rate, samples: m.samples };
      } else if (m.type === "sound-play") {
        play(m);
      }
    },
    gesture: function (event) {
      if (event && event.isTrusted === false) return;
      if (!context && !failed) {
        context = make();
        failed = !context;
        // For a start-up profile (bench/web/start_trace.mjs), as the game's own steps.
        if (context && typeof performance !== "undefined") performance.mark("turnroll:sound");
      }
      resume();
    },
    shown: resume,
    state: function () { return context ? context.state : "none"; },
  };
})();
