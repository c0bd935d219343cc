// First-load budgets of the web build in headless Chromium (Debian's):
// node bench/web/budgets.mjs URL. Prints one JSON object: the bytes sent
// over the wire for a first visit (gzip, every file the page asks for,
// headers included) and the time from navigation to the first frame the
// game drew (median of a few fresh visits). Exits 1 when over a budget.
import process from "node:process";
import { launch, median, visit } from "./visit.mjs";

const url = process.argv[2];
const runs = Number(process.env.TURNROLL_BUDGET_RUNS || 5);
const budget = { transferBytes: 4e5, firstFrameMs: 1500 };

const browser = await launch();
const visits = [];
for (let i = 0; i < runs; i++) visits.push(await visit(browser, url));
await browser.close();

const times = visits.map((v) => v.firstFrameMs).sort((a, b) => a - b);
const { transferBytes, files } = visits[0];
const firstFrameMs = Math.round(median(times));
const result = {
  transferBytes,
  transferBudgetBytes: budget.transferBytes,
  firstFrameMs,
  firstFrameBudgetMs: budget.firstFrameMs,
  firstFrameRunsMs: times.map(Math.round),
  files,
  withinBudgets: transferBytes <= budget.transferBytes && firstFrameMs < budget.firstFrameMs,
};
console.log(JSON.stringify(result, null, 2));
process.exit(result.withinBudgets ? 0 : 1);
