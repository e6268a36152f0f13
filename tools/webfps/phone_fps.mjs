// Frames per second of the browser build at a phone's viewport (390x844 at device pixel
// ratio 2, touch), in Debian's headless chromium: the game is started, the aim reached,
// and the page's requestAnimationFrame ticks counted over a few seconds while a finger
// turns the aim. A measurement, not a test: it prints, it asserts nothing.
//
//   LARK_NODE_MODULES=build-web/node/node_modules node tools/webfps/phone_fps.mjs URL [label]
//
// measure.sh builds, serves and runs it for one or two web builds in turn.
import { launch, waitForButton, waitForGame, tap, touch } from "../../tests/web/page.mjs";

const url = process.argv[2];
const label = process.argv[3] ?? url;
const kSeconds = 4, kRuns = 3;

// rAF ticks in `seconds` of wall time, counted inside the page.
async function countFrames(page, seconds) {
  return page.evaluate((ms) => new Promise((done) => {
    let n = 0;
    const start = performance.now();
    const f = (t) => (t - start >= ms ? done({ n, ms: t - start }) : (++n, requestAnimationFrame(f)));
    requestAnimationFrame(f);
  }), seconds * 1000);
}

const browser = await launch();
try {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(`${url}?seed=7`);
  await waitForGame(page);
  await tap(page, cdp, "start");
  await waitForButton(page, "lie");
  await page.waitForTimeout(2000); // the tutorial's fade and the first uploads
  const rates = [];
  for (let run = 0; run < kRuns; ++run) {
    // A finger on the cloth, moving slowly sideways: the aim turns every frame.
    let x = 150;
    await touch(cdp, "touchStart", [{ x, y: 500 }]);
    const mover = setInterval(() => { x += 2; touch(cdp, "touchMove", [{ x, y: 500 }]).catch(() => {}); }, 50);
    const { n, ms } = await countFrames(page, kSeconds);
    clearInterval(mover);
    await touch(cdp, "touchEnd", []);
    rates.push((n * 1000) / ms);
  }
  rates.sort((a, b) => a - b);
  console.log(`${label}: ${rates.map((r) => r.toFixed(1)).join(" ")} fps (median ${rates[1].toFixed(1)}) at 390x844 DPR 2 while aiming`);
} finally {
  await browser.close();
}
