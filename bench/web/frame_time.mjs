// Frame cost of the web build in headless Chromium (Debian's), the perfect
// bot playing: node bench/web/frame_time.mjs URL. Every animation-frame
// callback is timed in the game's worker (the game's logic, its draw calls
// and the glue, not the GPU process's rasterising), over a fixed time after
// a warm-up. Prints one JSON object; compare two builds with it.
import { chromium } from "playwright-core";
import os from "node:os";
import process from "node:process";

const url = process.argv[2];
const seconds = Number(process.env.TURNROLL_FRAME_SECONDS || 20);
const runs = Number(process.env.TURNROLL_FRAME_RUNS || 3);

const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args });

function quantile(sorted, q) { return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]; }

async function run() {
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1,
                                         hasTouch: true, isMobile: true, serviceWorkers: "block" });
  // The timer goes at the head of the game's script, so the worker's
  // requestAnimationFrame is wrapped before the game asks for one. Cross-
  // origin isolated, so performance.now() is precise to a few microseconds
  // instead of a tenth of a millisecond.
  const timer = `(() => {
    const costs = [];
    self.turnrollFrameCosts = costs;
    const raf = self.requestAnimationFrame.bind(self);
    self.requestAnimationFrame = (callback) => raf((t) => {
      const start = performance.now();
      callback(t);
      if (self.turnrollFrameTiming) costs.push(performance.now() - start);
    });
  })();\n`;
  await ctx.route("**/*", async (route) => {
    try {
      const response = await route.fetch();
      const headers = { ...response.headers(), "cross-origin-opener-policy": "same-origin",
                        "cross-origin-embedder-policy": "require-corp" };
      if (!/\/turnroll\.js(\?|$)/.test(route.request().url())) return route.fulfill({ response, headers });
      delete headers["content-encoding"];
      delete headers["content-length"];
      await route.fulfill({ response, headers, body: timer + (await response.text()) });
    } catch (e) {
      // the run closed its page with this request still on its way
    }
  });
  const page = await ctx.newPage();
  const sep = url.includes("?") ? "&" : "?";
  await page.goto(`${url}${sep}bot=perfect&seed=3`);
  await page.waitForFunction(() => window.turnrollStatus && window.turnrollStatus.screen === "round", null,
                             { timeout: 60000, polling: 50 });
  await page.waitForTimeout(2000);
  const game = page.workers()[page.workers().length - 1];
  const startFrames = await game.evaluate(() => { self.turnrollFrameTiming = true; return self.turnrollStatus.frames; });
  await page.waitForTimeout(seconds * 1000);
  const result = await game.evaluate((startFrames) => {
    self.turnrollFrameTiming = false;
    return { isolated: self.crossOriginIsolated, costs: self.turnrollFrameCosts.slice(),
             frames: self.turnrollStatus.frames - startFrames,
             points: self.turnrollStatus.points, rounds: self.turnrollStatus.rounds };
  }, startFrames);
  await ctx.close();
  const sorted = result.costs.sort((a, b) => a - b);
  return { isolated: result.isolated, frames: result.frames, framesPerSecond: result.frames / seconds, points: result.points,
           rounds: result.rounds, p10Ms: quantile(sorted, 0.1), p25Ms: quantile(sorted, 0.25),
           p50Ms: quantile(sorted, 0.5), p90Ms: quantile(sorted, 0.9),
           p99Ms: quantile(sorted, 0.99),
           meanMs: sorted.reduce((s, c) => s + c, 0) / Math.max(1, sorted.length) };
}

const all = [];
for (let i = 0; i < runs; i++) all.push(await run());
await browser.close();
const median = (key) => all.map((r) => r[key]).sort((a, b) => a - b)[Math.floor(all.length / 2)];
const round3 = (v) => Math.round(v * 1000) / 1000;
console.log(JSON.stringify({
  seconds, runs, cores: os.availableParallelism(), loadAverage: os.loadavg()[0],
  // Low quantiles are the least disturbed by other work on a busy machine.
  p10Ms: round3(median("p10Ms")), p25Ms: round3(median("p25Ms")), p50Ms: round3(median("p50Ms")), p90Ms: round3(median("p90Ms")), p99Ms: round3(median("p99Ms")),
  meanMs: round3(median("meanMs")), framesPerSecond: round3(median("framesPerSecond")),
  runsDetail: all.map((r) => ({ ...r, p10Ms: round3(r.p10Ms), p25Ms: round3(r.p25Ms), p50Ms: round3(r.p50Ms), p90Ms: round3(r.p90Ms), p99Ms: round3(r.p99Ms),
                                meanMs: round3(r.meanMs), framesPerSecond: round3(r.framesPerSecond) })),
}, null, 2));
