// The web rows of bench/compare.sh: node bench/web/compare.mjs GAME_URL
// BASELINE_URL. The first visit's bytes over the wire and the navigation to
// the first frame (median of TURNROLL_WEB_RUNS fresh visits, 7 unless told,
// the pages taking turns) of the game and of the empty WebGL 2 page
// (bench/baselines/web/), which draws on the page's thread, and of the same
// page drawing from a worker, as the game does (worker.html there); and the
// game's Lighthouse scores in its mobile profile (median of three runs,
// Debian's Chromium). Prints Markdown table rows; notes go to stderr.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import process from "node:process";
import { launch, median, visit } from "./visit.mjs";

const [gameUrl, baselineUrl] = process.argv.slice(2);
const runs = Number(process.env.TURNROLL_WEB_RUNS || 7);

const workerUrl = new URL("worker.html", baselineUrl).href;
const browser = await launch();
const game = [], baseline = [], inWorker = [];
for (let i = 0; i < runs; i++) {
  game.push(await visit(browser, gameUrl, "turnrollStatus"));
  baseline.push(await visit(browser, baselineUrl, "baselineStatus"));
  inWorker.push(await visit(browser, workerUrl, "baselineStatus"));
}
await browser.close();

const kb = (bytes) => `${(bytes / 1024).toFixed(bytes < 10240 ? 1 : 0)} KB`;
const ratio = (a, b) => `${(a / b).toFixed(a / b < 10 ? 2 : 0)}×`;
const row = (...cells) => console.log(`| ${cells.join(" | ")} |`);
const bytes = [median(game.map((v) => v.transferBytes)), median(baseline.map((v) => v.transferBytes))];
row("Web first load, gzip", kb(bytes[0]), `${kb(bytes[1])} (empty WebGL 2 page)`, ratio(bytes[0], bytes[1]));
const ms = [game, baseline, inWorker].map((visits) => median(visits.map((v) => v.firstFrameMs)));
row("Web navigation to first frame", `${Math.round(ms[0])} ms`, `${Math.round(ms[1])} ms (empty page)`,
    ratio(ms[0], ms[1]));
row("Web navigation to first frame, both drawing from a worker", `${Math.round(ms[0])} ms`,
    `${Math.round(ms[2])} ms (empty page, its worker's)`, ratio(ms[0], ms[2]));
const listed = (visits) => visits.map((v) => Math.round(v.firstFrameMs));
console.error(`web: first frame in ms, game ${listed(game)}, empty page ${listed(baseline)}, ` +
              `empty page from a worker ${listed(inWorker)}`);

// Lighthouse's own Chrome launcher, on Debian's Chromium.
const lighthouse = path.resolve("node_modules/.bin/lighthouse");
const scores = { performance: [], accessibility: [], "best-practices": [] };
if (!fs.existsSync(lighthouse)) {
  console.error("web: node_modules has no lighthouse (npm ci installs it)");
  row("Lighthouse, mobile profile (performance / accessibility / best practices)", "not run", "—", "—");
  process.exit(0);
}
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "turnroll-lighthouse-"));
const flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
try {
  for (let i = 0; i < 3; i++) {
    const out = path.join(dir, `run-${i}.json`);
    execFileSync(lighthouse, [gameUrl, `--chrome-flags=${flags.join(" ")}`, "--output=json",
                              `--output-path=${out}`, "--quiet",
                              "--only-categories=performance,accessibility,best-practices"],
                 { env: { ...process.env, CHROME_PATH: "/usr/bin/chromium" }, stdio: ["ignore", "ignore", "inherit"] });
    const report = JSON.parse(fs.readFileSync(out, "utf8"));
    for (const name of Object.keys(scores)) scores[name].push(Math.round(report.categories[name].score * 100));
    const failed = Object.values(report.audits)
      .filter((a) => a.score !== null && a.score < 1 && ["binary", "numeric", "metricSavings"].includes(a.scoreDisplayMode))
      .map((a) => `${a.id} ${a.displayValue || a.score}`);
    console.error(`web: lighthouse run ${i + 1}: ${Object.values(scores).map((s) => s[i]).join(" / ")}; ` +
                  `below full marks: ${failed.join(", ") || "none"}`);
  }
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}
row("Lighthouse, mobile profile (performance / accessibility / best practices)",
    Object.values(scores).map(median).join(" / "), "—", "—");
