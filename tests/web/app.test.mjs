// The browser build as an installed app, in headless Chromium (run by scripts/test-web.sh):
// offline play after the first visit, Chromium's own manifest and installability check,
// a new build taking over at the next start and never mid-game, a lost WebGL context
// survived, the download's progress bar, and the message without WebGL 2.
// LARK_WEB_DIR is the built page's folder; each test serves it (or a copy) itself, so
// that it can stop the server or change the files under a running page.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, appendFileSync, writeFileSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { decodePng, clothShare, kHomeTableBand } from "./png.mjs";
import { launch, launchProfile, probe, waitForButton, tap, frames, waitForGame, waitAcrossReloads, serve } from "./page.mjs";

const webDir = process.env.LARK_WEB_DIR ?? "../../build-web";
const here = new URL("../..", import.meta.url).pathname;
const artefacts = process.env.LARK_ARTEFACTS ?? ".";
mkdirSync(artefacts, { recursive: true });
const kCached = ["index.html", "larkspire.js", "larkspire.wasm", "manifest.webmanifest", "icon-192.png", "icon-512.png"];
// Small and one device pixel per page pixel: software drawing keeps up (play.test.mjs).
const kPhone = { viewport: { width: 270, height: 480 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true };

async function shot(page, name) {
  // Chromium under load now and then answers "Unable to capture screenshot"; once more.
  const png = await page.screenshot().catch(async () => {
    await page.waitForTimeout(500);
    return page.screenshot();
  });
  writeFileSync(join(artefacts, `${name}.png`), png);
  return decodePng(png);
}

// The page's own copy of the build's files, as its service worker has them.
async function cachedFiles(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = (await cache.keys()).map((r) => new URL(r.url).pathname.replace(/^\//, ""));
    }
    return out;
  });
}

// Until the service worker controls the page and its cache holds every file.
async function waitForOffline(page) {
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    return names.length === 1 && (await (await caches.open(names[0])).keys()).length >= 7;
  }, null, { timeout: 60000, polling: 250 });
}

// Strikes one ball from the home screen and returns the graded counts' sum.
async function playOneShot(page, cdp) {
  await tap(page, cdp, "start");
  await tap(page, cdp, "lie");
  await tap(page, cdp, "play");
  await waitForButton(page, "next", 120000);
  const p = await probe(page);
  return ["good", "ok", "miss"].map((k) => parseInt(p[k], 10) || 0).reduce((a, b) => a + b, 0);
}

// The mean difference of two screenshots over the RGB channels, 0..255.
function meanDifference(a, b) {
  assert.equal(a.width, b.width);
  let sum = 0;
  for (let i = 0; i < a.pixels.length; i += 4)
    for (let c = 0; c < 3; c++) sum += Math.abs(a.pixels[i + c] - b.pixels[i + c]);
  return sum / ((a.pixels.length / 4) * 3);
}

describe("the browser build as an app", { concurrency: true }, () => {
  test("after the first visit it starts and plays with the server gone, and Chromium finds it installable",
       { timeout: 600000 }, async () => {
    const server = await serve(webDir);
    const profile = mkdtempSync(join(tmpdir(), "larkspire-profile-"));
    const context = await launchProfile(profile, kPhone);
    try {
      const page = context.pages()[0] ?? (await context.newPage());
      const errors = [];
      page.on("pageerror", (e) => errors.push(e.message));
      const cdp = await context.newCDPSession(page);
      await page.goto(`${server.url}index.html?seed=3`);
      await waitForGame(page);
      await waitForOffline(page);
      const cached = Object.values(await cachedFiles(page))[0];
      for (const f of kCached) assert.ok(cached.includes(f), `${f} is cached (${cached})`);

      // Chromium's own reading of the manifest and its installability check.
      const manifest = await cdp.send("Page.getAppManifest");
      assert.match(manifest.url, /manifest\.webmanifest$/);
      assert.deepEqual(manifest.errors, [], "the manifest parses without errors");
      const m = JSON.parse(manifest.data);
      assert.equal(m.short_name, "Larkspire");
      assert.equal(m.display, "standalone");
      assert.equal(m.orientation, "any");
      assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
      const installability = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installability.installabilityErrors, [], "Chromium would offer to install it");
      // The icons are real images of the sizes the manifest states, drawn from the table.
      for (const icon of m.icons) {
        const bytes = Buffer.from(await page.evaluate(async (src) =>
          Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())), icon.src));
        const img = decodePng(bytes);
        assert.equal(`${img.width}x${img.height}`, icon.sizes, icon.src);
        assert.ok(clothShare(img) > 0.3, `${icon.src} shows the cloth`);
      }

      // The server goes away; the reloaded page comes from the worker's cache.
      await server.stop();
      const before = server.requests.length;
      await page.reload();
      await waitForGame(page);
      assert.equal(server.requests.length, before, "nothing reached the stopped server");
      const home = await shot(page, "app-offline-home");
      assert.ok(clothShare(home, kHomeTableBand) > 0.3, "the home screen's table shows");
      await waitForButton(page, "start");
      assert.equal(await playOneShot(page, cdp), 1, "one graded shot offline");
      await shot(page, "app-offline-shot");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await server.stop();
      rmSync(profile, { recursive: true, force: true });
    }
  });

  test("a new build waits while a game is on and takes over at the next start", { timeout: 600000 }, async () => {
    const site = mkdtempSync(join(tmpdir(), "larkspire-site-"));
    for (const f of kCached.concat(["sw.js"])) cpSync(join(webDir, f), join(site, f));
    const server = await serve(site);
    const browser = await launch();
    try {
      const context = await browser.newContext(kPhone);
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await page.goto(`${server.url}index.html`);
      await waitForGame(page);
      await waitForOffline(page);
      const oldCache = Object.keys(await cachedFiles(page))[0];
      await tap(page, cdp, "start");
      await waitForButton(page, "lie");
      await page.evaluate(() => { window.stillTheSamePage = true; });

      // The next build: a changed program, its worker stamped as the build does.
      appendFileSync(join(site, "larkspire.js"), '\n;window.larkspireBuild = "next";\n');
      execFileSync("cmake", [`-DDIR=${site}`, `-DTEMPLATE=${join(here, "web/sw.js")}`, "-P",
                             join(here, "web/stamp-sw.cmake")]);
      assert.notEqual(readFileSync(join(site, "sw.js"), "utf8"), readFileSync(join(webDir, "sw.js"), "utf8"),
                      "the changed program gives the worker a new version");
      // The browser's own check for a new worker, as on a later navigation.
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting,
                                 null, { timeout: 60000, polling: 250 });
      // Installed beside the old build, which keeps running the game.
      await page.waitForTimeout(1500);
      assert.equal(await page.evaluate(() => window.stillTheSamePage), true, "no reload mid-game");
      assert.equal(await page.evaluate(() => window.larkspireBuild), undefined);
      assert.ok((await probe(page)).buttons.lie, "the game goes on where it was");
      assert.equal(Object.keys(await cachedFiles(page)).length, 2, "the new build's cache beside the old");

      // The next start: the page switches to the new build before the game starts.
      await page.reload();
      await waitAcrossReloads(page, () => window.larkspireBuild === "next", "the page switched to the new build");
      await waitForGame(page);
      // The new worker deletes the old cache as it activates, which can end after the
      // new build has started (Chromium under load was seen to hold the switch ~20 s).
      await waitAcrossReloads(page, async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        return !reg.waiting && reg.active.state === "activated" && navigator.serviceWorker.controller === reg.active;
      }, "the new worker active and controlling the page");
      const caches = await cachedFiles(page);
      assert.equal(Object.keys(caches).length, 1, `only the new build's cache is left (${Object.keys(caches)})`);
      assert.notEqual(Object.keys(caches)[0], oldCache);
      await waitForButton(page, "start");
    } finally {
      await browser.close();
      await server.stop();
      rmSync(site, { recursive: true, force: true });
    }
  });

  test("a lost WebGL context stops the drawing, and once restored the same table is drawn", { timeout: 600000 },
       async () => {
    const server = await serve(webDir);
    const browser = await launch();
    try {
      const context = await browser.newContext(kPhone);
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (e) => errors.push(e.message));
      const cdp = await context.newCDPSession(page);
      await page.goto(`${server.url}index.html?seed=5`);
      await waitForGame(page);
      await tap(page, cdp, "start");
      await tap(page, cdp, "lie");
      await waitForButton(page, "play");
      // Let the camera settle on the shot: the two screenshots compare the same view.
      await page.waitForTimeout(3000);
      const aim = (await probe(page)).aim;
      const before = await shot(page, "app-context-before");
      assert.ok(clothShare(before, { x0: 0, y0: 0.5, x1: 1, y1: 1 }) > 0.2, "the table before the loss");

      // The game's own context (getContext hands back the one the canvas has); the
      // extension is kept, as a lost context gives out no extensions.
      await page.evaluate(() => {
        window.loseContext = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
        window.loseContext.loseContext();
      });
      await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._lark_probe())).gl.lost === true);
      await frames(page, 5);
      const lost = await shot(page, "app-context-lost");
      assert.ok(clothShare(lost) < 0.01, "nothing is drawn while the context is lost");

      await page.evaluate(() => window.loseContext.restoreContext());
      await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._lark_probe())).gl.restores === 1);
      await frames(page, 5);
      const after = await shot(page, "app-context-restored");
      const p = await probe(page);
      assert.equal(p.gl.lost, false);
      assert.equal(p.aim, aim, "the aim stands where it was");
      assert.ok(p.buttons.play, "still down on the shot");
      // The same view drawn again: balls, cue and texts where they were. A renderer with
      // a stale texture or program draws no text or a black table, far above this.
      const diff = meanDifference(before, after);
      assert.ok(diff < 2, `the restored frame matches the one before the loss (mean difference ${diff.toFixed(2)})`);
      // The game goes on: the shot plays.
      await tap(page, cdp, "play");
      await waitForButton(page, "next", 120000);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
      await server.stop();
    }
  });

  test("the first start shows the download's progress, and without WebGL 2 says so", { timeout: 300000 }, async () => {
    // A slow phone connection: the wasm takes seconds to arrive.
    const server = await serve(webDir, { slowBytesPerSecond: 250 * 1024 });
    const browser = await launch();
    try {
      const context = await browser.newContext(kPhone);
      const page = await context.newPage();
      await page.goto(`${server.url}index.html`, { waitUntil: "commit" });
      const seen = [];
      let barShot = null;
      while (!(await page.evaluate(() => window.larkspireReady === true))) {
        const s = await page.evaluate(() => {
          const box = document.getElementById("progress").getBoundingClientRect();
          const bar = document.getElementById("bar").getBoundingClientRect();
          return { share: window.larkspireProgress?.share, text: document.getElementById("status").textContent,
                   visible: !document.getElementById("progress").hidden && box.width > 0, filled: bar.width / box.width };
        });
        seen.push(s);
        if (!barShot && s.share > 0.3 && s.share < 0.8) barShot = await shot(page, "app-progress");
        await page.waitForTimeout(150);
      }
      const midway = seen.filter((s) => s.visible && s.share > 0.05 && s.share < 0.95);
      assert.ok(midway.length >= 3, `the bar showed the download part way several times (${JSON.stringify(seen.slice(0, 40))})`);
      for (let i = 1; i < midway.length; i++) assert.ok(midway[i].share >= midway[i - 1].share, "the bar never goes back");
      assert.ok(midway.every((s) => /Loading Larkspire/.test(s.text)), "the text says what is happening");
      assert.ok(midway.some((s) => s.filled > 0.05 && s.filled < 0.95), "the bar's fill follows the share");
      // On screen: the bar's green fill, in the middle band of the page.
      assert.ok(barShot, "a screenshot midway through the download");
      assert.ok(clothShare(barShot, { x0: 0.15, y0: 0.4, x1: 0.85, y1: 0.6 }) > 0.002, "the bar's fill is drawn");
      assert.equal(await page.evaluate(() => document.getElementById("progress").hidden), true, "the bar goes once the game runs");

      await context.close();

      // A browser without WebGL 2: a clear message, and the program is not even fetched.
      const old = await browser.newContext(kPhone);
      await old.addInitScript(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === "webgl2" ? null : get.call(this, kind, ...rest);
        };
      });
      const oldPage = await old.newPage();
      const asked = [];
      oldPage.on("request", (r) => asked.push(new URL(r.url()).pathname));
      await oldPage.goto(`${server.url}index.html`);
      await oldPage.waitForFunction(() => window.larkspireNoWebgl2 === true, null, { timeout: 30000 });
      await oldPage.waitForTimeout(500);
      const message = oldPage.locator("#status");
      assert.match(await message.textContent(), /needs WebGL 2/);
      assert.ok((await message.boundingBox()).height > 20, "the message is on screen");
      await shot(oldPage, "app-no-webgl2");
      assert.ok(!asked.includes("/larkspire.wasm"), `no download for a game that cannot run (${asked})`);
    } finally {
      await browser.close();
      await server.stop();
    }
  });
});
