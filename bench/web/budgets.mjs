// First-load budgets of the web build in headless Chromium (Debian's):
// node bench/web/budgets.mjs URL. Prints one JSON object: the bytes sent
// over the wire for a first visit (gzip, every file the page asks for,
// headers included) and the time from navigation to the first frame the
// game drew (median of a few fresh visits). Exits 1 when over a budget.
import { chromium } from "playwright-core";
import process from "node:process";

const url = process.argv[2];
const runs = Number(process.env.TURNROLL_BUDGET_RUNS || 5);
const budget = { transferBytes: 1.5e6, firstFrameMs: 1500 };

const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args });

// A fresh context is a first visit: empty caches. The service worker is
// blocked so its install-time copies are not counted as the page's needs.
async function visit() {
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                         hasTouch: true, isMobile: true, serviceWorkers: "block" });
  const page = await ctx.newPage();
  const files = {};
  const pending = [];
  page.on("requestfinished", (request) => pending.push((async () => {
    const sizes = await request.sizes();
    const response = await request.response();
    const name = new URL(request.url()).pathname;
    files[name] = { bytes: sizes.responseBodySize + sizes.responseHeadersSize,
                    encoding: (response && (await response.headerValue("content-encoding"))) || "none" };
  })()));
  await page.goto(url);
  await page.waitForFunction(() => window.turnrollStatus && window.turnrollStatus.frames > 0, null,
                             { timeout: 60000, polling: 20 });
  const firstFrameMs = await page.evaluate(() => window.turnrollStatus.firstFrameMs);
  await page.waitForLoadState("networkidle");
  await Promise.all(pending);
  await ctx.close();
  return { firstFrameMs, files };
}

const visits = [];
for (let i = 0; i < runs; i++) visits.push(await visit());
await browser.close();

const times = visits.map((v) => v.firstFrameMs).sort((a, b) => a - b);
const files = visits[0].files;
const transferBytes = Object.values(files).reduce((sum, f) => sum + f.bytes, 0);
const firstFrameMs = Math.round(times[Math.floor(times.length / 2)]);
const result = {
  transferBytes,
  transferBudgetBytes: budget.transferBytes,
  firstFrameMs,
  firstFrameBudgetMs: budget.firstFrameMs,
  firstFrameRunsMs: times.map(Math.round),
  files,
  withinBudgets: transferBytes < budget.transferBytes && firstFrameMs < budget.firstFrameMs,
};
console.log(JSON.stringify(result, null, 2));
process.exit(result.withinBudgets ? 0 : 1);
