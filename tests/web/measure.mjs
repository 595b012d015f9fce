// Figures of the browser build in headless Chromium on this machine: the
// site's size (all, each tier whole, and what a first visit fetches before
// its first table and before the tutorial is shown), the first table on
// screen from navigation, frames and CPU while idle, the frame rate of a
// drag. Prints one `name: value unit` line each. Not a test: run it on a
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

// A drag of a free card across the table and back, a move each 8 ms.
const card = table.cards.find((c) => c.free && c.rect && c.place === 'pyramid');
const from = centre(card.rect);
const to = {x: from.x, y: Math.max(20, from.y - 300)};
const start = await player.page.evaluate(() => [Module._pyramid_web_frames_drawn(), performance.now()]);
const touch = await player.page.touchscreen.touchStart(from.x, from.y);
for (let step = 1; step <= 120; step++) {
  const t = step <= 60 ? step / 60 : (120 - step) / 60;
  await touch.move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
  await sleep(8);
}
const end = await player.page.evaluate(() => [Module._pyramid_web_frames_drawn(), performance.now()]);
await touch.end();
console.log(`drag_frame_rate: ${(((end[0] - start[0]) * 1000) / (end[1] - start[1])).toFixed(1)} frames/s`);
const rate = await player.page.evaluate(() => new Promise((resolve) => {
  let frames = 0;
  const begin = performance.now();
  const count = () => (++frames < 60 ? requestAnimationFrame(count) : resolve((frames * 1000) / (performance.now() - begin)));
  requestAnimationFrame(count);
}));
console.log(`display_rate: ${rate.toFixed(1)} frames/s`);
await player.close();
server.stop();
