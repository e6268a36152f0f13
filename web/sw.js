// Larkspire's service worker: keeps the page, the program and the icons of one build in
// a cache of their own, so the game starts with no network after the first visit.
// web/stamp-sw.cmake fills in the build's version (a digest of the files) and the list.
//
// A new build installs beside the old one and waits; the page tells it to take over
// only as the page starts (index.html), never while a game is on, and reloads into it.
const VERSION = "@LARK_VERSION@";
const CACHE = "larkspire-" + VERSION;
const FILES = ["@LARK_FILES@"];

self.addEventListener("install", (event) => {
  // "reload": past the browser's HTTP cache, so the files are the ones this version
  // names, not older copies.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("larkspire-") && name !== CACHE) await caches.delete(name);
    // The first visit's page comes under this worker at once; it loaded the same files.
    await self.clients.claim();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
  if (event.data === "version" && event.source) event.source.postMessage({ version: VERSION });
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    // Looked up by name, never opened: caches.open would make this build's cache anew
    // after a newer build's worker deleted it, and the old files' empty cache would stay.
    // ?seed=N and the like address the same page.
    const cached = request.mode === "navigate"
      ? await caches.match("index.html", { cacheName: CACHE })
      : await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
    return cached || fetch(request);
  })());
});
