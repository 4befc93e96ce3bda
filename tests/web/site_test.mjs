// The browser game on a phone, in headless Chromium: served from a local server, tapped with real touch
// events, played by the autopilot, reloaded, and played offline from its service worker.
// Usage: node tests/web/site_test.mjs SITE_DIR     (CHROMIUM=/path overrides /usr/bin/chromium)
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { chromium } from "playwright-core";

const site = process.argv[2] || "build/web/site";
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png",
                ".webmanifest": "application/manifest+json", ".data": "application/octet-stream" };
const missing = [];
const server = createServer(async (req, res) => {
  const path = new URL(req.url, "http://x").pathname;
  const file = join(site, normalize(path === "/" ? "/index.html" : path));
  try {
    const body = await readFile(file);
    res.writeHead(200, { "content-type": types[extname(file)] || "application/octet-stream" }).end(body);
  } catch {
    missing.push(path);
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const deadline = setTimeout(() => { console.error("site_test: FAIL: took longer than 4 minutes"); process.exit(1); }, 240_000);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
});
const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const page = await phone.newPage();
const errors = [];
page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
page.on("pageerror", (e) => errors.push(e.message));

let failed = 0;
async function step(name, fn) {
  const start = Date.now();
  try {
    await fn();
    console.log(`site_test: ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`site_test: FAIL ${name}: ${e.message.split("\n")[0]}`);
  }
}
function check(cond, what) { if (!cond) throw new Error(what); }
const status = () => page.evaluate(() => window.vorla.status());
const started = (frames = 3) => page.waitForFunction((n) => window.vorla && vorla.status() && vorla.status().frames > n, frames, { timeout: 30_000 });

await step("loads, draws with WebGL 2, no console error", async () => {
  await page.goto(base);
  await started();
  const s = await status();
  check(s.gl.includes("WebGL 2"), `context is ${s.gl}`);
  check(s.scene === "Main", `starts in ${s.scene}`);
});

// Taps the first of the `wanted` controls on screen, again and again, until a level is in play.
async function tapIntoALevel(wanted, most) {
  for (let taps = 0; taps < most && (await status()).scene === "Main"; taps++) {
    const controls = await page.evaluate(() => vorla.controls());
    const c = wanted.map((w) => controls.find((c) => w.test(c.name))).find(Boolean);
    check(c, `no control to tap among ${controls.map((c) => c.name)}`);
    await page.touchscreen.tap(c.x + c.width / 2, c.y + c.height / 2);
    await page.waitForTimeout(800);
  }
  check((await status()).scene !== "Main", "still in the main menu");
}

await step("taps through the main menu into a level", async () => {
  await tapIntoALevel([/^closeInstructionsBtn$/, /^tapToStart$/, /^play[A-Z]\w*Btn$/], 8);
});

let played;
await step("the autopilot plays a level for 20 s and scores", async () => {
  await page.goto(base + "?demo=1");
  await started();
  await page.waitForTimeout(20_000);
  played = await status();
  check(played.best > 0 || played.score > 0, `no score after 20 s: ${JSON.stringify(played)}`);
  check(played.frames > 300, `only ${played.frames} frames in 20 s`);
});

await step("the picture is the game, not a blank canvas", async () => {
  const shot = await page.screenshot({ path: join(site, "..", "site-test.png") });
  const png = shot.toString("base64");
  const seen = await page.evaluate(async (data) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const c = new OffscreenCanvas(image.width, image.height).getContext("2d");
    c.drawImage(image, 0, 0);
    const px = c.getImageData(0, 0, image.width, image.height).data;
    const colours = new Set();
    let green = 0, red = 0;
    for (let i = 0; i < px.length; i += 4) {
      const [r, g, b] = [px[i], px[i + 1], px[i + 2]];
      colours.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
      if (g > r + 40 && g > b + 40) green++;  // the path's grass tops
      if (r > g + 90 && r > b + 90) red++;    // the runner's trousers
    }
    return { colours: colours.size, green: green / (px.length / 4), red: red / (px.length / 4) };
  }, png);
  check(seen.colours >= 64, `only ${seen.colours} colours`);
  check(seen.green > 0.005, `no path in view (${(seen.green * 100).toFixed(2)} % green)`);
  check(seen.red > 0.0002, `no runner in view (${(seen.red * 100).toFixed(3)} % red)`);
});

await step("best score and coins outlive a reload", async () => {
  const before = await status();
  await page.reload();
  await started();
  const after = await status();
  check(after.best === before.best && after.best > 0, `best ${before.best} -> ${after.best}`);
  check(after.coins === before.coins, `coins ${before.coins} -> ${after.coins}`);
});

await step("today's path played to its game over comes back as a ghost after a reload", async () => {
  await page.goto(base);
  await started();
  check((await status()).ghost === false, "a ghost before any daily run");
  await tapIntoALevel([/^closeInstructionsBtn$/, /^dailyPathBtn$/], 6);
  // Untouched, the runner misses the first turn; the run is kept a few seconds after its game over.
  const kept = () => Object.keys(localStorage).some((k) => k.startsWith("vorla-replay.daily-"));
  await page.waitForFunction(kept, null, { timeout: 60_000 });
  await page.reload();
  await started();
  const s = await status();
  check(s.ghost === true, `no ghost after the reload: ${JSON.stringify(s)}`);
});

await step("offline, the service worker serves the game", async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  // No server at all, and no network either.
  server.closeAllConnections();
  await new Promise((ok) => server.close(ok));
  await phone.setOffline(true);
  await page.goto(base + "?lang=es");
  await started();
  const s = await status();
  check(s.frames > 3 && s.scene === "Main", `offline: ${JSON.stringify(s)}`);
  await phone.setOffline(false);
});

await step("no console error and no missing file", async () => {
  check(errors.length === 0, `console: ${errors.slice(0, 3).join(" | ")}`);
  check(missing.length === 0, `404: ${missing.join(", ")}`);
});

clearTimeout(deadline);
await browser.close();
if (failed) {
  console.log(`site_test: ${failed} failed`);
  process.exit(1);
}
console.log("site_test: all passed");
