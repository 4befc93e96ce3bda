// The browser's frame cost and load time, in headless Chromium. Prints one JSON line:
// {"medianMs": m, "frames": n, "width": 720, "height": 1280, "firstFrameMs": [cold, warm, warm]}
// Usage: node tests/web/bench.mjs SITE_DIR [SCENE]
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { chromium } from "playwright-core";

const [site = "build/web/site", scene = "Canyon"] = process.argv.slice(2);
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png" };
const server = createServer(async (req, res) => {
  const path = new URL(req.url, "http://x").pathname;
  const file = join(site, normalize(path === "/" ? "/index.html" : path));
  try {
    res.writeHead(200, { "content-type": types[extname(file)] || "application/octet-stream" }).end(await readFile(file));
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  // Mesa's llvmpipe through EGL, the rasteriser the native bench draws with; CHROMIUM_ARGS picks another.
  args: (process.env.CHROMIUM_ARGS || "--use-gl=angle --use-angle=gl-egl --enable-unsafe-swiftshader")
    .split(" ").concat(["--no-sandbox", "--ignore-gpu-blocklist"]),
});
const status = (page) => page.evaluate(() => window.vorla && window.vorla.status());

// Load to first frame: a first visit, then two more with the service worker's cache.
const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const loads = [];
for (let i = 0; i < 3; i++) {
  const page = await phone.newPage();
  await page.goto(base);
  await page.waitForFunction(() => window.vorla && vorla.status() && vorla.status().frames > 0, null, { timeout: 30_000 });
  loads.push(Math.round((await status(page)).firstFrameMs));
  if (i === 0) await page.evaluate(() => navigator.serviceWorker.ready);
  await page.close();
}

const bench = await (await browser.newContext({ viewport: { width: 720, height: 1280 } })).newPage();
await bench.goto(`${base}?bench=1&scene=${encodeURIComponent(scene)}`);
await bench.waitForFunction(() => window.vorla && vorla.status() && vorla.status().benchMedianMs != null, null, { timeout: 240_000, polling: 500 });
const s = await status(bench);
// Which rasteriser the browser drew with, to compare like with like.
const rasteriser = await bench.evaluate(() => {
  const gl = document.createElement("canvas").getContext("webgl2");
  const info = gl.getExtension("WEBGL_debug_renderer_info");
  return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
});
console.log(JSON.stringify({ medianMs: s.benchMedianMs, stepMs: s.benchStepMs, submitMs: s.benchSubmitMs, frames: 600, width: 720, height: 1280, scene: s.scene,
                             firstFrameMs: loads, rasteriser }));
await browser.close();
server.close();
