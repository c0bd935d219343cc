// Drives the web build in headless Chromium (Debian's, never a downloaded
// one): node tools/web/browser_test.mjs URL OUT_DIR. Exits non-zero on the
// first failed check; screenshots land in OUT_DIR. Set TURNROLL_TEST_ONLY to
// a regular expression to run only the checks it matches.
import { chromium } from "playwright-core";
import assert from "node:assert/strict";
import process from "node:process";
import { spawn } from "node:child_process";
import fs from "node:fs";

const [url, outDir] = process.argv.slice(2);
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args });

// Nothing leaves this machine: every context aborts each request that is
// not to a local server, and keeps what it aborted for the checks to see.
const isLocal = (address) => {
  try {
    const u = new URL(address);
    return (u.protocol === "http:" || u.protocol === "https:") && ["127.0.0.1", "localhost"].includes(u.hostname);
  } catch (e) {
    return false;
  }
};
const aborted = [];
// This browser draws WebGL on its CPU (SwiftShader), where the game draws
// fewer pixels. Unless a check asks for that ({ cpuGl: true }), its
// context is made to look like a GPU's (the renderer's name hidden), the
// path phones take.
const plainContext = browser.newContext.bind(browser);
browser.newContext = async (options = {}) => {
  const { cpuGl, ...rest } = options;
  const ctx = await plainContext(rest);
  await ctx.route("**", (route) => {
    const address = route.request().url();
    if (isLocal(address)) return route.continue();
    aborted.push(address);
    return route.abort();
  });
  if (!cpuGl) {
    await beforeGame(ctx, () => {
      const real = WebGL2RenderingContext.prototype.getExtension;
      WebGL2RenderingContext.prototype.getExtension = function (name) {
        return name === "WEBGL_debug_renderer_info" ? null : real.call(this, name);
      };
    });
  }
  return ctx;
};

// Distinct colours (quantised) and the share of pixels away from the mean:
// a blank or one-colour canvas has neither.
async function pictureStats(page, png) {
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    for (let i = 0; i < px.length; i += 4 * 7) colours.add((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
    return { colours: colours.size, width: c.width, height: c.height };
  }, png.toString("base64"));
}

// A page that keeps its script errors and console lines for the check.
async function watchedPage(context) {
  const p = await context.newPage();
  const errs = [];
  const lines = [];
  p.on("pageerror", (e) => errs.push(e.message));
  p.on("console", (m) => lines.push(m.text()));
  return { p, errs, lines };
}

async function started(page) {
  await page.goto(url);
  await page.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  await page.waitForTimeout(800);
}

const canvasBox = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas");
  return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
});

// The game's own view of itself (see apps/turnroll-web/main.cpp). A wait
// gives the test's value when it came true; one that times out says where
// the game stood and whether it was still drawing.
const status = (page) => page.evaluate(() => ({ ...window.turnrollStatus }));
// The test may be async (the game's answers to turnrollTest are promises),
// so it is polled here: waitForFunction takes a promise for a true value.
const waitStatus = async (page, test, arg, timeout) => {
  try {
    for (const deadline = Date.now() + timeout; ;) {
      const value = await page.evaluate(test, arg);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`Timeout ${timeout}ms exceeded.`);
      await page.waitForTimeout(100);
    }
  } catch (e) {
    const s = await page.evaluate(() => JSON.stringify(window.turnrollStatus)).catch(() => "?");
    const f0 = await page.evaluate(() => window.turnrollStatus && window.turnrollStatus.frames).catch(() => 0);
    await page.waitForTimeout(1000);
    const f1 = await page.evaluate(() => window.turnrollStatus && window.turnrollStatus.frames).catch(() => 0);
    throw new Error(`${e.message.split("\n")[0]} waiting for ${test}; status ${s}; ${f1 - f0} frames/s; contexts ${browser.contexts().length}`);
  }
};

// The worker the game runs in (web/index.html starts it): the newest, as a
// reload's old one may still be listed.
async function gameWorker(page) {
  for (let i = 0; i < 600 && page.workers().length === 0; i++) await page.waitForTimeout(50);
  const workers = page.workers();
  if (!workers.length) throw new Error("the game's worker did not start");
  return workers[workers.length - 1];
}
// Polls `test` inside the game's worker until it gives something truthy.
async function waitInGame(page, test, arg, timeout) {
  const worker = await gameWorker(page);
  for (const deadline = Date.now() + timeout; Date.now() < deadline;) {
    const value = await worker.evaluate(test, arg);
    if (value) return value;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting in the game for ${test}`);
}
// `source` (a function) runs in the game's worker before its script: the
// context serves turnroll.js with every such function in front.
const headsOfGame = new WeakMap();
async function beforeGame(ctx, source) {
  if (headsOfGame.has(ctx)) {
    headsOfGame.get(ctx).push(source);
    return;
  }
  headsOfGame.set(ctx, [source]);
  await ctx.route("**/turnroll.js*", async (route) => {
    try {
      const response = await route.fetch();
      const head = headsOfGame.get(ctx).map((f) => `(${f})();\n`).join("");
      await route.fulfill({ status: 200, contentType: "text/javascript", body: head + (await response.text()) });
    } catch (e) {
      // The check closed its page while the script was on its way: no one
      // waits for it any more.
    }
  });
}

let failed = false;
// TURNROLL_TEST_ONLY=REGEX runs only the checks whose names match.
const only = process.env.TURNROLL_TEST_ONLY ? new RegExp(process.env.TURNROLL_TEST_ONLY) : null;
async function check(name, body) {
  if (only && !only.test(name)) return;
  const contextsBefore = new Set(browser.contexts());
  const pagesBefore = new Set(browser.contexts().flatMap((c) => c.pages()));
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (e) {
    failed = true;
    console.log(`FAIL ${name}: ${e.message}`);
  } finally {
    // Whatever the check opened is closed here, pass or fail: a game left
    // running would starve every check after it on two cores.
    for (const c of browser.contexts()) {
      if (!contextsBefore.has(c)) await c.close().catch(() => {});
      else for (const pg of c.pages()) if (!pagesBefore.has(pg)) await pg.close().catch(() => {});
    }
  }
}

const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                          hasTouch: true, isMobile: true });
const { p: page, errs: errors } = await watchedPage(phone);
await check("phone: the page starts the game, canvas fills the screen at devicePixelRatio", async () => {
  await started(page);
  assert.deepEqual(await canvasBox(page), { w: 780, h: 1688, cssW: 390, cssH: 844 });
  // A screen narrower than 1:2 widens the view, so the menu's edges stay on it.
  const fov = (await status(page)).fieldOfView;
  assert.ok(Math.abs(fov - 60 * 0.5622 / (390 / 844)) < 0.1, `field of view ${fov}`);
});

await check("phone: a tap starts a round, and the picture shows it", async () => {
  const menu = await page.screenshot({ path: `${outDir}/web-menu.png` });
  await page.touchscreen.tap(195, 560);
  await page.waitForTimeout(1500);
  const round = await page.screenshot({ path: `${outDir}/web-round.png` });
  const stats = await pictureStats(page, round);
  assert.ok(stats.colours > 20, `only ${stats.colours} colours: blank picture`);
  assert.notDeepEqual(round, menu, "the tap changed nothing");
});

await check("phone: the tap woke the audio context", async () => {
  const state = await page.evaluate(() => window.turnrollSound ? window.turnrollSound.state() : "no sound player");
  assert.equal(state, "running");
});

// Run in the page: it looks as a tab put away (or brought back) looks.
function lookHidden(hidden) {
  Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
  Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible", configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
}

await check("phone: a hidden page holds the round still, and it moves again when shown", async () => {
  const setHidden = (hidden) => page.evaluate(lookHidden, hidden);
  await setHidden(true);
  await page.waitForTimeout(300);
  const a = await page.screenshot();
  await page.waitForTimeout(600);
  const b = await page.screenshot();
  await setHidden(false);
  await page.waitForTimeout(600);
  const c = await page.screenshot();
  assert.deepEqual(a, b, "the round moved while the page was hidden");
  assert.notDeepEqual(b, c, "the round did not go on after the page was shown");
});

await check("phone: the backing store follows a resize", async () => {
  await page.setViewportSize({ width: 414, height: 736 });
  await page.waitForTimeout(300);
  assert.deepEqual(await canvasBox(page), { w: 828, h: 1472, cssW: 414, cssH: 736 });
  // 9:16 needs no widening; the view follows the screen it now has.
  await waitStatus(page, () => window.turnrollStatus.fieldOfView === 60, null, 5000);
});

await check("phone: held sideways it asks to rotate", async () => {
  const hint = () => page.evaluate(() => getComputedStyle(document.getElementById("rotate")).display);
  assert.equal(await hint(), "none");
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(200);
  assert.equal(await hint(), "flex");
  await page.setViewportSize({ width: 390, height: 844 });
});

await check("phone: the back button stays in the game and re-arms itself", async () => {
  const before = await page.evaluate(() => history.length);
  await page.evaluate(() => history.back());
  await page.waitForTimeout(400);
  assert.equal(new URL(page.url()).pathname, new URL(url).pathname);
  assert.equal(await page.evaluate(() => history.state && history.state.turnroll), true);
  assert.ok((await page.evaluate(() => history.length)) >= before);
});

await check("phone: a lost WebGL context comes back and draws again", async () => {
  const game = await gameWorker(page);
  await game.evaluate(() => {
    self.__lose = Module.turnrollGl.getExtension("WEBGL_lose_context");
    self.__lose.loseContext();
  });
  await page.waitForTimeout(300);
  await game.evaluate(() => self.__lose.restoreContext());
  await page.waitForTimeout(1200);
  const shot = await page.screenshot({ path: `${outDir}/web-restored.png` });
  assert.ok((await pictureStats(page, shot)).colours > 20, "blank after the context came back");
});

await check("phone: installable (manifest, icons, service worker)", async () => {
  const manifest = await page.evaluate(async () => {
    const r = await fetch("manifest.webmanifest");
    return { type: r.headers.get("content-type"), body: await r.json() };
  });
  assert.match(manifest.type, /application\/manifest\+json/);
  assert.equal(manifest.body.display, "fullscreen");
  assert.equal(manifest.body.orientation, "portrait");
  for (const icon of manifest.body.icons) {
    const ok = await page.evaluate(async (src) => {
      const r = await fetch(src);
      const b = new Uint8Array(await r.arrayBuffer());
      return r.ok && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47;  // "PNG"
    }, icon.src);
    assert.ok(ok, `icon ${icon.src} is not a PNG`);
  }
  const cached = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const names = await caches.keys();
    const cache = await caches.open(names.find((n) => n.startsWith("turnroll-")));
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
  for (const file of ["/turnroll.wasm", "/turnroll.js", "/turnroll.data"]) {
    assert.ok(cached.includes(file), `cache holds ${cached}`);
  }
});

await check("phone: no script errors", async () => assert.deepEqual(errors, []));
await phone.close();

// Offline is a server that is gone: the site is served once more on a port
// of its own (so the origin, its worker and its cache are this check's
// alone), visited once, and the server stopped before the second visit.
await check("offline: a second visit plays with the server gone", async () => {
  const port = Number(new URL(url).port) + 1;
  const own = `http://127.0.0.1:${port}/`;
  const server = spawn("/usr/bin/python3", ["tools/web/serve.py", "--port", String(port)], { stdio: "ignore" });
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  try {
    for (let i = 0; ; i++) {
      const up = await fetch(own).then((r) => r.ok, () => false);
      if (up) break;
      if (i === 50) throw new Error("the second server did not start");
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const { p, errs } = await watchedPage(ctx);
    await p.goto(own);
    await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
    await p.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((resolve) => setTimeout(resolve, 50));
    });
    server.kill();
    await new Promise((resolve) => server.once("exit", resolve));
    assert.equal(await fetch(own).then(() => "answered", () => "gone"), "gone");
    await p.reload();
    await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
    await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.frames > 30, null, 30000);
    await p.touchscreen.tap(195, 560);
    await waitStatus(p, () => window.turnrollStatus.screen !== "menu", null, 15000);
    const shot = await p.screenshot({ path: `${outDir}/web-offline.png` });
    assert.ok((await pictureStats(p, shot)).colours > 20, "blank picture offline");
    assert.deepEqual(errs, []);
  } finally {
    server.kill();  // the check's contexts are closed by check() itself
  }
});

// The tutorial's end button on a 390×844 phone (CSS pixels).
const endButtonAt = { x: 195, y: 678 };

// The RGBA bytes of a box of a screenshot, decoded by the page.
async function boxPixels(page, png, box) {
  return page.evaluate(async ({ data, box }) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    return Array.from(g.getImageData(box.x, box.y, box.w, box.h).data);
  }, { data: png.toString("base64"), box });
}

// Share of pixels in a CSS-pixel box that look like the tutorial's ruby
// end button ("YOU GOT IT!"); a plain round has none there.
async function buttonShare(page, png, box) {
  const px = await boxPixels(page, png, box);
  let hits = 0;
  // The primary button's ruby: strongly red, whatever its exact shade.
  for (let i = 0; i < px.length; i += 4) {
    if (px[i] > 150 && px[i] > 2 * px[i + 1] && px[i] > 2 * px[i + 2]) hits++;
  }
  return hits / (px.length / 4);
}

// Every save is written back to IndexedDB; resolves once none is in flight.
const settled = (page) => page.waitForFunction(() => {
  const p = window.turnrollProgress;
  return p && !p.busy && !p.again && p.syncs > 0 && p.generation > 0;
}, null, { timeout: 30000 });

// A fresh context: its own, empty IndexedDB.
const keeper = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1,
                                          hasTouch: true, isMobile: true });
await check("progress: ending the tutorial is kept across a reload", async () => {
  const { p, errs, lines } = await watchedPage(keeper);
  await started(p);
  assert.equal(await p.evaluate(() => window.turnrollProgress.kept), true, "IndexedDB not used");
  assert.equal(await p.evaluate(() => window.turnrollProgress.loadedGeneration), 0, "a fresh browser had progress");
  const endButton = { x: 140, y: 668, w: 110, h: 20 };
  await p.touchscreen.tap(195, 560);
  await p.waitForTimeout(1500);
  const tutorial = await p.screenshot({ path: `${outDir}/web-tutorial.png` });
  assert.ok(await buttonShare(p, tutorial, endButton) > 0.5, "the first round shows no tutorial button");
  await p.touchscreen.tap(endButtonAt.x, endButtonAt.y);
  await p.waitForTimeout(500);
  await settled(p);
  const saved = await p.evaluate(() => window.turnrollProgress.generation);

  await p.reload();
  await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  await p.waitForTimeout(800);
  assert.equal(await p.evaluate(() => window.turnrollProgress.loadedGeneration), saved,
               "the reload did not load the last saved state");
  await p.touchscreen.tap(195, 560);
  await p.waitForTimeout(1500);
  const round = await p.screenshot({ path: `${outDir}/web-reloaded-round.png` });
  assert.ok(await buttonShare(p, round, endButton) < 0.05, "the tutorial came back after the reload");
  assert.deepEqual(errs, []);
  assert.deepEqual(lines.filter((l) => /damaged|cannot|memory/.test(l)), []);
});

await check("progress: a ?bot= link plays on a store of its own, never on the player's", async () => {
  const { p, errs } = await watchedPage(keeper);
  await started(p);
  // The player's last save, once none is in flight.
  const own = await waitStatus(p, () => {
    const g = window.turnrollProgress;
    return g && !g.busy && !g.again && { ...g };
  }, null, 30000);
  assert.equal(own.dir, "/progress");
  assert.ok(own.generation > 0, "the player's progress was not there");
  // The bot ends the tutorial, which saves, and that save is written back.
  await p.goto(url + "?bot=perfect");
  const bot = await waitStatus(p, () => {
    const g = window.turnrollProgress;
    return g && g.syncs > 0 && g.generation > 0 && !g.busy && !g.again && { ...g };
  }, null, 120000);
  assert.equal(bot.dir, "/progress-bot");
  assert.equal(bot.loadedGeneration, 0, "the bot found the player's progress");
  await started(p);
  assert.equal(await p.evaluate(() => window.turnrollProgress.loadedGeneration), own.generation,
               "the bot's play reached the player's progress");
  assert.deepEqual(errs, []);
});

await check("progress: a damaged stored slot is set aside, and the game still starts", async () => {
  const { p, errs, lines } = await watchedPage(keeper);
  await started(p);
  // Flip one ciphertext bit in both slots and write them back to IndexedDB.
  await (await gameWorker(p)).evaluate(() => new Promise((resolve, reject) => {
    for (const name of FS.readdir("/progress").filter((n) => /^progress\.[ab]$/.test(n))) {
      const bytes = FS.readFile("/progress/" + name);
      bytes[bytes.length - 1] ^= 1;
      FS.writeFile("/progress/" + name, bytes);
    }
    FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }));
  await p.reload();
  await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  await p.waitForTimeout(800);
  assert.equal(await p.evaluate(() => window.turnrollProgress.loadedGeneration), 0);
  assert.ok(lines.some((l) => /progress\.a is damaged.*authentication failed.*starting from defaults/.test(l)),
            `no damage line in ${JSON.stringify(lines)}`);
  assert.ok(await (await gameWorker(p)).evaluate(() => FS.readdir("/progress").some((n) => n.startsWith("progress.a.damaged-"))));
  assert.deepEqual(errs, []);
});
await keeper.close();

await check("progress: without IndexedDB the game runs from memory and says so once", async () => {
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  await beforeGame(ctx, () => Object.defineProperty(self, "indexedDB", { value: undefined }));
  const { p, errs, lines } = await watchedPage(ctx);
  await started(p);
  assert.equal(await p.evaluate(() => window.turnrollProgress.kept), false);
  await p.touchscreen.tap(195, 560);
  await p.waitForTimeout(1000);
  assert.deepEqual(lines.filter((l) => /progress/.test(l)), ["progress: kept in memory only in this browser (no IndexedDB)"]);
  // A player sees no console: a toast tells them.
  assert.equal(lines.filter((l) => /toast: Progress cannot be saved/.test(l)).length, 1, JSON.stringify(lines));
  assert.deepEqual(errs, []);
});

// A phone at its real pixel density: a fresh browser, so the first round
// is the tutorial.
const phone3 = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

await check("phone 3x: tap through the tutorial, end it with its button, then a round starts from the menu", async () => {
  const ctx = await browser.newContext(phone3);
  const { p, errs } = await watchedPage(ctx);
  await started(p);
  assert.deepEqual(await canvasBox(p), { w: 1170, h: 2532, cssW: 390, cssH: 844 });
  assert.equal((await status(p)).screen, "menu");
  await p.touchscreen.tap(195, 560);
  await waitStatus(p, () => window.turnrollStatus.screen === "tutorial", null, 15000);
  // The round stops at each block until a tap; the end button comes last.
  let stops = 0;
  for (const deadline = Date.now() + 90000; Date.now() < deadline;) {
    const s = await status(p);
    if (s.screen !== "tutorial") break;
    if (s.held) {
      stops++;
      await p.touchscreen.tap(195, 400);
      await waitStatus(p, () => !window.turnrollStatus.held, null, 10000);
    } else if (stops >= 5) {
      await p.screenshot({ path: `${outDir}/web-tutorial-end.png` });
      await p.touchscreen.tap(endButtonAt.x, endButtonAt.y);
      // Until the game has seen it, even if the round holds at a stop first:
      // one more tap would land on the menu and start a round.
      await waitStatus(p, () => window.turnrollStatus.screen !== "tutorial", null, 15000);
    } else {
      await p.waitForTimeout(100);
    }
  }
  assert.ok(stops >= 5, `the tutorial stopped ${stops} times`);
  await waitStatus(p, () => window.turnrollStatus.screen === "menu", null, 15000);
  await p.waitForTimeout(1500);
  const before = (await status(p)).rounds;
  await p.touchscreen.tap(195, 560);
  // The round count, not the screen: a round without taps may be over
  // between two looks on a slow machine.
  await waitStatus(p, (r) => window.turnrollStatus.rounds > r, before, 15000);
  assert.notEqual((await status(p)).screen, "tutorial", "the tutorial came back");
  const shot = await p.screenshot({ path: `${outDir}/web-first-round.png` });
  assert.ok((await pictureStats(p, shot)).colours > 20, "blank round");
  assert.deepEqual(errs, []);
});

await check("bot: ?bot=perfect plays the tutorial and a round, and the score rises", async () => {
  const ctx = await browser.newContext(phone3);
  const { p, errs } = await watchedPage(ctx);
  await p.goto(url + "?bot=perfect");
  await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.screen === "round"
                      && window.turnrollStatus.points >= 3, null, 120000);
  const a = (await status(p)).points;
  await waitStatus(p, (from) => window.turnrollStatus.points > from || window.turnrollStatus.screen !== "round",
                   a, 30000);
  const b = await status(p);
  assert.equal(b.screen, "round", "the perfect bot lost its round");
  assert.ok(b.points > a, `points went from ${a} to ${b.points}`);
  await p.screenshot({ path: `${outDir}/web-bot-perfect.png` });
  assert.deepEqual(errs, []);
});

await check("bot: ?bot=random loses, sees the score screen, and its replay button leads back to the menu", async () => {
  const ctx = await browser.newContext(phone3);
  const { p, errs } = await watchedPage(ctx);
  // A fixed seed: the same track and the same aim every run, so the first
  // round ends after a few hops instead of whenever the clock decides.
  await p.goto(url + "?bot=random&seed=2");
  const over = await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.screen === "score"
                                 && { ...window.turnrollStatus }, null, 150000);
  assert.equal(over.gameOver, true);
  assert.ok(["missed", "rolledOff"].includes(over.end), `the round ended as '${over.end}'`);
  await p.screenshot({ path: `${outDir}/web-bot-score.png` });
  await waitStatus(p, () => window.turnrollStatus.screen === "menu", null, 20000);
  // And round after round: the next one starts by itself.
  await waitStatus(p, (r) => window.turnrollStatus.rounds > r, over.rounds, 40000);
  assert.deepEqual(errs, []);
});

await check("bot: an unknown bot name leaves the game to the player", async () => {
  const ctx = await browser.newContext(phone3);
  const { p, lines } = await watchedPage(ctx);
  await p.goto(url + "?bot=clever");
  await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.frames > 60, null, 30000);
  await p.waitForTimeout(2500);
  assert.equal((await status(p)).screen, "menu", "something started a round");
  assert.ok(lines.some((l) => /unknown bot 'clever'/.test(l)), JSON.stringify(lines));
});

await check("platform: the engine is told the phone's kind from the user agent", async () => {
  const agents = [
    ["Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36", "Android"],
    ["Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Mobile/15E148 Safari/604.1", "iPhone"],
    ["Mozilla/5.0 (iPad; CPU OS 16_6 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.6 Mobile/15E148 Safari/604.1", "iPhone"],
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36", "other"],
  ];
  for (const [userAgent, kind] of agents) {
    const ctx = await browser.newContext({ ...phone3, deviceScaleFactor: 1, userAgent });
    const p = await ctx.newPage();
    await p.goto(url);
    await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.frames > 0, null, 30000);
    assert.equal((await status(p)).platform, kind, userAgent);
    await ctx.close();
  }
});

// Through the game's own path (window.turnrollTest exists with ?trace only),
// so the build settings decide: their address opens a new tab, the game's
// tab stays where it was, and anything else, app links included, opens nothing.
await check("addresses: a settings address opens a new tab and the game stays; others open nothing", async () => {
  const ctx = await browser.newContext(phone3);
  const { p, errs, lines } = await watchedPage(ctx);
  const own = new URL(url);
  own.searchParams.set("trace", "");
  await p.goto(own.href);
  await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.frames > 10, null, 30000);
  const here = p.url();
  const facebook = "https://www.facebook.com/brindlexgames";

  const popup = ctx.waitForEvent("page", { timeout: 10000 });
  await p.evaluate((a) => window.turnrollTest.openUrl(a), facebook);
  const tab = await popup;
  await tab.waitForLoadState().catch(() => {});
  assert.equal(p.url(), here, "the game's tab went elsewhere");
  assert.ok(aborted.some((a) => a.startsWith(facebook)), "the new tab did not ask for the address: " + JSON.stringify(aborted));
  assert.ok(lines.some((l) => l.includes(`"ev":"url","address":"${facebook}"`)), JSON.stringify(lines.slice(-20)));
  await tab.close();

  const pagesBefore = ctx.pages().length;
  for (const other of [facebook + "/x", "javascript:alert(1)", "https://elsewhere.example/", "fb://page/100000000000001"])
    await p.evaluate((a) => window.turnrollTest.openUrl(a), other);
  await p.waitForTimeout(1000);
  assert.equal(ctx.pages().length, pagesBefore, "a refused address opened a tab");
  assert.equal(p.url(), here);
  assert.equal(lines.filter((l) => /^turnroll: address not opened/.test(l)).length, 3, JSON.stringify(lines.slice(-20)));
  assert.ok(lines.some((l) => /app link not opened in the browser: fb:\/\/page/.test(l)), JSON.stringify(lines.slice(-20)));
  const frames = (await status(p)).frames;
  await waitStatus(p, (f) => window.turnrollStatus.frames > f + 10, frames, 10000);
  assert.deepEqual(errs, []);
});

// A pop-up blocker makes window.open hand back nothing: the game's tab must
// stay in the game (it used to go to the address itself).
await check("addresses: a blocked pop-up opens nothing and the game's tab stays", async () => {
  const ctx = await browser.newContext(phone3);
  await ctx.addInitScript(() => {
    window.openCalls = [];
    window.open = (...call) => { window.openCalls.push(call); return null; };
  });
  const { p, errs } = await watchedPage(ctx);
  const own = new URL(url);
  own.searchParams.set("trace", "");
  await p.goto(own.href);
  await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.frames > 10, null, 30000);
  const here = p.url();
  await p.evaluate(() => window.turnrollTest.openUrl("https://twitter.com/brindlexgames"));
  await p.waitForTimeout(1000);
  assert.equal(p.url(), here, "the game's tab went to the address");
  assert.deepEqual(await p.evaluate(() => window.openCalls), [["https://twitter.com/brindlexgames", "_blank", "noopener"]]);
  assert.deepEqual(errs, []);
});

// Buttons are found where the game draws them (window.turnrollTest.locate)
// and tapped there as a player would.
const tapObject = async (p, name) => {
  const at = await waitStatus(p, async (n) => await window.turnrollTest.locate(n), name, 15000);
  await p.touchscreen.tap(at.x, at.y);
  return at;
};

await check("menu: the like button opens the publisher's page, after the app link, and goes for good", async () => {
  const ctx = await browser.newContext(phone3);
  const { p, errs, lines } = await watchedPage(ctx);
  const own = new URL(url);
  own.searchParams.set("trace", "");
  await p.goto(own.href);
  await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.frames > 10, null, 30000);
  // The menu fades in before its buttons take taps.
  await waitStatus(p, async () => await window.turnrollTest.locate("LikeButton"), null, 15000);
  await p.waitForTimeout(1500);
  const facebook = "https://www.facebook.com/brindlexgames";
  const popup = ctx.waitForEvent("page", { timeout: 30000 });
  await tapObject(p, "LikeButton");
  await waitStatus(p, async () => (await window.turnrollTest.stored("FacebookLike")) === 1, null, 15000);
  const tab = await popup;
  assert.ok(tab.url().startsWith(facebook) || aborted.some((a) => a.startsWith(facebook)), tab.url());
  const opened = lines.filter((l) => /"ev":"url"/.test(l));
  assert.ok(opened[0].includes("fb://page/"), "the app link comes first: " + JSON.stringify(opened));
  assert.ok(opened[1].includes(facebook), JSON.stringify(opened));
  assert.equal(await p.evaluate(() => window.turnrollTest.locate("LikeButton")), null, "the like button stayed");
  assert.equal((await status(p)).screen, "menu", "the tap started a round");
  assert.deepEqual(errs, []);
});

// Headless Chromium cannot share files: the fallback downloads the picture
// and copies the message.
await check("share: the score screen's share button downloads the frame and copies the message", async () => {
  const ctx = await browser.newContext({ ...phone3, acceptDownloads: true });
  await ctx.grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(url).origin });
  const { p, errs, lines } = await watchedPage(ctx);
  const own = new URL(url);
  own.searchParams.set("bot", "random");
  own.searchParams.set("seed", "2");
  own.searchParams.set("trace", "");
  await p.goto(own.href);
  await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.screen === "score", null, 120000);
  const download = p.waitForEvent("download", { timeout: 60000 }).catch((e) => e);
  // The screen's buttons take taps once it has faded in; the bot replays a
  // moment later, so tap until the game has seen one.
  for (const deadline = Date.now() + 30000; Date.now() < deadline;) {
    const at = await p.evaluate(() => window.turnrollTest.locate("ShareButton"));
    if (at) await p.touchscreen.tap(at.x, at.y);
    if (await p.evaluate(() => (window.turnrollShares || []).length > 0)) break;
    await p.waitForTimeout(300);
  }
  const record = await waitStatus(p, () => window.turnrollShares && window.turnrollShares[0] &&
                                           window.turnrollShares[0].outcome && window.turnrollShares[0], null, 30000);
  assert.equal(record.route, "fallback");
  assert.equal(record.outcome, "shared", JSON.stringify(record));
  assert.match(record.text, /^I scored \d+ points in Turnroll! .*  $/, "the message ends in the other platforms' two spaces");
  const file = await download;
  assert.ok(!(file instanceof Error), String(file));
  assert.equal(file.suggestedFilename(), "screenShot.png");
  const png = fs.readFileSync(await file.path());
  assert.deepEqual([...png.subarray(1, 4)].map((c) => String.fromCharCode(c)).join(""), "PNG");
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1170, 2532], "not the canvas's backing store");
  assert.ok(lines.some((l) => l.includes('"ev":"share"') && l.includes('"file":"screenShot"')), JSON.stringify(lines.slice(-10)));
  assert.deepEqual(errs, []);
});

// The mean colour of a CSS-pixel box of a screenshot taken at CSS scale.
async function meanColour(page, png, box) {
  const px = await boxPixels(page, png, box);
  const sum = [0, 0, 0];
  for (let i = 0; i < px.length; i += 4) for (let k = 0; k < 3; k++) sum[k] += px[i + k];
  return sum.map((v) => v / (px.length / 4));
}

// A returning player's page with the test hooks, menu up and touchable.
async function menuWithHooks(ctx) {
  const watched = await watchedPage(ctx);
  const own = new URL(url);
  own.searchParams.set("trace", "");
  await watched.p.goto(own.href);
  await watched.p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  await waitStatus(watched.p, () => window.turnrollStatus && window.turnrollStatus.frames > 10, null, 30000);
  return watched;
}

const menuSettled = async (p) => {
  await waitStatus(p, async () => window.turnrollStatus.screen === "menu" && await window.turnrollTest.locate("ShopButton"), null, 30000);
  await p.waitForTimeout(1500);  // its buttons fade in before they take taps
};

// Taps `name` until `done` holds in the page (a tap during a slide or a
// fade may be too early; the game is slow on software WebGL).
async function tapUntil(p, name, done, arg, timeout = 30000) {
  for (const deadline = Date.now() + timeout; Date.now() < deadline;) {
    const at = await p.evaluate((n) => window.turnrollTest.locate(n), name);
    if (at) await p.touchscreen.tap(at.x, at.y);
    for (let i = 0; i < 10; i++) {
      if (await p.evaluate(done, arg)) return;
      await p.waitForTimeout(200);
    }
  }
  throw new Error(`tapping ${name} did not make ${done} true`);
}

// A first visit's tutorial ended at once with its button, then a round
// without taps, which rolls off: the score screen is up.
async function tutorialThenRoundOnScoreScreen(p) {
  await p.touchscreen.tap(195, 560);
  await waitStatus(p, () => window.turnrollStatus.screen === "tutorial", null, 15000);
  await tapUntil(p, "TutorialEndButton", async () => (await window.turnrollTest.stored("ShowTutorial")) === 0);
  await menuSettled(p);
  const rounds = (await status(p)).rounds;
  await p.touchscreen.tap(195, 560);
  await waitStatus(p, (r) => window.turnrollStatus.rounds > r && window.turnrollStatus.screen === "score", rounds, 60000);
}

await check("shop: gems from a finished video buy a ball, it is equipped, and the round shows it", async () => {
  const ctx = await browser.newContext(phone3);
  const images = [];
  ctx.on("requestfinished", (r) => {
    const name = new URL(r.url()).pathname;
    if (name.startsWith("/textures/")) images.push(name);
  });
  const { p, errs, lines } = await menuWithHooks(ctx);
  // The score screen after the tutorial and a round offers the video.
  await tutorialThenRoundOnScoreScreen(p);
  await tapUntil(p, "VideoButton", async () => (await window.turnrollTest.locate("VideoCloseButton")) !== null, null, 60000);
  await waitStatus(p, async () => (await window.turnrollTest.stored("GemCount")) >= 100, null, 60000);
  const gems = await p.evaluate(() => window.turnrollTest.stored("GemCount"));
  await tapUntil(p, "ReplayButton", () => window.turnrollStatus.screen === "menu");
  await menuSettled(p);

  // The textured balls' images come when the shop first shows them.
  assert.deepEqual(images, [], "images fetched before the shop opened");
  await tapUntil(p, "ShopButton", async () => (await window.turnrollTest.locate("BallItem5")) !== null);
  await p.waitForTimeout(1500);  // the slide
  for (const deadline = Date.now() + 30000; images.length === 0 && Date.now() < deadline;) await p.waitForTimeout(200);
  assert.ok(images.some((name) => name.startsWith("/textures/ball_")), `fetched ${images}`);
  assert.ok(!lines.some((l) => l.includes("cannot fetch")), lines.filter((l) => l.includes("cannot fetch")).join("; "));
  await p.screenshot({ path: `${outDir}/web-shop.png` });
  await tapUntil(p, "BallItem5", async () => (await window.turnrollTest.stored("ActiveBall")) === 5);
  assert.equal(await p.evaluate(() => window.turnrollTest.stored("GemCount")), gems - 100);
  assert.equal(await p.evaluate(async () => (await window.turnrollTest.stored("StoreBallItems"))[5]), 1);
  assert.ok(lines.some((l) => l.includes('"ev":"purchase"') && l.includes('"item":5')), "no purchase traced");
  await tapUntil(p, "ShopBackButton", async () => (await window.turnrollTest.locate("ShopBackButton")) === null);
  await menuSettled(p);

  // The ball in the round wears the colour bought, where it was coral.
  const bought = await p.evaluate(() => window.turnrollTest.stored("ActiveBallColor"));
  const before = (await status(p)).rounds;
  await p.touchscreen.tap(195, 560);
  await waitStatus(p, (r) => window.turnrollStatus.rounds > r, before, 15000);
  const at = await p.evaluate(() => window.turnrollTest.locate("BallLook"));
  const shot = await p.screenshot({ path: `${outDir}/web-shop-ball-in-round.png`, scale: "css" });
  const [r, g, b] = await meanColour(p, shot, { x: Math.round(at.x) - 4, y: Math.round(at.y) - 4, w: 8, h: 8 });
  const hue = (c) => c.slice(0, 3).map((v) => v / (c[0] + c[1] + c[2]));
  const apart = (x, y) => Math.hypot(...hue(x).map((v, i) => v - hue(y)[i]));
  const seen = [r / 255, g / 255, b / 255];
  assert.ok(apart(seen, bought) < apart(seen, [1, 0.42, 0.35]),
            `the ball in the round is rgb(${r}, ${g}, ${b}), not the colour bought, ${bought}`);
  assert.deepEqual(errs, []);
});

await check("shop: an image that cannot be fetched is said once, and the game plays on", async () => {
  const ctx = await browser.newContext(phone3);
  await ctx.route("**/textures/**", (route) => route.fulfill({ status: 404, body: "" }));
  const { p, errs, lines } = await menuWithHooks(ctx);
  await menuSettled(p);
  await tapUntil(p, "ShopButton", async () => (await window.turnrollTest.locate("BallItem5")) !== null);
  await waitStatus(p, () => window.turnrollStatus.frames > 0, null, 5000);
  const failures = () => lines.filter((l) => l.includes("cannot fetch"));
  for (const deadline = Date.now() + 30000; failures().length === 0 && Date.now() < deadline;) await p.waitForTimeout(200);
  const frames = (await status(p)).frames;
  await waitStatus(p, (f) => window.turnrollStatus.frames > f + 5, frames, 30000);
  const said = failures();
  assert.ok(said.length > 0, "no failed fetch was said");
  assert.equal(new Set(said).size, said.length, `a failure said twice: ${said}`);
  assert.ok(said.every((l) => /textures\/ball_\w+\.png.*404/.test(l)), said.join("; "));
  assert.deepEqual(errs, []);
});

// A round of the player's own is offered on its score screen; watched, it
// plays in place of the game under its badge until a tap. Its link, opened,
// plays it again and then leaves the player on the menu; a damaged one is
// said so once, and the game starts as usual.
await check("replay: watching from the score screen, a tap ends it; its link plays it, then the menu", async () => {
  const ctx = await browser.newContext(phone3);
  const { p, errs } = await menuWithHooks(ctx);
  await tutorialThenRoundOnScoreScreen(p);
  await tapUntil(p, "WatchLastButton", () => window.turnrollStatus.watching, null, 60000);
  await p.screenshot({ path: `${outDir}/web-replay-watch.png` });
  assert.ok(await p.evaluate(() => window.turnrollTest.locate("ReplayBadge")), "no replay badge");
  await p.touchscreen.tap(195, 80);  // above every button of the score screen
  await waitStatus(p, () => !window.turnrollStatus.watching, null, 15000);
  assert.equal((await status(p)).screen, "score", "the watch did not return to the score screen");
  const link = await p.evaluate(() => window.turnrollTest.replayLink());
  assert.match(link, /^#r=[A-Za-z0-9_-]+$/);
  assert.deepEqual(errs, []);
  await p.close();

  const open = async (fragment) => {
    const watched = await watchedPage(ctx);
    const own = new URL(url);
    own.searchParams.set("trace", "");
    own.hash = fragment;
    await watched.p.goto(own.href);
    await watched.p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
    return watched;
  };
  const q = await open(link);
  await waitStatus(q.p, async () => window.turnrollStatus && window.turnrollStatus.watching &&
                              (await window.turnrollTest.locate("ReplayBadge")) !== null, null, 30000);
  assert.equal(await q.p.evaluate(() => location.hash), "", "the link's fragment stayed in the address");
  await waitStatus(q.p, () => !window.turnrollStatus.watching && window.turnrollStatus.screen === "menu", null, 120000);
  assert.deepEqual(q.errs, []);
  await q.p.close();

  const r = await open("#r=AAAAdamaged");
  await waitStatus(r.p, () => window.turnrollStatus && window.turnrollStatus.screen === "menu" &&
                              window.turnrollStatus.frames > 10, null, 30000);
  assert.equal((await status(r.p)).watching, false);
  const said = r.lines.filter((l) => l.includes("replay link:"));
  assert.equal(said.length, 1, JSON.stringify(r.lines.slice(-10)));
  assert.deepEqual(r.errs, []);
});

// The settings screen slides in beside the menu; its buttons take taps once
// it stands at the middle of the canvas.
const openSettings = async (p) => {
  await waitStatus(p, async () => await window.turnrollTest.locate("SettingsButton"), null, 15000);
  await p.waitForTimeout(1500);  // the menu fades in before its buttons take taps
  await tapObject(p, "SettingsButton");
  await waitStatus(p, async () => {
    const at = await window.turnrollTest.locate("SoundButton");
    const box = document.getElementById("canvas").getBoundingClientRect();
    return at && Math.abs(at.x - (box.left + box.width / 2)) < 1;
  }, null, 30000);
};

await check("settings: muting is kept across a reload", async () => {
  const ctx = await browser.newContext(phone3);
  const { p, errs } = await watchedPage(ctx);
  const own = new URL(url);
  own.searchParams.set("trace", "");
  await p.goto(own.href);
  await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.frames > 10, null, 30000);
  await openSettings(p);
  assert.ok(await p.evaluate(() => window.turnrollTest.locate("SoundOn")), "the switch does not show sound on");
  await tapObject(p, "SoundButton");
  await waitStatus(p, async () => (await window.turnrollTest.stored("Volume")) === 0, null, 15000);
  assert.equal(await p.evaluate(() => window.turnrollTest.locate("SoundOn")), null, "the switch still shows sound on");
  await settled(p);
  await p.screenshot({ path: `${outDir}/web-settings-muted.png` });

  await p.reload();
  await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.frames > 10, null, 30000);
  assert.equal(await p.evaluate(() => window.turnrollTest.stored("Volume")), 0);
  await openSettings(p);
  assert.equal(await p.evaluate(() => window.turnrollTest.locate("SoundOn")), null, "sound came back on after the reload");
  assert.ok(await p.evaluate(() => window.turnrollTest.locate("SoundOff")));
  assert.equal((await status(p)).screen, "menu", "a tap started a round");
  assert.deepEqual(errs, []);
});

// The device's own leaderboard and achievements screens, over the menu:
// one closes with its button, the other with the browser's back button,
// which must close it and not start the quit toast.
await check("services: the leaderboard closes with its button, the achievements with back", async () => {
  const ctx = await browser.newContext(phone3);
  const { p, errs, lines } = await menuWithHooks(ctx);
  await menuSettled(p);
  const shown = (name, value) => lines.some((l) => l.includes('"ev":"servicesScreen"') &&
                                               l.includes(`"name":"${name}"`) && l.includes(`"shown":${value}`));
  const until = async (test, what) => {
    for (const deadline = Date.now() + 30000; Date.now() < deadline; await p.waitForTimeout(200))
      if (test()) return;
    throw new Error(`no ${what}: ${JSON.stringify(lines.slice(-10))}`);
  };
  // The first tap may come before sign-in and only start it: tap until shown.
  for (const deadline = Date.now() + 30000; !shown("leaderboard", true) && Date.now() < deadline;) {
    await tapObject(p, "LeaderboardButton");
    await p.waitForTimeout(1500);
  }
  await until(() => shown("leaderboard", true), "leaderboard shown");
  await p.screenshot({ path: `${outDir}/web-leaderboard.png` });
  await tapObject(p, "LeaderboardCloseButton");
  await until(() => shown("leaderboard", false), "leaderboard closed");

  await menuSettled(p);
  await tapObject(p, "AchievementsButton");
  await until(() => shown("achievements", true), "achievements shown");
  await p.evaluate(() => history.back());
  await until(() => shown("achievements", false), "achievements closed by back");
  assert.ok(!lines.some((l) => l.includes('"ev":"toast"')), "back started the quit toast");
  assert.equal((await status(p)).screen, "menu");
  assert.deepEqual(errs, []);
});

// A first visit fetches no language's own font and no image of the shop;
// Russian and Chinese players fetch their own fonts before the menu shows.
await check("languages: English fetches no font of its own, Russian and Chinese theirs", async () => {
  for (const [locale, language, fonts] of [
    ["en-US", "English", []],
    ["ru-RU", "Russian", ["/fonts/turnroll-cyrillic-display.atlas", "/fonts/turnroll-cyrillic-ui.atlas"]],
    ["zh-CN", "Chinese", ["/fonts/turnroll-cjk-zh.atlas"]],
  ]) {
    const ctx = await browser.newContext({ ...phone3, locale, serviceWorkers: "block" });
    const fetched = [];
    ctx.on("requestfinished", (r) => {
      const name = new URL(r.url()).pathname;
      if (name.startsWith("/fonts/") || name.startsWith("/textures/")) fetched.push(name);
    });
    const { p, errs, lines } = await watchedPage(ctx);
    await started(p);
    await waitStatus(p, () => window.turnrollStatus.frames > 10, null, 30000);
    await p.waitForTimeout(1500);  // the menu fades in
    await p.screenshot({ path: `${outDir}/web-menu-${language}.png` });
    assert.deepEqual(fetched.sort(), fonts, language);
    assert.ok(!lines.some((l) => l.includes("font")), `${language}: ${lines.filter((l) => l.includes("font"))}`);
    assert.deepEqual(errs, []);
    await ctx.close();
  }
});

await check("addresses: without ?trace the page offers no test hook", async () => {
  const ctx = await browser.newContext(phone3);
  const p = await ctx.newPage();
  await p.goto(url);
  await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.frames > 0, null, 30000);
  assert.equal(await p.evaluate(() => typeof window.turnrollTest), "undefined");
});

// A tab opened in the background: the page says so before the game can
// hear it, and the game must still wait, then start as usual once shown.
await check("hidden from the start: the game draws nothing until shown, then takes the cover off", async () => {
  const ctx = await browser.newContext(phone3);
  await ctx.addInitScript(lookHidden, true);
  const { p, errs } = await watchedPage(ctx);
  await p.goto(url);
  await gameWorker(p);
  await p.waitForTimeout(2000);
  const marks = () => p.evaluate(() => performance.getEntriesByType("mark").map((m) => m.name));
  assert.ok((await marks()).includes("turnroll:game"), `the game did not start: ${await marks()}`);
  assert.equal(await p.evaluate(() => window.turnrollStatus && window.turnrollStatus.frames), undefined,
               "frames were drawn while hidden");
  assert.equal(await p.isVisible("#status-text"), true, "the cover came off while hidden");
  await p.evaluate(lookHidden, false);
  await waitStatus(p, () => window.turnrollStatus && window.turnrollStatus.frames > 0, null, 10000);
  await p.waitForSelector("#status.gone", { state: "attached", timeout: 5000 });
  assert.ok((await marks()).includes("turnroll:frame"), `no first frame's mark: ${await marks()}`);
  assert.deepEqual(errs, []);
  await ctx.close();
});

// A browser without WebGL 2 has no WebGL2RenderingContext (on the page nor
// in the worker) and asks for none of the code; one that has it but is
// refused the context (a blocklisted GPU) stops the code's download, which
// may have begun, and says the same.
await check("no WebGL 2: the page says so instead of showing a blank canvas, and loads no game", async () => {
  for (const refusedOnly of [false, true]) {
    const ctx = await browser.newContext(phone3);
    await beforeGame(ctx, () => {
      const real = OffscreenCanvas.prototype.getContext;
      OffscreenCanvas.prototype.getContext = function (type, ...rest) {
        return type === "webgl2" ? null : real.call(this, type, ...rest);
      };
    });
    if (!refusedOnly) {
      await ctx.addInitScript(() => { delete self.WebGL2RenderingContext; });
      await beforeGame(ctx, () => { delete self.WebGL2RenderingContext; });
    }
    const { p, errs } = await watchedPage(ctx);
    const requested = [];
    p.on("request", (r) => requested.push(new URL(r.url()).pathname));
    await p.goto(url);
    await p.waitForTimeout(1500);
    const what = refusedOnly ? "refused the context" : "no WebGL 2 at all";
    assert.equal(await p.textContent("#status-text"), "This game needs WebGL 2, which this browser does not offer.", what);
    assert.equal(await p.isVisible("#status-text"), true, what);
    if (!refusedOnly) assert.ok(!requested.includes("/turnroll.wasm"), `${what}: requested ${requested}`);
    if (!refusedOnly) await p.screenshot({ path: `${outDir}/web-no-webgl2.png` });
    assert.deepEqual(errs, [], what);
    await ctx.close();
  }
});

// The page fetches the code and hands it to the worker: a server that
// does not have it gets a reason on the cover, not a blank canvas.
await check("no code: a missing wasm is said on the cover, with no script error", async () => {
  const ctx = await browser.newContext(phone3);
  await ctx.route("**/turnroll.wasm*", (route) => route.fulfill({ status: 404, body: "gone" }));
  const { p, errs } = await watchedPage(ctx);
  await p.goto(url);
  await p.waitForFunction(() => /code did not load/.test(document.getElementById("status-text").textContent),
                          null, { timeout: 15000 });
  assert.equal(await p.textContent("#status-text"),
               "Turnroll cannot run here: the game's code did not load (404 Not Found)");
  assert.equal(await p.isVisible("#status-text"), true);
  assert.deepEqual(errs, []);
  await ctx.close();
});

// Storage that fills up after the first save: every write-back from then on
// fails at commit, as a full disk does.
await check("progress: storage full after a save: the game plays on, says so once, and keeps the old save", async () => {
  const ctx = await browser.newContext({ ...phone3, deviceScaleFactor: 1 });
  const { p, errs, lines } = await watchedPage(ctx);
  await p.goto(url + "?bot=random");
  // Once a save is written back (the tutorial's end) and none is in flight,
  // the disk fills up: in the same look, or the bot's next save could land
  // between taking the kept generation and filling the disk.
  const kept = await waitInGame(p, () => {
    const g = self.turnrollProgress;
    if (!g || g.busy || g.again || !(g.syncs > 0) || !(g.generation > 0)) return false;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      this.transaction.abort();
      return request;
    };
    return g.syncedGeneration;
  }, null, 60000);
  assert.ok(kept > 0);
  const rounds = (await status(p)).rounds;
  // Two rounds end (each one saves) with storage full, and no write-back is
  // in flight: the bot plays on, so the state is taken in the same look.
  // (A failed write-back that never finished would keep it busy.)
  const prog = await waitStatus(p, (r) => window.turnrollStatus.rounds >= r + 2
                                  && window.turnrollProgress.failures >= 2 && !window.turnrollProgress.busy
                                  && { ...window.turnrollProgress }, rounds, 180000);
  assert.ok(prog.generation > kept, "no save happened after storage filled up");
  assert.equal(prog.syncedGeneration, kept);
  assert.equal(lines.filter((l) => /progress: cannot write/.test(l)).length, 1, JSON.stringify(lines));
  assert.equal(lines.filter((l) => /toast: Progress cannot be saved/.test(l)).length, 1, JSON.stringify(lines));
  await p.reload();
  await waitStatus(p, () => window.turnrollProgress && window.turnrollProgress.loadedGeneration !== undefined, null, 30000);
  assert.equal(await p.evaluate(() => window.turnrollProgress.loadedGeneration), kept);
  assert.deepEqual(lines.filter((l) => /damaged|memory only/.test(l)), []);
  assert.deepEqual(errs, []);
});

await check("software WebGL: the game draws one pixel per CSS pixel, the round's ball and blocks too, and says why", async () => {
  const ctx = await browser.newContext({ ...phone3, cpuGl: true });
  const { p, errs, lines } = await watchedPage(ctx);
  await p.goto(url + "?trace");
  await p.waitForSelector("#status.gone", { state: "attached", timeout: 30000 });
  assert.deepEqual(await canvasBox(p), { w: 390, h: 844, cssW: 390, cssH: 844 });
  assert.equal((await status(p)).pixelRatio, 1);
  assert.equal(lines.filter((l) => /WebGL is drawn on the CPU here \(.*SwiftShader.*\)/.test(l)).length, 1, JSON.stringify(lines));
  await p.touchscreen.tap(195, 560);
  await waitStatus(p, () => window.turnrollStatus.screen !== "menu", null, 15000);
  // Without samples the game still draws into a buffer of its own, with
  // depth: the page's has none, and the backdrop would cover the scene.
  const at = await waitStatus(p, async () => await window.turnrollTest.locate("BallLook"), null, 15000);
  const shot = await p.screenshot({ path: `${outDir}/web-software-round.png`, scale: "css" });
  const seen = (await meanColour(p, shot, { x: Math.round(at.x) - 3, y: Math.round(at.y) - 3, w: 6, h: 6 })).map((v) => v / 255);
  const apart = (x, y) => Math.hypot(...x.slice(0, 3).map((v, i) => v - y[i]));
  assert.ok(apart(seen, [1, 0.42, 0.35]) < apart(seen, [27 / 255, 26 / 255, 53 / 255]),
            `no ball where it should be: ${seen.map((v) => Math.round(v * 255))}`);
  assert.deepEqual(errs, []);
});

const desktop = await browser.newContext({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 });
await check("desktop: the portrait game is letterboxed, and a click starts a round", async () => {
  const { p, errs } = await watchedPage(desktop);
  await started(p);
  const box = await canvasBox(p);
  assert.equal(box.cssH, 800);
  assert.equal(box.cssW, 450);
  const menu = await p.screenshot();
  await p.mouse.click(640, 530);
  await p.keyboard.press("Space");
  await p.waitForTimeout(1000);
  const shot = await p.screenshot({ path: `${outDir}/web-desktop.png` });
  assert.notDeepEqual(shot, menu);
  assert.deepEqual(errs, []);
});
await desktop.close();
await browser.close();
process.exit(failed ? 1 : 0);
