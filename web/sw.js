// Keeps the whole game in a cache named after its build, so it installs and plays offline after the
// first visit, and a new build replaces the old one.
const CACHE = "vorla-@VERSION@";
const FILES = ["index.html", "manifest.webmanifest", "icon-192.png", "icon-512.png", "vorla.js", "vorla.wasm", "vorla.data"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("vorla-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  // Every page of the site is the game, whatever its query: ?demo=1 plays offline too.
  const key = request.mode === "navigate" ? "index.html" : request;
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(key, {ignoreSearch: true})).then((hit) => hit || fetch(request)));
});
