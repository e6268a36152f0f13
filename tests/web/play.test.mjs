// The browser build played by touch in a phone-sized headless Chromium (run by
// scripts/test-web.sh, which builds and serves it). LARK_URL is the served page,
// LARK_ARTEFACTS where screenshots go, CHROMIUM the browser (default: chromium on PATH).
//
// The page's lark_probe() tells where the game's buttons are and how the aim stands;
// every press is a real touch through the browser's input pipeline (CDP touch events),
// never a call into the game.
//
// Why two page sizes: the browser draws in software (swiftshader), about three frames a
// second at the phone's 780x1688 pixels on two cores, and the game steps at most 0.25 s
// per frame, so a shot's ~3 s of game time (the play and next buttons' delays) takes
// several seconds there. The phone test strikes a few balls; the full 20-ball game needed
// for a best score is played at 270x480 with one device pixel per page pixel, the game's
// rules unchanged. The two run side by side.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { decodePng, clothShare, kHomeTableBand } from "./png.mjs";
import { launch, probe, waitForButton, touch, tap, frames } from "./page.mjs";

const url = process.env.LARK_URL ?? "http://127.0.0.1:8080/index.html";
const artefacts = process.env.LARK_ARTEFACTS ?? ".";
mkdirSync(artefacts, { recursive: true });

// One finger dragged sideways across the table: the aim turns.
async function drag(page, cdp, from, dx, steps = 12) {
  await touch(cdp, "touchStart", [from]);
  for (let i = 1; i <= steps; i++) {
    await page.waitForTimeout(30);
    await touch(cdp, "touchMove", [{ x: from.x + (dx * i) / steps, y: from.y }]);
  }
  await touch(cdp, "touchEnd", []);
}

// Fingers down together, each moved sideways by its own dx in steps, lifted together
// (CDP lifts every finger of a touchEnd at once). Returns how far the aim turned.
async function dragFingers(page, cdp, fingers, steps = 6) {
  const at = (s) => fingers.map((f, i) => ({ x: f.x + (f.dx * s) / steps, y: f.y, id: 10 + i }));
  const before = (await probe(page)).aim;
  await touch(cdp, "touchStart", at(0));
  await frames(page, 2);
  for (let s = 1; s <= steps; s++) {
    await touch(cdp, "touchMove", at(s));
    await frames(page, 1);
  }
  await touch(cdp, "touchEnd", []);
  await frames(page, 2);
  return (await probe(page)).aim - before;
}

// The signed turn in degrees from `from` to `to`, the short way round.
function turnTo(from, to) {
  return ((((to - from) % 360) + 540) % 360) - 180;
}

// Aims by dragging one finger until the aim is within `within` degrees of the line that
// pots, `perPixel` degrees per pixel being the turn a drag gives in this view. Returns
// the aim's remaining error.
async function aimByTouch(page, cdp, perPixel, within, tries = 4) {
  for (let i = 0; i < tries; i++) {
    const p = await probe(page);
    const error = turnTo(p.aim, p.potAim);
    if (Math.abs(error) <= within) return error;
    const dx = Math.max(-200, Math.min(200, Math.round(error / perPixel)));
    if (dx === 0) return error;
    await dragFingers(page, cdp, [{ x: 135 - dx / 2, y: 300, dx }]);
  }
  const p = await probe(page);
  return turnTo(p.aim, p.potAim);
}

async function shot(page, name) {
  const png = await page.screenshot();
  writeFileSync(join(artefacts, `${name}.png`), png);
  return decodePng(png);
}

describe("the browser build", { concurrency: true }, () => {
// 15 minutes: on two cores this takes 3.5 min; a slower machine draws the phone's frames
// in seconds each (it took 9.5 min when one shader ran every surface's branches).
test("a phone plays by touch, and the settings survive a reload", { timeout: 900000 }, async () => {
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
    assert.ok(clothShare(home, kHomeTableBand) > 0.3, "cloth green in the table's band");

    await tap(page, cdp, "start");
    await waitForButton(page, "lie");
    const aim = await shot(page, "web-aim");
    // 0.1: on a first start the tutorial's panel and dim cover part of the bed, and the lamp
    // leaves the far cloth darker than the bare green the first builds drew: 0.14 to 0.2 of
    // the frame reads as cloth there, by how far the step's fade has come (measured on the
    // screenshots).
    assert.ok(clothShare(aim) > 0.1, "behind the cue ball the cloth fills much of the view");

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
      if (i === 0) {
        // The shot from above, by touch: the view turns down on the table.
        const behind = await page.screenshot();
        await tap(page, cdp, "topView");
        await page.waitForTimeout(600);
        const above = await page.screenshot();
        writeFileSync(join(artefacts, "web-top-view.png"), above);
        assert.ok(!above.equals(behind), "Top view turned the camera down on the table");
      }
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

test("two fingers aim as on the desktop, and a full game's best score survives a reload", { timeout: 600000 }, async () => {
  const browser = await launch();
  try {
    const context = await browser.newContext({
      viewport: { width: 270, height: 480 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
    });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    const cdp = await context.newCDPSession(page);

    await page.goto(`${url}?seed=7`);
    await page.waitForFunction(() => window.larkspireReady === true, null, { timeout: 60000 });
    assert.equal((await probe(page)).loadedFrom, 2, "a fresh browser has no save");
    // A returning player. The first visit opens the tutorial, and a game started while
    // it runs is played on straight balls (bestKey BlackStraightBallTwenty); every later
    // visit opens in the rating mode's lie (BlackDefaultTwenty), and the home screen
    // shows the best of the lie it is in. So the game is played on the second visit.
    await page.reload();
    await page.waitForFunction(() => window.larkspireReady === true, null, { timeout: 60000 });
    const fresh = await probe(page);
    assert.equal(fresh.loadedFrom, 0);
    assert.equal(fresh.best, "0%", `no best yet for ${fresh.bestKey}`);

    await tap(page, cdp, "start");
    await waitForButton(page, "lie");
    // The aim's turn per pixel follows the camera's zoom: let each view settle first.
    await page.waitForTimeout(1200);
    // Standing, a drag turns the aim far; down on the shot, finely. Striking as the lie
    // leaves it misses nearly every ball of this lie, so the first balls are aimed as a
    // player would: roughly standing, then exactly down on the shot.
    const standing = (await dragFingers(page, cdp, [{ x: 105, y: 300, dx: 60 }])) / 60;
    assert.ok(standing > 0, `a drag to the right turns the aim (${standing} degrees a pixel)`);
    await aimByTouch(page, cdp, standing, standing);
    await tap(page, cdp, "lie");
    await waitForButton(page, "play");
    await page.waitForTimeout(1200);

    // The game turns the aim by the mean motion of the fingers touching (the engine's
    // touch input, fed by the desktop window the same way). Wrong ids show here: two
    // fingers on one id jump between their positions, a finger left down halves later drags.
    const y = 300;
    const one = await dragFingers(page, cdp, [{ x: 135, y, dx: 60 }]);
    assert.ok(Math.abs(one) > 0.01, `a one-finger drag turned the aim (${one})`);
    const ratio = async (fingers) => (await dragFingers(page, cdp, fingers)) / one;
    // 10%: the zoom has settled, so the turns agree to float rounding; a sum instead of
    // the mean (x2), a second finger dropped (x1 instead of x0.5) or a stuck one (x0.5
    // instead of x1) are all far outside it.
    const cases = [
      ["two fingers moving together turn it as one", [{ x: 100, y, dx: 60 }, { x: 170, y, dx: 60 }], 1],
      // A second finger resting on the cloth is the fine-aim hold: a tenth of the turn.
      ["one finger moving beside one held still turns it a tenth as far", [{ x: 100, y, dx: 0 }, { x: 170, y, dx: 60 }], 0.1],
      ["after two fingers, one alone turns it as before", [{ x: 135, y, dx: 60 }], 1],
    ];
    for (const [what, fingers, expected] of cases) {
      const r = await ratio(fingers);
      assert.ok(Math.abs(r - expected) < 0.1 * expected, `${what}: ${r.toFixed(3)} of a one-finger turn, not ${expected}`);
    }
    // A second finger presses a button while the first drags: the button works and the
    // drag still turns the aim (the finger on the button counts in the mean as a still
    // finger, but a press on a control is no fine-aim hold).
    const mutedBefore = (await probe(page)).muted;
    const mute = await waitForButton(page, "mute");
    const withButton = await dragFingers(page, cdp, [{ x: 135, y, dx: 60 }, { x: mute.x, y: mute.y, dx: 0 }]);
    assert.equal((await probe(page)).muted, !mutedBefore, "the second finger's press toggled mute");
    assert.ok(Math.abs(withButton / one - 0.5) < 0.05, `the drag beside the press turned ${(withButton / one).toFixed(3)} of a one-finger turn`);
    await shot(page, "web-small-two-fingers");

    // Five balls aimed by touch, the rest of the 20-ball game struck as the lie leaves it.
    const lying = one / 60;
    const aimed = 5;
    for (let ball = 1; ball <= 20; ball++) {
      if (ball > 1) {
        await tap(page, cdp, "next");
        await waitForButton(page, "lie");
        if (ball <= aimed) {
          await page.waitForTimeout(800);
          await aimByTouch(page, cdp, standing, standing);
        }
        await tap(page, cdp, "lie");
        await waitForButton(page, "play");
      }
      if (ball <= aimed) {
        await page.waitForTimeout(800);
        const error = await aimByTouch(page, cdp, lying, 2 * lying);
        assert.ok(Math.abs(error) <= 2 * lying, `ball ${ball}: aimed by touch to ${error} degrees off the pot`);
      }
      await tap(page, cdp, "play");
    }
    await waitForButton(page, "resultHome");
    await shot(page, "web-small-result");
    const result = await probe(page);
    assert.equal(result.balls, "20");
    const good = parseInt(result.good, 10);
    // A game with no Good shot keeps the best at 0%, which a reload could not tell from
    // a lost save; the balls aimed onto the pot line are Good ones.
    assert.ok(good >= aimed, `every ball aimed by touch was Good (${result.good}/${result.ok}/${result.miss})`);
    const best = `${(good * 100) / 20}%`;
    await tap(page, cdp, "resultHome");
    await waitForButton(page, "start");
    const home = await probe(page);
    assert.equal(home.bestKey, fresh.bestKey, "home again in the lie the game was played in");
    assert.equal(home.best, best, "the home screen shows the game's share of Good shots as the best");

    await page.reload();
    await page.waitForFunction(() => window.larkspireReady === true, null, { timeout: 60000 });
    const back = await probe(page);
    assert.equal(back.loadedFrom, 0, "the save was read back from localStorage");
    assert.equal(back.bestKey, fresh.bestKey);
    assert.equal(back.best, best, "the best score came back after the reload");
    const stored = await page.evaluate(() => window.localStorage.getItem("larkspire.save"));
    assert.match(stored, new RegExp(`"${fresh.bestKey}": ${good * 5}\\.0\\b`), "kept as a float under its key");
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
});
