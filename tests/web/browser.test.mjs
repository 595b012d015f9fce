// The browser build played with a finger in Debian's Chromium: the table
// appears, pairs go by taps and by a drag, the stock turns, a reload brings
// back the same table and undo history, a turned phone lays the table out
// again, an options change outlives a reload, and the page logs no error.
// Run by run-browser-tests.sh (which skips where Chromium or the site is
// missing); screenshots go to PYRAMID_WEB_SHOTS.
import assert from 'node:assert/strict';
import {existsSync, mkdirSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {setTimeout as sleep} from 'node:timers/promises';
import {fileURLToPath} from 'node:url';
import {Player, bytesOf, centre, kPatience, serveSite} from './PyramidPage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.PYRAMID_WEB_SITE;
// The bake the site was made from (CTest gives it), to compare its images with.
const bake = process.env.PYRAMID_RES_DIR;
const shots = process.env.PYRAMID_WEB_SHOTS || path.join(site, '..', 'screenshots');
mkdirSync(shots, {recursive: true});

const phonePortrait = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const phoneLandscape = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  isLandscape: true};
const tablet = {width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const kLevel3 = 555007;
const kOptionsBack = 555000;
// What a phone may download before its first table.
const kFirstTableBytes = 6e6;

let server;
before(async () => {
  server = await serveSite(site, path.join(here, '..', '..', 'tools', 'web', 'serve.py'));
});
after(() => server && server.stop());

// A pair the game's own hints name, both cards on the table and tappable.
function playablePair(layout) {
  for (const [a, b] of layout.hints) {
    const first = layout.card(a);
    const second = layout.card(b);
    if (a !== b && first.rect && second.rect && first.free && second.free) return [first, second];
  }
  return null;
}

const onTable = (layout) => layout.cards.filter((c) => c.rect && c.place !== 'removed' && c.place !== 'undealt');
const removed = (layout, ...cards) => cards.every((card) => layout.card(card.id).place === 'removed');

const drawCounts = (player) => player.page.evaluate(() => ({frames: Module._pyramid_web_frames_drawn(),
  whole: Module._pyramid_web_whole_frames(), turns: pyramidPage.loopTurns}));

// The canvas's picture equals the whole table drawn afresh: what frames
// redrawing only their damage left on it is what a whole frame draws.
async function assertPictureIsWhole(player, what) {
  const picture = () => player.page.evaluate(() => Module.canvas.toDataURL('image/png'));
  const kept = await picture();
  const before = await drawCounts(player);
  // What the page does when an image arrives: the next frame redraws everything.
  await player.page.evaluate(() => Module.pyramidImageDecoded());
  await player.page.waitForFunction((whole) => Module._pyramid_web_whole_frames() > whole && pyramidPage.settled(),
    {timeout: kPatience}, before.whole);
  assert.ok(kept === (await picture()), `${what}: the picture differs from the table drawn whole`);
}

// A tap on the stock; the table once it has turned.
async function turnStock(player, table, what = 'a stock turn') {
  const before = {stock: table.game.stock, waste1: table.game.waste1, turns: table.game.turns};
  await player.tap(centre(table.areas.stock));
  return player.waitForTable(what, (l) =>
    l.game.stock !== before.stock || l.game.waste1 !== before.waste1 || l.game.turns !== before.turns);
}

// The table and a playable pair on it, the stock turned until it offers one.
async function turnUntilAPair(player, table) {
  let pair = playablePair(table);
  for (let turn = 0; !pair && turn < 24; turn++) {
    table = await turnStock(player, table);
    pair = playablePair(table);
  }
  assert.ok(pair, 'no playable pair:\n' + table.text);
  return {table, pair};
}

describe('a phone in portrait', () => {
  let player;
  let table;
  before(async () => {
    player = await Player.launch(server.address, phonePortrait);
    table = await player.skipTutorial(await player.layoutNow());
  });
  after(async () => player && (await player.close()));

  test('the table appears, laid out for the phone', async () => {
    assert.equal(table.cards.filter((card) => card.place === 'pyramid' && card.rect).length, 28, table.text);
    assert.ok(table.window.height > table.window.width);
    for (const card of onTable(table)) {
      assert.ok(card.rect[0] >= 0 && card.rect[0] + card.rect[2] <= table.window.width + 1, table.text);
    }
    await player.screenshot(path.join(shots, 'phone-portrait.png'));
  });

  test('the first table is on screen after under 6 MB, the card faces it shows among them and no others', async () => {
    const fetched = await player.fetchedBeforeFirstTable();
    const bytes = bytesOf(site, fetched);
    assert.ok(bytes < kFirstTableBytes, `${(bytes / 1e6).toFixed(2)} MB before the first table:\n${fetched.join('\n')}`);
    const faces = fetched.filter((name) => /^res\/cards(New|Classic|Traditional|Black)\d+\.(png|webp)$/.test(name));
    assert.equal(faces.length, 1, 'face sheets fetched: ' + faces.join(' '));
  });

  test('two pairing cards tapped are removed', async () => {
    let pair;
    ({table, pair} = await turnUntilAPair(player, table));
    const undoBefore = table.game.undo;
    await player.tap(centre(pair[0].rect));
    await player.tap(centre(pair[1].rect));
    table = await player.waitForTable('the pair removed', (l) => removed(l, ...pair));
    assert.ok(table.game.undo > undoBefore);
  });

  test('a card dragged onto its partner removes both', async () => {
    let pair;
    ({table, pair} = await turnUntilAPair(player, table));
    await player.drag(centre(pair[0].rect), centre(pair[1].rect));
    table = await player.waitForTable('the dragged pair removed', (l) => removed(l, ...pair));
  });

  test('a drag redraws only the pixels it changes, one frame a turn at most, and leaves the table\'s picture', async () => {
    const card = table.cards.find((c) => c.free && c.rect && c.place === 'pyramid');
    const from = centre(card.rect);
    const before = await drawCounts(player);
    const touch = await player.page.touchscreen.touchStart(from.x, from.y);
    for (let step = 1; step <= 20; step++) {
      await touch.move(from.x + step * 4, from.y - step * 9);
      await sleep(16);
    }
    const during = await drawCounts(player);
    await touch.end();
    assert.ok(during.frames > before.frames, 'the drag drew no frame');
    assert.equal(during.whole, before.whole, 'a frame of the drag redrew the whole canvas');
    assert.ok(during.frames - before.frames <= during.turns - before.turns,
      `${during.frames - before.frames} frames in ${during.turns - before.turns} turns of the loop`);
    table = await player.waitForTable('the table after the drag', () => true);
    await assertPictureIsWhole(player, 'after a drag');
  });

  test('a tap on the stock turns a card', async () => {
    const before = {stock: table.game.stock, waste1: table.game.waste1, turns: table.game.turns};
    table = await turnStock(player, table, 'the stock turned');
    assert.notDeepEqual({stock: table.game.stock, waste1: table.game.waste1, turns: table.game.turns}, before);
  });

  test('a reload brings back the same table and its undo history', async () => {
    const last = table;
    await player.page.reload({waitUntil: 'load'});
    table = await player.waitForTable('the table after the reload', () => true);
    assert.equal(table.places(), last.places());
    assert.equal(table.game.undo, last.game.undo);
    assert.equal(table.game.level, last.game.level);
  });

  test('the phone turned to landscape lays the table out again', async () => {
    const portrait = table;
    await player.page.setViewport(phoneLandscape);
    table = await player.waitForTable('the landscape table', (l) => l.window.width > l.window.height);
    assert.equal(table.places(), portrait.places());
    assert.notDeepEqual(table.areas.stock, portrait.areas.stock);
    for (const card of onTable(table)) {
      assert.ok(card.rect[1] >= -1 && card.rect[1] + card.rect[3] <= table.window.height + 1, table.text);
    }
    await assertPictureIsWhole(player, 'after the turn to landscape');
    await player.screenshot(path.join(shots, 'phone-landscape.png'));
  });

  test('the page logged no error', () => {
    assert.deepEqual(player.errors, []);
  });
});

// Each image's RGBA as the game's textures take them (straight alpha, read
// back from WebGL), for every image the site serves as WebP: the site's file
// and the baked PNG; the names of those that differ.
async function imagesDifferingFromTheBake(page, site, bake) {
  const index = JSON.parse(readFileSync(path.join(site, 'res-index.json'), 'utf8'));
  const pairs = Object.entries(index.images).filter(([, image]) => image.file.endsWith('.webp'))
    .map(([name, image]) => ({served: 'res/' + encodeURI(image.file),
      png: readFileSync(path.join(bake, name)).toString('base64')}));
  assert.ok(pairs.length > 0, 'the site serves no WebP image');
  return page.evaluate(async (pairs) => {
    const gl = document.createElement('canvas').getContext('webgl');
    const pixels = async (blob) => {
      const bitmap = await createImageBitmap(blob, {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
      const texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
      const framebuffer = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
      const rgba = new Uint8Array(bitmap.width * bitmap.height * 4);
      gl.readPixels(0, 0, bitmap.width, bitmap.height, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
      gl.deleteFramebuffer(framebuffer);
      gl.deleteTexture(texture);
      bitmap.close();
      return rgba;
    };
    const differing = [];
    for (const {served, png} of pairs) {
      const site = await pixels(await (await fetch(served)).blob());
      const baked = await pixels(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))], {type: 'image/png'}));
      if (site.length !== baked.length || site.some((value, at) => value !== baked[at])) differing.push(served);
    }
    return differing;
  }, pairs);
}

describe('a returning player', () => {
  let player;
  before(async () => {
    player = await Player.launch(server.address, phonePortrait);
    await player.skipTutorial(await player.layoutNow());
  });
  after(async () => player && (await player.close()));

  test('the site is installable as an app', async () => {
    const session = await player.page.createCDPSession();
    const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.map((e) => e.errorId), []);
    const manifest = await (await fetch(server.address + 'manifest.webmanifest')).json();
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'any');
  });

  test('every image the site serves shows the pixels baked', async (t) => {
    if (!bake || !existsSync(path.join(bake, 'cards1024.plist'))) {
      t.skip('no bake to compare with (PYRAMID_RES_DIR)');
      return;
    }
    assert.deepEqual(await imagesDifferingFromTheBake(player.page, site, bake), []);
  });

  test('the game plays offline after the first visit, every file of its tier kept', async () => {
    // The worker keeps what the first table did not show once the page has asked it to.
    await player.page.waitForFunction(() => pyramidPage.keptOffline !== undefined, {timeout: 60000});
    assert.equal(await player.page.evaluate(() => pyramidPage.keptOffline), true);
    const missing = await player.page.evaluate(async () => {
      const images = pyramidPage.index.images;
      const names = pyramidPage.index.common.concat(...[...pyramidPage.tiers].map((t) => pyramidPage.index.tiers[t]));
      const lost = [];
      for (const name of names) {
        if (!(await caches.match('res/' + encodeURI(images[name] ? images[name].file : name)))) lost.push(name);
      }
      return lost;
    });
    assert.deepEqual(missing, []);
    const online = await player.layoutNow();
    await player.page.setOfflineMode(true);
    player.errors.length = 0;
    await player.page.reload({waitUntil: 'load'});
    const offline = await player.waitForTable('the table offline', () => true);
    assert.equal(offline.places(), online.places());
    assert.ok(await player.page.evaluate(() => navigator.serviceWorker.controller !== null));
    await player.page.setOfflineMode(false);
    assert.deepEqual(player.errors, []);
  });
});

describe('a tablet', () => {
  let player;
  let table;
  before(async () => {
    player = await Player.launch(server.address, tablet);
    table = await player.skipTutorial(await player.layoutNow());
  });
  after(async () => player && (await player.close()));

  test('a level chosen in the options is kept after a reload', async () => {
    await player.screenshot(path.join(shots, 'tablet.png'));
    assert.ok(table.buttons.options, table.text);
    await player.tap(centre(table.buttons.options));
    table = await player.waitForTable('the options menu', (l) => l.menu('options') &&
      l.menu('options').buttons.some((b) => b.tag === kLevel3));
    await player.tap(centre(table.menu('options').buttons.find((b) => b.tag === kLevel3).rect));
    table = await player.waitForTable('level 3 chosen', (l) => l.game.next === 3);
    const notice = table.menu('dialog');
    if (notice && notice.buttons.length) {
      await player.tap(centre(notice.buttons[0].rect));
      table = await player.waitForTable('the notice closed', (l) => !l.menu('dialog'));
    }
    const back = table.menu('options').buttons.find((b) => b.tag === kOptionsBack);
    assert.ok(back, table.text);
    await player.tap(centre(back.rect));
    table = await player.waitForTable('a level 3 deal', (l) => l.menus.length === 0 && l.game.level === 3);

    await player.page.reload({waitUntil: 'load'});
    table = await player.waitForTable('the table after the reload', () => true);
    assert.equal(table.game.level, 3);
    assert.equal(table.game.next, 3);
  });

  test('the page logged no error', () => {
    assert.deepEqual(player.errors, []);
  });
});
