// A progress slot sealed by the desktop build opens in the browser build and
// the other way round, and a tampered one is refused by both:
// node cipher_cross.mjs NATIVE_PEER WORK_DIR (tests/web/cipher_cross.sh
// builds WORK_DIR's seal_peer.js and turnroll-cipher.js).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import process from "node:process";
import { test } from "node:test";

const [nativePeer, work] = process.argv.slice(2);
const key = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const otherKey = key.slice(0, 63) + "e";

const peers = {
  native: (args) => spawnSync(nativePeer, args, { encoding: "utf8" }),
  // As in the page: the cipher's script runs before the program.
  web: (args) => spawnSync(process.execPath, ["--require", path.join(work, "turnroll-cipher.js"),
                                              path.join(work, "seal_peer.js"), ...args], { encoding: "utf8" }),
};

// The end of a side's complaint: a failing script prints itself first.
const tail = (text) => text.split("\n").slice(-4).join("\n").slice(-600);

let files = 0;
function file(bytes) {
  const name = path.join(work, `f${files++}`);
  if (bytes) fs.writeFileSync(name, bytes);
  return name;
}

function seal(side, plain, generation, withKey = key) {
  const out = file();
  const r = peers[side](["seal", withKey, String(generation), file(plain), out]);
  assert.equal(r.status, 0, `${side} seal: ${tail(r.stderr)}`);
  return fs.readFileSync(out);
}

// The plain bytes and generation, or null when the side refuses the slot.
function open(side, slot, withKey = key) {
  const out = file();
  const r = peers[side](["open", withKey, file(slot), out]);
  if (r.status === 1 && /refused/.test(r.stderr)) return null;
  assert.equal(r.status, 0, `${side} open: ${tail(r.stderr)}`);
  return { plain: fs.readFileSync(out), generation: r.stdout.trim().replace(/^generation /, "") };
}

const samples = [
  { name: "empty", plain: Buffer.alloc(0), generation: "1" },
  { name: "a few bytes", plain: Buffer.from("best=57;owned=1,0,1"), generation: "4294967297" },
  { name: "5000 random bytes", plain: randomBytes(5000), generation: "18446744073709551615" },
];

test("a slot sealed by one build opens in the other, byte for byte", () => {
  for (const [from, to] of [["native", "web"], ["web", "native"]]) {
    for (const s of samples) {
      const slot = seal(from, s.plain, s.generation);
      assert.equal(slot.length, s.plain.length + 56, `${from} ${s.name}: header, nonce and tag`);
      assert.equal(slot.subarray(0, 8).toString("hex"), "5452505301000000", `${from} ${s.name}: magic, version, flags`);
      for (const side of [to, from]) {
        const opened = open(side, slot);
        assert.ok(opened, `${side} refused what ${from} sealed (${s.name})`);
        assert.equal(opened.generation, s.generation);
        assert.ok(opened.plain.equals(s.plain), `${side} opened other bytes than ${from} sealed (${s.name})`);
      }
    }
  }
});

test("the browser's seals use a fresh nonce each time", () => {
  const plain = Buffer.from("same state");
  const first = seal("web", plain, 3);
  const second = seal("web", plain, 3);
  assert.notDeepEqual(first.subarray(16, 40), second.subarray(16, 40));
  assert.ok(open("native", second).plain.equals(plain));
});

test("a tampered slot, or another key's, is refused by both builds", () => {
  const plain = Buffer.from("best=57");
  for (const from of ["native", "web"]) {
    const slot = seal(from, plain, 9);
    const flip = (at) => { const m = Buffer.from(slot); m[at] ^= 0x01; return m; };
    const cases = {
      "generation": flip(8),
      "nonce": flip(16 + 5),
      "ciphertext": flip(40),
      "tag": flip(slot.length - 1),
      "one byte short": slot.subarray(0, slot.length - 1),
    };
    for (const [what, bad] of Object.entries(cases)) {
      for (const side of ["native", "web"]) {
        assert.equal(open(side, bad), null, `${side} opened a slot from ${from} with its ${what} changed`);
      }
    }
    for (const side of ["native", "web"]) {
      assert.equal(open(side, slot, otherKey), null, `${side} opened a slot from ${from} with another key`);
    }
  }
});
