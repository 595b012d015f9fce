// The page around the game: fetches the resources of the screen's tier and
// the game's fonts (the images only when the game loads them: until then each
// is its PNG header, which gives the texture's size), starts the module,
// shows the first table once its images are in (and asks the service worker
// to keep the rest of the tier then), and turns the browser's events into
// the game's: pointers and touches as touches, keys (Escape is back), the
// canvas's size at the device's pixel ratio (a turn of the phone is a
// resize), visibility as background and foreground. The game's loop runs on
// animation frames only while something is due: an idle table draws nothing.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  // The site carries the 1024 and 2048 tiers; the game picks by the screen's
  // longer side in pixels as on a phone (the web backend reports a 2048
  // texture limit, so larger screens take 2048 as well).
  const tierFor = (width, height) => (Math.max(width, height) > 720 ? '2048' : '1024');

  const page = {
    index: null,
    tiers: new Set(),
    tierLoads: new Map(),
    running: false,
    framePending: false,
    timer: 0,
    loopTurns: 0,
    pointers: new Map(),
    audioUnlocked: false,
    size: {width: 0, height: 0, ratio: 1},
    resizing: null,
    // Images by their path in /res: the site's address, and the bytes once fetched.
    imageAddresses: new Map(),
    imageBytes: new Map(),
    firstTable: false,
    // What the last turn said: seconds to the next, negative while idle.
    nextTurnSeconds: -1,
  };
  // Nothing moves now and nothing is due within a second (the game only
  // waits for the player): what tests wait for before reading the table.
  page.settled = () => page.running && page.firstTable && !page.framePending && !(Module.pyramidImagesPending > 0) &&
    (page.nextTurnSeconds < 0 || page.nextTurnSeconds >= 1);
  window.pyramidPage = page;

  const Module = (window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    pyramidOpened: [],
    pyramidFiles: [],
    pyramidImageBytes: (path) => imageBytes(path),
    pyramidImageDecoded: () => {
      if (!page.running) return;
      Module._pyramid_web_expose();
      requestFrame();
    },
    pyramidLaunched: () => {
      page.running = true;
      listen();
      requestFrame();
    },
    onAbort: (what) => fail('The game stopped: ' + what),
  });

  function fail(message) {
    status.textContent = message;
    status.className = 'failed';
    status.hidden = false;
  }

  // The canvas's drawing buffer: its CSS size times the pixel ratio.
  function measure() {
    const ratio = window.devicePixelRatio || 1;
    const rect = canvas.getBoundingClientRect();
    return {
      width: Math.max(1, Math.round(rect.width * ratio)),
      height: Math.max(1, Math.round(rect.height * ratio)),
      ratio: ratio,
    };
  }

  function applySize(size) {
    page.size = size;
    canvas.width = size.width;
    canvas.height = size.height;
  }

  async function fetchBytes(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error('cannot fetch ' + name + ' (' + response.status + ')');
    return new Uint8Array(await response.arrayBuffer());
  }

  // The files for /res: an image is its header until the game loads it.
  async function fetchFiles(names) {
    const images = page.index.images || {};
    return Promise.all(names.map(async (name) => {
      const path = '/res/' + name;
      if (!images[name]) return [path, await fetchBytes('res/' + encodeURI(name))];
      page.imageAddresses.set(path, 'res/' + encodeURI(images[name].file));
      return [path, Uint8Array.from(atob(images[name].header), (c) => c.charCodeAt(0))];
    }));
  }

  // A promise of an image's whole file (PNG or WebP), fetched the first time
  // it is asked for; null for a file that is whole in /res.
  function imageBytes(path) {
    const address = page.imageAddresses.get(path);
    if (!address) return null;
    if (!page.imageBytes.has(path)) {
      const bytes = fetchBytes(address);
      bytes.catch(() => page.imageBytes.delete(path));
      page.imageBytes.set(path, bytes);
    }
    return page.imageBytes.get(path);
  }

  // Every file of the tiers played, for the service worker to keep: the
  // next visit then plays offline, whatever this one has shown.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const images = page.index.images || {};
    const files = [];
    for (const name of page.index.common.concat(...[...page.tiers].map((tier) => page.index.tiers[tier] || []))) {
      files.push('res/' + encodeURI(images[name] ? images[name].file : name));
    }
    navigator.serviceWorker.ready.then((registration) => {
      const reply = new MessageChannel();
      reply.port1.onmessage = (event) => {
        page.keptOffline = event.data && event.data.kept;
      };
      registration.active.postMessage({keep: files}, [reply.port2]);
    });
  }

  // The first table with its images in: the page shows it and asks the
  // service worker for the rest of the tier.
  function checkFirstTable() {
    if (page.firstTable || !page.running || page.loopTurns === 0 || Module.pyramidImagesPending > 0) return;
    page.firstTable = true;
    performance.mark('pyramid-first-table');
    status.hidden = true;
    canvas.style.visibility = 'visible';
    Module._pyramid_web_expose();
    requestFrame();
    keepOffline();
  }

  // Each font file as a web font of its own family ("pyramid Lato-Bold").
  async function loadFonts(files) {
    const fonts = files.filter(([path]) => /\.(ttf|ttc|otf)$/i.test(path));
    await Promise.all(
      fonts.map(async ([path, bytes]) => {
        const base = path.substring(path.lastIndexOf('/') + 1).replace(/\.[^.]+$/, '');
        const face = new FontFace('pyramid ' + base, bytes.slice().buffer);
        document.fonts.add(await face.load());
      }),
    );
  }

  // The files of a tier, fetched once (the resize events of one turn come
  // together); none for a tier already here.
  async function loadTier(tier) {
    if (page.tiers.has(tier)) return [];
    if (!page.tierLoads.has(tier)) {
      const loading = fetchFiles(page.index.tiers[tier] || []);
      loading.catch(() => page.tierLoads.delete(tier));
      page.tierLoads.set(tier, loading);
    }
    const files = await page.tierLoads.get(tier);
    if (page.tiers.has(tier)) return [];
    page.tiers.add(tier);
    return files;
  }

  // One pixel of lossless WebP: the site's images need a browser that reads it.
  const webpProbe = 'UklGRh4AAABXRUJQVlA4TBEAAAAvAAAAEAdQkEIUpoCBiOh/AAA=';
  async function readsWebp() {
    try {
      const bytes = Uint8Array.from(atob(webpProbe), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/webp'}));
      return bitmap.width === 1;
    } catch (error) {
      return false;
    }
  }

  async function start() {
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((error) => console.warn('pyramid: no offline copy: ' + error));
    }
    applySize(measure());
    page.index = await (await fetch('res-index.json')).json();
    const servesWebp = Object.values(page.index.images || {}).some((image) => image.file.endsWith('.webp'));
    if (servesWebp && !(await readsWebp())) {
      fail('This browser cannot show the game\'s pictures (WebP images): a newer browser plays Pyramid.');
      return;
    }
    const [common, tierFiles] = await Promise.all([
      fetchFiles(page.index.common),
      loadTier(tierFor(page.size.width, page.size.height)),
    ]);
    await loadFonts(common);
    Module.pyramidFiles = common.concat(tierFiles);
    const script = document.createElement('script');
    script.src = 'pyramid.js';
    script.onerror = () => fail('The game could not be loaded.');
    document.body.appendChild(script);
  }

  // The loop: a turn on the next animation frame, or after the time the
  // game asked for; nothing while idle (the next event asks again).
  function requestFrame() {
    if (!page.running || page.framePending) return;
    page.framePending = true;
    requestAnimationFrame(turn);
  }

  function turn() {
    page.framePending = false;
    clearTimeout(page.timer);
    page.timer = 0;
    page.loopTurns++;
    const next = Module._pyramid_web_frame();
    page.nextTurnSeconds = next;
    checkFirstTable();
    if (next < 0) return;
    if (next <= 0.017) {
      requestFrame();
    } else {
      page.timer = setTimeout(requestFrame, Math.max(0, next * 1000 - 8));
    }
  }

  // Right now, outside the animation frames (a hidden page gets none).
  function turnNow() {
    if (page.running) Module._pyramid_web_frame();
  }

  function unlockAudio() {
    if (page.audioUnlocked) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    page.audioUnlocked = true;
    const audio = new Context();
    Module.pyramidAudio = audio;
    if (audio.state === 'suspended') audio.resume();
    const sounds = Module.pyramidSounds || {};
    for (const name of Object.keys(sounds)) {
      const sound = sounds[name];
      if (sound.buffer || sound.decoding) continue;
      sound.decoding = true;
      audio.decodeAudioData(sound.bytes.slice().buffer).then(
        (buffer) => (sound.buffer = buffer),
        () => console.warn('pyramid: cannot decode ' + name),
      );
    }
  }

  // Pointer ids become the game's touch ids: the lowest free one.
  function touchIdFor(pointerId) {
    if (page.pointers.has(pointerId)) return page.pointers.get(pointerId);
    const used = new Set(page.pointers.values());
    let id = 0;
    while (used.has(id)) id++;
    page.pointers.set(pointerId, id);
    return id;
  }

  function sendPointer(event, phase) {
    if (!page.running) return;
    const rect = canvas.getBoundingClientRect();
    const x = ((event.clientX - rect.left) * canvas.width) / rect.width;
    const y = ((event.clientY - rect.top) * canvas.height) / rect.height;
    const known = page.pointers.has(event.pointerId);
    if (phase !== 0 && !known) return;
    const id = touchIdFor(event.pointerId);
    if (phase >= 2) page.pointers.delete(event.pointerId);
    Module._pyramid_web_touch(phase, id, x, y);
    requestFrame();
  }

  const namedKeys = {
    Escape: 6, GoBack: 6, BrowserBack: 6, ContextMenu: 18, Backspace: 8, Tab: 9, Enter: 13, ' ': 32,
    ',': 44, '-': 45, '.': 46, '/': 47, '=': 61, Delete: 127,
    ArrowLeft: 200, ArrowUp: 201, ArrowRight: 202, ArrowDown: 203, Home: 204, End: 205, PageUp: 206,
    PageDown: 207, Insert: 208, Shift: 400, Control: 401, Alt: 402,
  };

  function engineKey(event) {
    const key = event.key;
    if (key in namedKeys) return namedKeys[key];
    if (/^[a-zA-Z]$/.test(key)) return key.toUpperCase().charCodeAt(0);
    if (/^[0-9]$/.test(key)) return key.charCodeAt(0);
    const f = /^F([1-9]|1[0-2])$/.exec(key);
    if (f) return 300 + Number(f[1]);
    return 0;
  }

  function sendKey(event, pressed) {
    if (!page.running) return;
    const code = engineKey(event);
    if (!code || event.metaKey) return;
    // The browser keeps its own keys (reload, zoom, developer tools).
    if (event.ctrlKey && code !== 401) return;
    event.preventDefault();
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    Module._pyramid_web_key(code, pressed ? 1 : 0, modifiers);
    requestFrame();
  }

  // A new size reaches the game once the files of its tier are here.
  async function resized() {
    const size = measure();
    if (size.width === page.size.width && size.height === page.size.height && size.ratio === page.size.ratio) return;
    const tier = tierFor(size.width, size.height);
    if (!page.tiers.has(tier)) {
      const ticket = (page.resizing = {});
      const files = await loadTier(tier);
      Module.pyramidAddFiles(files);
      if (page.firstTable) keepOffline();
      if (page.resizing !== ticket) return;
    }
    applySize(measure());
    Module._pyramid_web_resize(page.size.width, page.size.height, page.size.ratio);
    requestFrame();
  }

  function visibility(visible) {
    if (!page.running) return;
    Module._pyramid_web_visible(visible ? 1 : 0);
    // A hidden page gets no animation frames: the game saves now.
    if (!visible) turnNow();
    else requestFrame();
  }

  function listen() {
    const options = {passive: false};
    canvas.addEventListener('pointerdown', (event) => {
      unlockAudio();
      if (event.button > 0) return;
      canvas.setPointerCapture(event.pointerId);
      event.preventDefault();
      sendPointer(event, 0);
    }, options);
    canvas.addEventListener('pointermove', (event) => sendPointer(event, 1), options);
    canvas.addEventListener('pointerup', (event) => sendPointer(event, 2), options);
    canvas.addEventListener('pointercancel', (event) => sendPointer(event, 3), options);
    // No scrolling, zooming, text selection or long-press menus over the table.
    for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu']) {
      canvas.addEventListener(type, (event) => event.preventDefault(), options);
    }
    window.addEventListener('keydown', (event) => {
      unlockAudio();
      sendKey(event, true);
    });
    window.addEventListener('keyup', (event) => sendKey(event, false));
    window.addEventListener('resize', () => resized().catch((error) => console.warn('pyramid: ' + error)));
    if (window.visualViewport) window.visualViewport.addEventListener('resize', () => resized().catch(() => {}));
    if (screen.orientation) screen.orientation.addEventListener('change', () => resized().catch(() => {}));
    document.addEventListener('visibilitychange', () => visibility(document.visibilityState === 'visible'));
    window.addEventListener('pagehide', () => visibility(false));
    window.addEventListener('pageshow', (event) => {
      if (event.persisted) visibility(true);
    });
    canvas.addEventListener('webglcontextrestored', () => {
      Module._pyramid_web_expose();
      requestFrame();
    });
  }

  start().catch((error) => {
    console.warn('pyramid: ' + error);
    fail('The game could not be loaded: ' + error.message);
  });
})();
