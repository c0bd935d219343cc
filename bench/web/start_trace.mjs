// Where the web game's start goes: node bench/web/start_trace.mjs URL [RATE].
// One first visit in headless Chromium (Debian's) at a phone's size with
// the CPU slowed RATE times (4 unless told, as Lighthouse's mobile profile
// does), printing the page's own start-up marks (turnroll:*, set by the
// game as each step ends) and every task over 50 ms, in ms from navigation.
// Median of TURNROLL_WEB_RUNS visits (1 unless told) for the marks. With
// TURNROLL_WEB_PROFILE=N the last visit is also sampled and the N functions
// with the most time of their own are printed (wasm names need a build
// linked with --profiling-funcs).
import process from "node:process";
import { launch, median } from "./visit.mjs";

const [url, rateArg] = process.argv.slice(2);
if (!url) {
  console.error("usage: node bench/web/start_trace.mjs URL [CPU_SLOWDOWN]");
  process.exit(2);
}
const rate = Number(rateArg || 4);
const runs = Number(process.env.TURNROLL_WEB_RUNS || 1);
const profileTop = Number(process.env.TURNROLL_WEB_PROFILE || 0);
let profile = null;

const browser = await launch();
const visits = [];
for (let i = 0; i < runs; i++) {
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                         hasTouch: true, isMobile: true, serviceWorkers: "block" });
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  await page.addInitScript(() => {
    window.turnrollLongTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.turnrollLongTasks.push([e.startTime, e.duration]);
    }).observe({ type: "longtask", buffered: true });
  });
  const sampled = profileTop > 0 && i === runs - 1;
  if (sampled) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
    await cdp.send("Profiler.start");
  }
  await page.goto(url);
  await page.waitForFunction(() => window.turnrollStatus && window.turnrollStatus.frames > 2, null,
                             { timeout: 120000, polling: 20 });
  // Later long tasks (the first frames' own) settle within a second.
  await page.waitForTimeout(1500);
  if (sampled) profile = (await cdp.send("Profiler.stop")).profile;
  visits.push(await page.evaluate(() => ({
    // A step that ends more than once (the game's own) is numbered.
    marks: performance.getEntriesByType("mark").filter((m) => m.name.startsWith("turnroll:"))
      .map((m, i, all) => {
        const n = all.slice(0, i).filter((o) => o.name === m.name).length;
        return [n ? `${m.name} ${n + 1}` : m.name, m.startTime];
      }),
    resources: performance.getEntriesByType("resource").map((r) => [new URL(r.name).pathname, r.startTime, r.responseEnd]),
    longTasks: window.turnrollLongTasks,
    firstFrameMs: window.turnrollStatus.firstFrameMs,
  })));
  await ctx.close();
}
await browser.close();

const fmt = (ms) => `${Math.round(ms)}`.padStart(6);
const last = visits[visits.length - 1];
console.log(`CPU slowed ${rate}×, ${runs} visit(s); first frame at ${visits.map((v) => Math.round(v.firstFrameMs))} ms`);
for (const [name] of last.marks) {
  const at = visits.map((v) => (v.marks.find((m) => m[0] === name) || [name, NaN])[1]);
  console.log(`${fmt(median(at))}  ${name}`);
}
console.log("fetches (last visit): start → end");
for (const [name, start, end] of last.resources) console.log(`${fmt(start)} → ${fmt(end)}  ${name}`);
console.log("tasks over 50 ms (last visit): start, length");
let blocking = 0;
for (const [start, length] of last.longTasks) {
  blocking += length - 50;
  console.log(`${fmt(start)}  ${fmt(length)}`);
}
console.log(`blocking beyond 50 ms a task: ${Math.round(blocking)} ms`);

if (profile) {
  // Time of its own per function, from the samples' gaps.
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const nameOf = (id) => {
    const f = byId.get(id).callFrame;
    return f.functionName || `(anonymous ${f.url.split("/").pop()}:${f.lineNumber})`;
  };
  const own = new Map(), total = new Map();
  profile.samples.forEach((id, k) => {
    const ms = (profile.timeDeltas[k + 1] || 0) / 1000;
    own.set(nameOf(id), (own.get(nameOf(id)) || 0) + ms);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) seen.add(nameOf(at));
    for (const name of seen) total.set(name, (total.get(name) || 0) + ms);
  });
  const skip = new Set(["(idle)", "(root)", "(program)"]);
  for (const [title, table] of [["of their own", own], ["with what they call", total]]) {
    console.log(`most time ${title} (last visit, ms):`);
    for (const [name, ms] of [...table].filter(([n]) => !skip.has(n)).sort((a, b) => b[1] - a[1]).slice(0, profileTop))
      console.log(`${fmt(ms)}  ${name}`);
  }
}
