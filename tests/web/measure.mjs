// Figures of the browser build in headless Chromium on this machine: the
// site's size (all, each tier whole, and what a first visit fetches before
// its first table and before the tutorial is shown), the first table on
// screen from navigation, frames and CPU while idle, the frame rate of a
// drag and how many of its frames redrew the whole canvas, and the ceiling
// of this browser's WebGL at the same canvas size (a page that clears and
// draws one textured quad a frame: a software rasteriser's limit for a
// frame that redraws everything). Prints one `name: value unit` line each. Not a test: run it on a
// quiet machine, several times (node measure.mjs SITE_DIR).
import {readFileSync, readdirSync, statSync} from 'node:fs';
import path from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';
import {fileURLToPath} from 'node:url';
import {Player, bytesOf, centre, serveSite} from './PyramidPage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build-web', 'site'));

function bytesUnder(folder) {
  let total = 0;
  for (const name of readdirSync(folder)) {
    const file = path.join(folder, name);
    const stat = statSync(file);
    total += stat.isDirectory() ? bytesUnder(file) : stat.size;
  }
  return total;
}

// In the page: frames a second of a canvas of this size cleared and drawn
// whole with one textured quad each animation frame.
function oneQuadFrameRate(width, height) {
  document.body.innerHTML = '';
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh';
  document.body.appendChild(canvas);
  const gl = canvas.getContext('webgl', {alpha: false, depth: false, stencil: false, antialias: false});
  const shader = (type, source) => {
    const made = gl.createShader(type);
    gl.shaderSource(made, source);
    gl.compileShader(made);
    return made;
  };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER,
    'attribute vec2 p; varying vec2 t; void main() { t = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }'));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    'precision mediump float; uniform sampler2D i; varying vec2 t; void main() { gl_FragColor = texture2D(i, t); }'));
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  const pixels = new Uint8Array(1024 * 1024 * 4).map((_, k) => k * 7);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1024, 1024, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.viewport(0, 0, width, height);
  return new Promise((resolve) => {
    const frames = 120;
    let drawn = 0;
    let begin = 0;
    const draw = (now) => {
      gl.clearColor(0, 0.3, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      if (drawn === 0) begin = now;
      if (++drawn <= frames) requestAnimationFrame(draw);
      else resolve((frames * 1000) / (now - begin));
    };
    requestAnimationFrame(draw);
  });
}

const mb = (bytes) => (bytes / 1e6).toFixed(2);
const index = JSON.parse(readFileSync(path.join(site, 'res-index.json'), 'utf8'));
const shell = ['index.html', 'pyramid-page.js', 'pyramid.js', 'pyramid.wasm', 'manifest.webmanifest', 'res-index.json'];
const served = (name) => 'res/' + (index.images && index.images[name] ? index.images[name].file : name);
const wholeTier = (tier) => bytesOf(site, shell.concat(index.common.map(served), index.tiers[tier].map(served)));
console.log(`site_total: ${mb(bytesUnder(site))} MB`);
console.log(`tier_1024_whole: ${mb(wholeTier('1024'))} MB`);
console.log(`tier_2048_whole: ${mb(wholeTier('2048'))} MB`);

const server = await serveSite(site, path.join(here, '..', '..', 'tools', 'web', 'serve.py'));
// A first visit: what the page fetched before its first table, and before
// the tutorial it shows next (the page's own requests, the sizes of the files).
for (const [name, viewport] of [
  ['phone_1x_tier_1024', {width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true}],
  ['phone_2x_tier_2048', {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true}],
]) {
  const visitor = await Player.launch(server.address, viewport);
  console.log(`first_table_download_${name}: ${mb(bytesOf(site, await visitor.fetchedBeforeFirstTable()))} MB`);
  const all = await visitor.page.evaluate(() => [location.href].concat(
    performance.getEntriesByType('resource').map((entry) => entry.name)));
  const names = [...new Set(all.filter((a) => a.startsWith(server.address)).map((a) =>
    decodeURI(a.substring(server.address.length)) || 'index.html'))];
  console.log(`first_tutorial_download_${name}: ${mb(bytesOf(site, names))} MB`);
  await visitor.close();
}
const ratio = Number(process.env.PYRAMID_MEASURE_RATIO || 3);
console.log(`device_pixel_ratio: ${ratio}`);
const phone = {width: 390, height: 844, deviceScaleFactor: ratio, isMobile: true, hasTouch: true};
const player = await Player.launch(server.address, phone);
let table = await player.skipTutorial(await player.layoutNow());

// A returning visit: the page, then polling until the table is settled.
await player.page.reload({waitUntil: 'domcontentloaded'});
await player.page.waitForFunction(() => window.pyramidPage && pyramidPage.running && pyramidPage.settled() &&
  Module._pyramid_web_frames_drawn() > 0, {polling: 5, timeout: 30000});
const firstTable = await player.page.evaluate(() => performance.now());
console.log(`first_table_from_navigation: ${Math.round(firstTable)} ms`);
table = await player.waitForTable('the table', () => true);

const session = await player.page.createCDPSession();
await session.send('Performance.enable');
const metric = async (name) => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
const framesBefore = await player.page.evaluate(() => Module._pyramid_web_frames_drawn());
const cpuBefore = await metric('TaskDuration');
await sleep(5000);
const idleFrames = (await player.page.evaluate(() => Module._pyramid_web_frames_drawn())) - framesBefore;
const idleCpu = (await metric('TaskDuration')) - cpuBefore;
console.log(`idle_frames_in_5s: ${idleFrames}`);
console.log(`idle_cpu_in_5s: ${Math.round(idleCpu * 1000)} ms`);

// A drag of a free card across the table and back, a move each 8 ms sent
// without waiting for the page to take the last (which Chromium holds to
// the page's next frame: awaited moves would measure the round trip).
const card = table.cards.find((c) => c.free && c.rect && c.place === 'pyramid');
const from = centre(card.rect);
const to = {x: from.x, y: Math.max(20, from.y - 300)};
const touchAt = (p) => [{x: p.x, y: p.y, id: 1, radiusX: 1, radiusY: 1, force: 1}];
const drawCounts = () => player.page.evaluate(() => [Module._pyramid_web_frames_drawn(), performance.now(),
  Module._pyramid_web_whole_frames()]);
await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: touchAt(from)});
const start = await drawCounts();
const moves = [];
for (let step = 1; step <= 240; step++) {
  const t = step <= 120 ? step / 120 : (240 - step) / 120;
  const at = {x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t};
  moves.push(session.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: touchAt(at)}));
  await sleep(8);
}
await Promise.all(moves);
const end = await drawCounts();
await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
console.log(`drag_frame_rate: ${(((end[0] - start[0]) * 1000) / (end[1] - start[1])).toFixed(1)} frames/s`);
console.log(`drag_whole_canvas_frames: ${end[2] - start[2]} of ${end[0] - start[0]}`);
const rate = await player.page.evaluate(() => new Promise((resolve) => {
  let frames = 0;
  const begin = performance.now();
  const count = () => (++frames < 60 ? requestAnimationFrame(count) : resolve((frames * 1000) / (performance.now() - begin)));
  requestAnimationFrame(count);
}));
console.log(`display_rate: ${rate.toFixed(1)} frames/s`);
const canvasSize = await player.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
const ceilingPage = await player.browser.newPage();
await ceilingPage.setViewport(phone);
await ceilingPage.goto(server.address + 'res-index.json');
const ceiling = await ceilingPage.evaluate(oneQuadFrameRate, ...canvasSize);
console.log(`one_quad_page_rate: ${ceiling.toFixed(1)} frames/s at ${canvasSize.join('x')}`);
await player.close();
server.stop();
