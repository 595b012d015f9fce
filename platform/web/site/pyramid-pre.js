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
    removeRunDependency('pyramid-data');
  });
});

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
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('pyramid: the saved files cannot be kept: ' + error);
      Module['pyramidSyncsDone']++;
      if (again) {
        again = false;
        sync();
      }
    });
  }
  Module['pyramidSyncData'] = function (path) {
    if (path) putNow(path);
    Module['pyramidSyncsRequested']++;
    sync();
  };
  // True once every write asked for so far is in IndexedDB.
  Module['pyramidDataSynced'] = function () {
    return !syncing && !again && Module['pyramidSyncsDone'] > 0 || Module['pyramidSyncsRequested'] === 0;
  };
})();
