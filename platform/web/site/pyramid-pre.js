// Runs inside the module, before main: the files the page fetched go into
// /res, the player's folder /data is IndexedDB (read back before main
// starts), and writes are synced back a moment after each.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Module['pyramidAddFiles'](Module['pyramidFiles'] || []);
  Module['pyramidFiles'] = null;
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('pyramid-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('pyramid: the saved files cannot be read back: ' + error);
    Module['pyramidOpenDatabase']();
    Module['pyramidReplayJournal']();
    removeRunDependency('pyramid-data');
  });
});

// IndexedDB writes are asynchronous: a tab closed or reloaded right after a
// save may lose them. So each file written is also kept in localStorage
// (written at once, whatever follows) until a sync has put it in IndexedDB;
// at the next start a kept copy newer than the file comes back.
(function () {
  const prefix = 'pyramid-journal:';
  const largest = 1 << 20;
  function toBase64(bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(text);
  }
  function fromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let at = 0; at < binary.length; at++) bytes[at] = binary.charCodeAt(at);
    return bytes;
  }
  function storage() {
    try {
      return window.localStorage;
    } catch (error) {
      return null;
    }
  }
  Module['pyramidJournal'] = function (path) {
    const store = storage();
    if (!store || !path.startsWith('/data/')) return;
    try {
      const stat = FS.stat(path);
      if (!FS.isFile(stat.mode) || stat.size > largest) return;
      store.setItem(prefix + path, JSON.stringify({time: stat.mtime.getTime(), bytes: toBase64(FS.readFile(path))}));
    } catch (error) {
      console.warn('pyramid: cannot keep a copy of ' + path + ': ' + error);
    }
  };
  // Copies kept before a sync that has now ended are in IndexedDB.
  Module['pyramidForgetJournal'] = function (before) {
    const store = storage();
    if (!store) return;
    for (const key of Object.keys(store)) {
      if (!key.startsWith(prefix)) continue;
      try {
        if (JSON.parse(store.getItem(key)).time <= before) store.removeItem(key);
      } catch (error) {
        store.removeItem(key);
      }
    }
  };
  Module['pyramidReplayJournal'] = function () {
    const store = storage();
    if (!store) return;
    let replayed = false;
    for (const key of Object.keys(store)) {
      if (!key.startsWith(prefix)) continue;
      const path = key.substring(prefix.length);
      let kept = null;
      try {
        kept = JSON.parse(store.getItem(key));
      } catch (error) {}
      if (!kept || !path.startsWith('/data/') || path.indexOf('/..') >= 0 || path.indexOf('/', 6) >= 0) {
        store.removeItem(key);
        continue;
      }
      let current = -1;
      try {
        current = FS.stat(path).mtime.getTime();
      } catch (error) {}
      if (kept.time > current) {
        FS.writeFile(path, fromBase64(kept.bytes));
        FS.utime(path, kept.time, kept.time);
        replayed = true;
      }
    }
    if (replayed) Module['pyramidSyncData']();
  };
})();

// [[path, bytes]...] into the file system.
Module['pyramidAddFiles'] = function (files) {
  for (const entry of files) {
    const path = entry[0];
    const folder = path.substring(0, path.lastIndexOf('/'));
    if (folder) FS.mkdirTree(folder);
    FS.writeFile(path, entry[1]);
  }
};

// A file the game wrote goes into IndexedDB at once, in one put started in
// the same turn (a page closing right after a save still keeps it); a
// whole sync follows for what else changed (a rename, a removal). One sync
// at a time; writes during a sync get another after it.
(function () {
  let database = null;
  // Opened once /data is read back (the library is not there before).
  Module['pyramidOpenDatabase'] = function () {
    IDBFS.getDB('/data', function (error, db) {
      if (!error) database = db;
    });
  };
  function putNow(path) {
    if (!database || !path.startsWith('/data/')) return false;
    try {
      const stat = FS.stat(path);
      if (!FS.isFile(stat.mode)) return false;
      const entry = {'timestamp': stat.mtime, 'mode': stat.mode, 'contents': FS.readFile(path)};
      database.transaction([IDBFS.DB_STORE_NAME], 'readwrite').objectStore(IDBFS.DB_STORE_NAME).put(entry, path);
      return true;
    } catch (error) {
      console.warn('pyramid: cannot keep ' + path + ' now: ' + error);
      return false;
    }
  }

  let syncing = false;
  let again = false;
  Module['pyramidSyncsRequested'] = 0;
  Module['pyramidSyncsDone'] = 0;
  function sync() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    const started = Date.now();
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('pyramid: the saved files cannot be kept: ' + error);
      else Module['pyramidForgetJournal'](started);
      Module['pyramidSyncsDone']++;
      if (again) {
        again = false;
        sync();
      }
    });
  }
  Module['pyramidSyncData'] = function (path) {
    if (path) {
      Module['pyramidJournal'](path);
      putNow(path);
    }
    Module['pyramidSyncsRequested']++;
    sync();
  };
  // True once every write asked for so far is in IndexedDB.
  Module['pyramidDataSynced'] = function () {
    return !syncing && !again && Module['pyramidSyncsDone'] > 0 || Module['pyramidSyncsRequested'] === 0;
  };
})();
