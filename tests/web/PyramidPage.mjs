// Drives the browser build in Debian's Chromium through puppeteer-core: the
// site served by tools/web/serve.py on 127.0.0.1, a fresh browser profile
// per player (its own IndexedDB), touches through the DevTools touch input.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync, statSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';
import puppeteer from 'puppeteer-core';

export const kPatience = 30000;

// The site on a port of its own; stop() ends the server.
export async function serveSite(site, serverScript) {
  const server = spawn('python3', [serverScript, site, '0', '-q'], {stdio: ['ignore', 'pipe', 'inherit']});
  const address = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (found) resolve(found[0]);
    });
    server.on('exit', (code) => reject(new Error('the site server ended with ' + code)));
  });
  return {address, stop: () => server.kill()};
}

// One parsed layout text (app/LayoutDump.h): rectangles in CSS pixels.
export class Layout {
  constructor(text) {
    this.text = text;
    this.game = {};
    this.cards = [];
    this.hints = [];
    this.buttons = {};
    this.areas = {};
    this.menus = [];
    for (const line of text.split('\n')) {
      const words = line.split(' ');
      const rect = (at) => words.slice(at, at + 4).map(Number);
      switch (words[0]) {
        case 'window': this.window = {width: Number(words[1]), height: Number(words[2])}; break;
        case 'game':
          for (let i = 1; i + 1 < words.length; i += 2) this.game[words[i]] = Number(words[i + 1]);
          break;
        case 'area': this.areas[words[1]] = rect(2); break;
        case 'card':
          this.cards.push({id: Number(words[1]), value: Number(words[2]), suit: Number(words[3]), place: words[4],
            index: Number(words[5]), up: words[6] === 'up', free: words[7] === 'free',
            rect: words[8] === 'hidden' ? null : rect(8)});
          break;
        case 'hint': this.hints.push([Number(words[1]), Number(words[2])]); break;
        case 'button': this.buttons[words[1]] = rect(2); break;
        case 'menu': this.menus.push({kind: words[1], rect: rect(2), buttons: []}); break;
        case 'menubutton':
          if (this.menus.length) {
            this.menus[this.menus.length - 1].buttons.push({tag: Number(words[1]), rect: rect(2),
              selected: words[6] === 'yes', caption: words.slice(7).join(' ')});
          }
          break;
      }
    }
  }
  card(id) { return this.cards.find((card) => card.id === id); }
  menu(kind) { return this.menus.find((menu) => menu.kind === kind); }
  // Where every card is: what a reload must give back.
  places() { return this.cards.map((card) => `${card.id}:${card.place}:${card.index}`).sort().join(' '); }
}

export const centre = (rect) => ({x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] / 2});

// The bytes of the site's files at these paths (relative to the site).
export const bytesOf = (site, names) => names.reduce((sum, name) => sum + statSync(path.join(site, name)).size, 0);

export class Player {
  static async launch(address, viewport) {
    const profile = mkdtempSync(path.join(tmpdir(), 'pyramid-browser-'));
    const browser = await puppeteer.launch({
      executablePath: process.env.PYRAMID_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
        '--no-first-run', '--no-default-browser-check', '--lang=en-US'],
    });
    const player = new Player(browser, profile, address);
    await player.open(viewport);
    return player;
  }

  constructor(browser, profile, address) {
    this.browser = browser;
    this.profile = profile;
    this.address = address;
    this.errors = [];
  }

  async open(viewport) {
    this.page = await this.browser.newPage();
    this.page.on('pageerror', (error) => this.errors.push('page error: ' + error.message));
    this.page.on('console', (message) => {
      if (message.type() === 'error') this.errors.push('console error: ' + message.text());
    });
    this.page.on('requestfailed', (request) => this.errors.push('request failed: ' + request.url()));
    await this.page.setViewport(viewport);
    await this.page.goto(this.address, {waitUntil: 'load'});
    await this.waitForTable('the first table', () => true);
  }

  async close() {
    await this.browser.close();
    rmSync(this.profile, {recursive: true, force: true});
  }

  async layoutNow() {
    const text = await this.page.evaluate(() =>
      window.Module && Module._pyramid_web_layout ? Module.UTF8ToString(Module._pyramid_web_layout()) : '');
    return text ? new Layout(text) : null;
  }

  // The page settled (nothing moving, nothing due within a second, no image
  // still decoding) with the game's files in IndexedDB; then the layout,
  // once it satisfies the check.
  async waitForTable(what, check) {
    const deadline = Date.now() + kPatience;
    let last = null;
    while (Date.now() < deadline) {
      const settled = await this.page.evaluate(() =>
        Boolean(window.pyramidPage && pyramidPage.settled() && Module.pyramidDataSynced()));
      if (settled) {
        last = await this.layoutNow();
        if (last && last.game.level !== undefined && check(last)) return last;
      }
      await sleep(50);
    }
    throw new Error(`no ${what} within ${kPatience / 1000} s; last layout:\n${last ? last.text : '(none)'}`);
  }

  // The site's files the page asked for before its first table was on screen
  // (the page marks that moment): the page itself and each request started
  // before, as paths relative to the site.
  async fetchedBeforeFirstTable() {
    const addresses = await this.page.evaluate(() => {
      const mark = performance.getEntriesByName('pyramid-first-table')[0];
      if (!mark) return null;
      return [location.href].concat(performance.getEntriesByType('resource')
        .filter((entry) => entry.startTime < mark.startTime).map((entry) => entry.name));
    });
    if (!addresses) throw new Error('the page never marked its first table');
    const names = addresses.filter((address) => address.startsWith(this.address))
      .map((address) => decodeURI(new URL(address).pathname.substring(new URL(this.address).pathname.length)))
      .map((name) => name === '' ? 'index.html' : name);
    return [...new Set(names)];
  }

  async tap(point) { await this.page.touchscreen.tap(point.x, point.y); }

  async drag(from, to, steps = 12) {
    const touch = await this.page.touchscreen.touchStart(from.x, from.y);
    for (let step = 1; step <= steps; step++) {
      await touch.move(from.x + ((to.x - from.x) * step) / steps, from.y + ((to.y - from.y) * step) / steps);
      await sleep(16);
    }
    await touch.end();
  }

  // Taps through the first visit's tutorial, as a new player would.
  async skipTutorial(layout) {
    for (let page = 0; page < 12 && layout.menu('tutorial'); page++) {
      const next = layout.menu('tutorial').buttons.at(-1);
      if (!next) throw new Error('a tutorial without buttons:\n' + layout.text);
      // The pages look alike in the layout: the next one is whatever shows once settled.
      const turns = await this.page.evaluate(() => pyramidPage.loopTurns);
      await this.tap(centre(next.rect));
      await this.page.waitForFunction((before) => pyramidPage.loopTurns > before, {timeout: kPatience}, turns);
      layout = await this.waitForTable('the next tutorial page', () => true);
    }
    if (layout.menu('tutorial')) throw new Error('the tutorial did not close:\n' + layout.text);
    return layout;
  }

  async screenshot(file) { await this.page.screenshot({path: file}); }
}
