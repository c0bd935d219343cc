// One first visit of a page in headless Chromium (Debian's), shared by the
// web's budgets and bench/compare.d/30-web.sh: the bytes sent over the wire
// for every file the page asks for (headers included) and the time from
// navigation to the first frame it drew, read from window[statusName]
// (the game's turnrollStatus, the empty page's baselineStatus).
import { chromium } from "playwright-core";
import process from "node:process";

export async function launch() {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
}

// A fresh context is a first visit: empty caches. The service worker is
// blocked so its install-time copies are not counted as the page's needs.
export async function visit(browser, url, statusName = "turnrollStatus") {
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                         hasTouch: true, isMobile: true, serviceWorkers: "block" });
  const page = await ctx.newPage();
  const files = {};
  const pending = [];
  page.on("requestfinished", (request) => pending.push((async () => {
    const sizes = await request.sizes();
    const response = await request.response();
    const name = new URL(request.url()).pathname;
    // A worker's own script comes with no body size: its length header says it.
    const body = sizes.responseBodySize || Number(response && (await response.headerValue("content-length"))) || 0;
    files[name] = { bytes: body + sizes.responseHeadersSize,
                    encoding: (response && (await response.headerValue("content-encoding"))) || "none" };
  })()));
  await page.goto(url);
  await page.waitForFunction((n) => window[n] && window[n].frames > 0, statusName,
                             { timeout: 60000, polling: 20 });
  const firstFrameMs = await page.evaluate((n) => window[n].firstFrameMs, statusName);
  await page.waitForLoadState("networkidle");
  await Promise.all(pending);
  await ctx.close();
  const transferBytes = Object.values(files).reduce((sum, f) => sum + f.bytes, 0);
  return { firstFrameMs, transferBytes, files };
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
