// What the browser tests share: Debian's chromium through playwright-core, the game's
// probe, real touches through CDP, and a small static server a test can stop (the
// offline and update tests need a server of their own).
//
//   const browser = await launch();
//   const server = await serve(folder);        // server.url, server.requests, await server.stop()
//   await tap(page, cdp, "start");            // by the button's rect from lark_probe()
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { join, normalize, extname } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(join(process.env.LARK_NODE_MODULES ?? ".", "x.js"));
export const { chromium } = require("playwright-core");

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
}

function launchOptions() {
  const args = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync"];
  // Chromium's sandbox refuses to start as root; anywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return { executablePath: chromiumPath(), headless: true, args };
}

export async function launch() {
  return chromium.launch(launchOptions());
}

// A browser with a profile on disk: Chromium checks installability only outside
// incognito, which every context of launch() is.
export async function launchProfile(dir, contextOptions) {
  return chromium.launchPersistentContext(dir, { ...launchOptions(), ...contextOptions });
}

export async function probe(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._lark_probe())));
}

// Waits until the named button is showing and returns its centre in page pixels.
export async function waitForButton(page, name, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const p = await probe(page);
    const b = p.buttons[name];
    if (b) return { x: b.x + b.w / 2, y: b.y + b.h / 2 };
    if (Date.now() > end) throw new Error(`no "${name}" button within ${timeoutMs} ms; showing: ${Object.keys(p.buttons)}`);
    await page.waitForTimeout(100);
  }
}

export async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

export async function tap(page, cdp, name) {
  const at = await waitForButton(page, name);
  await touch(cdp, "touchStart", [at]);
  await page.waitForTimeout(60);
  await touch(cdp, "touchEnd", []);
  await page.waitForTimeout(100);
}

// Resolves after n of the page's animation frames: each input lands in a frame of its own.
export async function frames(page, n) {
  await page.evaluate(
    (n) => new Promise((done) => {
      let k = 0;
      const f = () => (++k >= n ? done() : requestAnimationFrame(f));
      requestAnimationFrame(f);
    }), n);
}

export async function waitForGame(page, timeoutMs = 90000) {
  await page.waitForFunction(() => window.larkspireReady === true, null, { timeout: timeoutMs });
}

// Polls `fn` in the page from here until it returns true, across the page's own reloads:
// a waitForFunction installed in a document that then reloads itself (index.html's
// switch to a new build) was seen never to return, past its own timeout.
export async function waitAcrossReloads(page, fn, what, timeoutMs = 90000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const answer = await Promise.race([
      page.evaluate(fn).catch(() => false), // a document going away mid-question
      new Promise((done) => setTimeout(() => done(false), 5000)),
    ]);
    if (answer === true) return;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await new Promise((done) => setTimeout(done, 250));
  }
}

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".png": "image/png",
  ".json": "application/json",
};

// Serves `root` on 127.0.0.1 at a free port. requests lists the paths asked for; stop()
// closes the server and every open connection, as a server that went away. With
// slowBytesPerSecond, larkspire.wasm trickles out at that rate, as over a phone's
// slow connection.
export async function serve(root, { slowBytesPerSecond = 0 } = {}) {
  const requests = [];
  const sockets = new Set();
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    requests.push(path);
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    if (!file.startsWith(normalize(root))) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { "Content-Type": kTypes[extname(file)] ?? "application/octet-stream",
                           "Content-Length": body.length, "Cache-Control": "no-cache" });
      if (!slowBytesPerSecond || !file.endsWith(".wasm")) {
        res.end(body);
        return;
      }
      const chunk = Math.max(1024, Math.round(slowBytesPerSecond / 10));
      for (let at = 0; at < body.length && !res.destroyed; at += chunk) {
        res.write(body.subarray(at, at + chunk));
        await new Promise((done) => setTimeout(done, 100));
      }
      res.end();
    } catch {
      res.writeHead(404).end();
    }
  });
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => sockets.delete(s));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url, requests,
    stop: () => new Promise((done) => {
      for (const s of sockets) s.destroy();
      server.close(() => done());
    }),
  };
}
