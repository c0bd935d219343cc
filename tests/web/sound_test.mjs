// The page's player of the game's sounds (web/sound.js) on a Web Audio of
// its own making: node --test tests/web/sound_test.mjs.
import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import process from "node:process";
import { test } from "node:test";
import vm from "node:vm";

const source = fs.readFileSync(new URL("../../web/sound.js", import.meta.url), "utf8");

// What the player made: contexts, buffers, and nodes with what was done to them.
function fakeAudio({ startsAs = "suspended", refuse = false } = {}) {
  const made = { contexts: [], nodes: [] };
  class FakeContext {
    constructor() {
      if (refuse) throw new Error("NotAllowedError");
      this.state = startsAs;
      this.resumes = 0;
      this.destination = { name: "destination" };
      made.contexts.push(this);
    }
    resume() {
      this.resumes++;
      if (this.state !== "closed") this.state = "running";
      return Promise.resolve();
    }
    createBuffer(channels, length, rate) {
      if (channels !== 1 || !(length > 0) || !(rate >= 3000 && rate <= 768000)) {
        throw new Error("NotSupportedError");
      }
      const data = new Float32Array(length);
      return { sampleRate: rate, length, getChannelData: (c) => (c === 0 ? data : null) };
    }
    createGain() {
      return { gain: { value: 1 }, to: null, connect(to) { this.to = to; }, disconnect() { this.to = null; } };
    }
    createBufferSource() {
      const node = {
        buffer: null, to: null, started: 0, stopped: 0, disconnected: false, onended: null,
        connect(to) { this.to = to; },
        disconnect() { this.disconnected = true; },
        start() { this.started++; },
        stop() { this.stopped++; },
      };
      made.nodes.push(node);
      return node;
    }
  }
  return { FakeContext, made };
}

function player({ audio = fakeAudio(), withWebAudio = true } = {}) {
  const logs = [], marks = [];
  const globals = {
    console: { log: (line) => logs.push(String(line)) },
    performance: { mark: (name) => marks.push(name) },
  };
  if (withWebAudio) globals.AudioContext = audio.FakeContext;
  const sound = vm.runInNewContext(`${source}\nturnrollSound`, globals);
  return { sound, logs, marks, made: audio.made };
}

const trusted = { isTrusted: true };
const clip = (id, samples = [0.25, -0.5, 1], rate = 22050) =>
  ({ type: "sound-clip", clip: id, rate, samples: Float32Array.from(samples) });
const play = (id, voice, volume = 1) => ({ type: "sound-play", clip: id, voice, volume });
const started = (made) => made.nodes.filter((n) => n.started);

test("no context before the first trusted gesture, and what plays before it is dropped", () => {
  const { sound, made, marks } = player();
  sound.receive(clip(0));
  sound.receive(play(0, 0));
  sound.gesture({ isTrusted: false });
  sound.shown();
  assert.equal(sound.state(), "none");
  assert.equal(made.contexts.length, 0);

  assert.deepEqual(marks, []);
  sound.gesture(trusted);
  sound.gesture(trusted);
  assert.equal(made.contexts.length, 1);
  assert.deepEqual(marks, ["turnroll:sound"]);
  assert.equal(sound.state(), "running");
  assert.equal(made.nodes.length, 0, "the play from before the context came back");
  // The clip sent before the context plays once it runs.
  sound.receive(play(0, 0));
  assert.equal(started(made).length, 1);
});

test("later gestures resume the one context only while it is not running", () => {
  const { sound, made } = player({ audio: fakeAudio({ startsAs: "running" }) });
  sound.gesture(trusted);
  sound.gesture(trusted);
  const [context] = made.contexts;
  assert.equal(made.contexts.length, 1);
  assert.equal(context.resumes, 0);

  context.state = "suspended";  // the page was hidden, or the phone took a call
  sound.receive(clip(0));
  sound.receive(play(0, 0));
  assert.equal(made.nodes.length, 0, "a suspended context was played on");
  sound.shown();
  assert.equal(context.resumes, 1);
  assert.equal(sound.state(), "running");

  context.state = "interrupted";
  sound.gesture(trusted);
  assert.equal(context.resumes, 2);
  context.state = "closed";
  sound.gesture(trusted);
  sound.shown();
  assert.equal(context.resumes, 2, "a closed context was resumed");
  assert.equal(sound.state(), "closed");
});

test("a voice plays one clip at a time; other voices overlap it", () => {
  const { sound, made } = player();
  sound.gesture(trusted);
  sound.receive(clip(0, [0.5, 0.25]));
  sound.receive(clip(1, [-1, 0, 1], 44100));

  sound.receive(play(0, 3));
  const [first] = made.nodes;
  assert.equal(first.started, 1);
  assert.deepEqual(Array.from(first.buffer.getChannelData(0)), [0.5, 0.25]);
  assert.equal(first.buffer.sampleRate, 22050);
  assert.equal(first.to.to, made.contexts[0].destination, "not through a gain to the speakers");

  sound.receive(play(1, 4));
  assert.equal(first.stopped, 0, "another voice cut the first");
  sound.receive(play(1, 3));
  assert.equal(first.stopped, 1, "the voice's earlier play went on");
  assert.ok(first.disconnected);
  const [, second, third] = made.nodes;
  assert.equal(second.stopped, 0);
  assert.equal(third.buffer.sampleRate, 44100);
  assert.equal(third.buffer, second.buffer, "a clip's buffer is made once");

  // The cut play's end comes later: the voice still cuts what plays on it now.
  first.onended();
  sound.receive(play(0, 3));
  assert.equal(third.stopped, 1, "the cut play's end let the voice's next play overlap");
  // A play that ended is not stopped again by the voice's next one.
  const fourth = made.nodes[3];
  fourth.onended();
  sound.receive(play(0, 3));
  assert.equal(fourth.stopped, 0);
});

test("the volume is the play's gain, at most 1; nothing plays at 0 or below or at no number", () => {
  const cases = [
    [0.5, 0.5],
    [1, 1],
    [3, 1],
    [Infinity, 1],
    [0, null],
    [-0.2, null],
    [NaN, null],
    [undefined, null],
  ];
  for (const [volume, gain] of cases) {
    const { sound, made } = player();
    sound.gesture(trusted);
    sound.receive(clip(0));
    sound.receive({ type: "sound-play", clip: 0, voice: 0, volume });
    if (gain === null) {
      assert.equal(made.nodes.length, 0, `volume ${volume} played`);
    } else {
      assert.equal(made.nodes.length, 1, `volume ${volume} did not play`);
      assert.equal(made.nodes[0].to.gain.value, gain, `volume ${volume}`);
    }
  }
});

test("a clip sent again plays its new samples", () => {
  const { sound, made } = player();
  sound.gesture(trusted);
  sound.receive(clip(2, [0.1]));
  sound.receive(play(2, 0));
  sound.receive(clip(2, [0.2, 0.3], 11025));
  sound.receive(play(2, 0));
  const buffer = made.nodes[1].buffer;
  assert.deepEqual(Array.from(buffer.getChannelData(0)), [0.2, 0.3].map(Math.fround));
  assert.equal(buffer.sampleRate, 11025);
});

test("a clip the page cannot play is dropped with a line that says which, and the rest plays on", () => {
  const { sound, made, logs } = player();
  sound.gesture(trusted);
  sound.receive({ type: "sound-clip", clip: 5, rate: 22050, samples: new Float32Array(0) });
  sound.receive({ type: "sound-clip", clip: 6, rate: 22050 });
  sound.receive(clip(7, [0.5], 0));
  sound.receive(clip(8));
  for (const id of [5, 6, 7, 7, 9]) sound.receive(play(id, 0));
  sound.receive(null);
  sound.receive({ type: "something-else" });
  assert.equal(made.nodes.length, 0);
  assert.deepEqual(logs.map((l) => l.replace(/\(.*/, "")), [
    "audio: clip 5 came without samples",
    "audio: clip 6 came without samples",
    "audio: clip 7 cannot be played ",
  ]);
  sound.receive(play(8, 0));
  assert.equal(started(made).length, 1);
});

test("without Web Audio, or when the browser refuses a context, the page is silent and says so once", () => {
  const cases = [
    ["no Web Audio", { withWebAudio: false }, /no Web Audio/],
    ["a refused context", { audio: fakeAudio({ refuse: true }) }, /no audio context \(Error: NotAllowedError\)/],
  ];
  for (const [name, options, said] of cases) {
    const { sound, logs } = player(options);
    sound.receive(clip(0));
    for (let i = 0; i < 3; i++) {
      sound.gesture(trusted);
      sound.receive(play(0, 0));
      sound.shown();
    }
    assert.equal(sound.state(), "none", name);
    assert.equal(logs.length, 1, `${name}: ${logs.join(" / ")}`);
    assert.match(logs[0], /^audio: /, name);
    assert.match(logs[0], said, name);
  }
});

// With tests/web/sound_cross.sh: the web build's device (sound_peer.cpp)
// posts, and the page's player plays what it was told.
const peer = process.env.TURNROLL_SOUND_PEER;
test("what the game posts, the page plays", { skip: !peer && "run by tests/web/sound_cross.sh" }, () => {
  const posted = [];
  globalThis.turnrollPost = (message, transfer) => posted.push({ message, transfer });
  try {
    createRequire(import.meta.url)(peer);
  } finally {
    delete globalThis.turnrollPost;
  }
  const samples = (m) => (m.samples ? Array.from(m.samples) : undefined);
  assert.deepEqual(posted.map(({ message }) => ({ ...message, samples: samples(message) })), [
    { type: "sound-clip", clip: 0, rate: 22050, samples: [0.5, -1, 0, 1] },
    { type: "sound-play", clip: 0, voice: 12, volume: Math.fround(0.8), samples: undefined },
    { type: "sound-clip", clip: 1, rate: 44100, samples: [0.25, -0.25] },
    { type: "sound-play", clip: 1, voice: 0, volume: 0.5, samples: undefined },
    { type: "sound-play", clip: 0, voice: 12, volume: 1, samples: undefined },
  ]);
  const [hop, , gem] = posted;
  assert.ok(hop.message.samples instanceof Float32Array);
  assert.deepEqual(hop.transfer, [hop.message.samples.buffer], "the samples' copy is not handed over");
  assert.equal(hop.message.samples.buffer.byteLength, 4 * 4, "more than the clip's samples went");
  assert.equal(gem.message.samples.buffer.byteLength, 2 * 4);

  const { sound, made } = player();
  sound.gesture(trusted);
  for (const { message } of posted) sound.receive(structuredClone(message));
  assert.deepEqual(made.nodes.map((n) => [n.buffer.sampleRate, n.to.gain.value, n.stopped]),
                   [[22050, Math.fround(0.8), 1], [44100, 0.5, 0], [22050, 1, 0]]);
});
