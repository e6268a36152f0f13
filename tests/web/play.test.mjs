// The browser build played by touch in a phone-sized headless Chromium (run by
// scripts/test-web.sh, which builds and serves it). LARK_URL is the served page,
// LARK_ARTEFACTS where screenshots go, CHROMIUM the browser (default: chromium on PATH).
//
// The page's lark_probe() tells where the game's buttons are; every press is a real
// touch through the browser's input pipeline (CDP touch events), never a call into
// the game.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { createRequire } from "node:module";
import { decodePng, clothShare } from "./png.mjs";

const require = createRequire(join(process.env.LARK_NODE_MODULES ?? ".", "x.js"));
const { chromium } = require("playwright-core");

const url = process.env.LARK_URL ?? "http://127.0.0.1:8080/index.html";
const artefacts = process.env.LARK_ARTEFACTS ?? ".";
mkdirSync(artefacts, { recursive: true });

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
}

async function launch() {
  const args = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync"];
  // Chromium's sandbox refuses to start as root; anywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

async function probe(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._lark_probe())));
}

// Waits until the named button is showing and returns its centre in page pixels.
async function waitForButton(page, name, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const p = await probe(page);
    const b = p.buttons[name];
    if (b) return { x: b.x + b.w / 2, y: b.y + b.h / 2 };
    if (Date.now() > end) throw new Error(`no "${name}" button within ${timeoutMs} ms; showing: ${Object.keys(p.buttons)}`);
    await page.waitForTimeout(100);
  }
}

async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function tap(page, cdp, name) {
  const at = await waitForButton(page, name);
  await touch(cdp, "touchStart", [at]);
  await page.waitForTimeout(60);
  await touch(cdp, "touchEnd", []);
  await page.waitForTimeout(100);
}

// One finger dragged sideways across the table: the aim turns.
async function drag(page, cdp, from, dx, steps = 12) {
  await touch(cdp, "touchStart", [from]);
  for (let i = 1; i <= steps; i++) {
    await page.waitForTimeout(30);
    await touch(cdp, "touchMove", [{ x: from.x + (dx * i) / steps, y: from.y }]);
  }
  await touch(cdp, "touchEnd", []);
}

async function shot(page, name) {
  const png = await page.screenshot();
  writeFileSync(join(artefacts, `${name}.png`), png);
  return decodePng(png);
}

test("a phone plays by touch, and the settings survive a reload", { timeout: 600000 }, async () => {
  const browser = await launch();
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
    });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    const cdp = await context.newCDPSession(page);

    await page.goto(`${url}?seed=7`);
    await page.waitForFunction(() => window.larkspireReady === true, null, { timeout: 60000 });
    const first = await probe(page);
    // The canvas's pixels follow the page at the device's pixel ratio (2 here).
    assert.deepEqual(first.canvas, { w: 780, h: 1688 });
    assert.equal(first.loadedFrom, 2, "a fresh browser has no save");

    // Home: the table behind the menus.
    const home = await shot(page, "web-home");
    assert.ok(clothShare(home, { x0: 0, y0: 0.3, x1: 1, y1: 0.7 }) > 0.3, "cloth green in the table's band");

    await tap(page, cdp, "start");
    await waitForButton(page, "lie");
    const aim = await shot(page, "web-aim");
    assert.ok(clothShare(aim) > 0.2, "behind the cue ball the cloth fills much of the view");

    const muted = (await probe(page)).muted;
    for (let i = 0; i < 3; i++) {
      await tap(page, cdp, "lie");
      await waitForButton(page, "play");
      // Aim with the finger: the screen under the drag changes.
      await page.waitForTimeout(300);
      const before = await page.screenshot();
      writeFileSync(join(artefacts, `web-lie-${i + 1}.png`), before);
      await drag(page, cdp, { x: 195, y: 600 }, [120, -90, 60][i]);
      await page.waitForTimeout(300);
      const after = await page.screenshot();
      writeFileSync(join(artefacts, `web-dragged-${i + 1}.png`), after);
      assert.ok(!after.equals(before), "the drag turned the aim");
      await tap(page, cdp, "play");
      await waitForButton(page, "next", 90000);
      await shot(page, `web-shot-${i + 1}`);
      await tap(page, cdp, "next");
    }
    const played = await probe(page);
    const counted = ["good", "ok", "miss"].map((k) => parseInt(played[k], 10) || 0).reduce((a, b) => a + b, 0);
    assert.equal(counted, 3, `three graded shots (${played.good}/${played.ok}/${played.miss})`);

    // A setting changed by touch, then the page reloaded: it comes back.
    await waitForButton(page, "lie");
    await tap(page, cdp, "mute");
    await page.waitForTimeout(500);
    await shot(page, "web-muted");
    assert.equal((await probe(page)).muted, !muted, "the mute toggle flipped");
    await tap(page, cdp, "gameHome");
    await waitForButton(page, "start");
    // Hiding the page pauses the game, which saves as it does on the desktop.
    await page.reload();
    await page.waitForFunction(() => window.larkspireReady === true, null, { timeout: 60000 });
    assert.equal((await probe(page)).loadedFrom, 0, "the save was read back from localStorage");
    // The game applies the player's settings as a game starts.
    await tap(page, cdp, "start");
    await waitForButton(page, "lie");
    assert.equal((await probe(page)).muted, !muted, "the mute setting came back");
    const stored = await page.evaluate(() => window.localStorage.getItem("larkspire.save"));
    assert.match(stored, /"format": "larkspire-save"/);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
