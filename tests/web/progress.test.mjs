// The Progress screen and the day's challenge in the browser build, by touch in a small
// headless Chromium (run by scripts/test-web.sh beside play.test.mjs; LARK_URL and
// LARK_ARTEFACTS as there). Every press is a touch through the browser's input; the
// figures are read from the game's probe (lark_probe), the download from the browser's
// own download event.
//
// A small page (one device pixel per page pixel) because a whole Daily game is played:
// the software-drawn frames are what the test waits on (see play.test.mjs).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { launch, probe, waitForButton, tap } from "./page.mjs";

const url = process.env.LARK_URL ?? "http://127.0.0.1:8080/index.html";
const artefacts = process.env.LARK_ARTEFACTS ?? ".";
mkdirSync(artefacts, { recursive: true });

// The export's header row, as the desktop's --export-shots writes it.
const kHeader =
  "utc,mode,target,condition,cue_x,cue_y,object_x,object_y,pocket,potting_aim,played_aim,aim_error," +
  "cut,distance,aim_difference,pot_difference,ball_difference,grade,potted,window_lower,window_upper";

async function ready(page) {
  await page.waitForFunction(() => window.larkspireReady === true, null, { timeout: 60000 });
}

async function shot(page, name) {
  writeFileSync(join(artefacts, `${name}.png`), await page.screenshot());
}

// Waits until the probe's field `key` passes `ok`, returning the probe.
async function waitForProbe(page, what, ok, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const p = await probe(page);
    if (ok(p)) return p;
    if (Date.now() > end) throw new Error(`${what} within ${timeoutMs} ms; probe: ${JSON.stringify(p)}`);
    await page.waitForTimeout(100);
  }
}

// One attempt from standing: down on the shot, struck as the lie leaves it.
async function playBall(page, cdp) {
  await tap(page, cdp, "lie");
  await waitForButton(page, "play");
  await tap(page, cdp, "play");
}

test("Progress shows the shots played, Export downloads them, and the Daily best outlives a reload",
  { timeout: 900000 }, async () => {
    const browser = await launch();
    try {
      const context = await browser.newContext({
        viewport: { width: 300, height: 540 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
        acceptDownloads: true,
      });
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (e) => errors.push(e.message));
      const cdp = await context.newCDPSession(page);

      // The first visit opens the tutorial, which holds the home screen; a returning
      // player's visit is the one tested.
      await page.goto(`${url}?seed=7`);
      await ready(page);
      await page.reload();
      await ready(page);
      const fresh = await probe(page);
      assert.equal(fresh.loadedFrom, 0);
      assert.equal(fresh.shots, 0);
      assert.equal(fresh.dailyBest, "Daily: not played today");

      // ---- Progress with no shots, opened and closed by touch ----
      await tap(page, cdp, "progress");
      const empty = await waitForProbe(page, "the Progress window opens", (p) => p.progressOpen);
      assert.match(empty.progressSpread, /all: no shots yet/);
      await tap(page, cdp, "closeProgress");
      await waitForProbe(page, "the Progress window closes", (p) => !p.progressOpen);

      // ---- Three shots of a rating game, then home ----
      await tap(page, cdp, "start");
      await waitForButton(page, "lie");
      for (let i = 0; i < 3; i++) {
        if (i > 0) {
          await tap(page, cdp, "next");
          await waitForButton(page, "lie");
        }
        await playBall(page, cdp);
        await waitForButton(page, "next", 90000);
      }
      await tap(page, cdp, "gameHome");
      await waitForButton(page, "progress");
      assert.equal((await probe(page)).shots, 3, "each strike logged");

      // ---- Progress counts them; Export downloads them as CSV ----
      await tap(page, cdp, "progress");
      const three = await waitForProbe(page, "the Progress window opens", (p) => p.progressOpen);
      assert.match(three.progressSpread, /all: [0-9.]+\u00B0 \(3 shots\)/);
      await shot(page, "web-progress");
      const downloading = page.waitForEvent("download", { timeout: 30000 });
      await tap(page, cdp, "exportShots");
      const download = await downloading;
      const name = download.suggestedFilename();
      const today = new Date().toISOString().slice(0, 10);
      assert.equal(name, `larkspire-shots-${today}.csv`);
      const saved = join(artefacts, name);
      await download.saveAs(saved);
      const csv = readFileSync(saved, "utf8");
      const rows = csv.split("\r\n");
      assert.equal(rows[0], kHeader);
      assert.equal(rows.at(-1), "", "the last row ends in CRLF too");
      assert.equal(rows.length - 2, 3, "a row per shot");
      for (const row of rows.slice(1, -1)) assert.match(row, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ,Rating,/);
      const status = await waitForProbe(page, "the status line", (p) => p.exportStatus !== "");
      assert.equal(status.exportStatus, `Downloaded 3 shots as ${name}`);
      await tap(page, cdp, "closeProgress");
      await waitForProbe(page, "the Progress window closes", (p) => !p.progressOpen);

      // ---- The day's challenge by touch: 20 attempts, then its best on the home screen ----
      await tap(page, cdp, "daily");
      await waitForButton(page, "lie");
      assert.equal((await probe(page)).mode, 3, "the Daily game");
      for (let ball = 1; ball <= 20; ball++) {
        if (ball > 1) {
          await tap(page, cdp, "next");
          await waitForButton(page, "lie");
        }
        await playBall(page, cdp);
        if (ball < 20) await waitForButton(page, "next", 90000);
      }
      await waitForButton(page, "resultHome", 90000);
      const result = await probe(page);
      assert.equal(result.balls, "20");
      const share = (parseInt(result.good, 10) * 100) / 20;
      await tap(page, cdp, "resultHome");
      const home = await waitForProbe(page, "the Daily best on the home screen",
        (p) => p.dailyBest.startsWith("Daily best today"), 30000);
      assert.equal(home.dailyBest, `Daily best today ${share}%`);
      await page.waitForTimeout(2000); // the home panel's opening
      await shot(page, "web-daily-best");

      await page.reload();
      await ready(page);
      const back = await probe(page);
      assert.equal(back.dailyBest, `Daily best today ${share}%`, "kept across the reload");
      assert.equal(back.shots, 23, "the log kept across the reload");
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });
