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

// One sync at a time; writes during a sync get another after it.
(function () {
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
  Module['pyramidSyncData'] = function () {
    Module['pyramidSyncsRequested']++;
    sync();
  };
  // True once every write asked for so far is in IndexedDB.
  Module['pyramidDataSynced'] = function () {
    return !syncing && !again && Module['pyramidSyncsDone'] > 0 || Module['pyramidSyncsRequested'] === 0;
  };
})();
