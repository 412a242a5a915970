// The page around the game: checks that the browser can show it, starts the program with the
// address's choices (?scene=LevelSelection&level=3&seed=7), keeps the saved progress in the
// browser's storage, asks for full screen, landscape and sound on the first tap, and shows a
// line a player can read when something goes wrong.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  let started = false;   // the game's first frame is on the canvas
  let stopped = false;   // a message has taken its place for good
  let lastError = '';

  function say(text) {
    message.textContent = text;
    message.style.display = text ? 'block' : 'none';
  }

  function stop(text) {
    if (stopped) return;
    stopped = true;
    say(text);
    canvas.style.visibility = 'hidden';
  }

  function reasonOf(what) {
    return String(what && what.message ? what.message : what);
  }

  function explain(what) {
    const reason = reasonOf(what);
    if (/memory|Cannot enlarge|RangeError/i.test(reason))
      return 'The game ran out of memory: close other tabs or apps and reload the page.';
    if (/NetworkError|failed to fetch|network|download|404|\.data|\.wasm|both async and sync fetching/i.test(reason))
      return 'The game could not be downloaded: check the connection and reload the page.';
    return 'The game stopped: ' + reason;
  }

  // WebGL 2 is the game's drawing; without it there is nothing to show.
  if (!document.createElement('canvas').getContext('webgl2')) {
    stop('This browser cannot show the game: it has no WebGL 2. Try a current Chrome, Firefox or Safari.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    stop('This browser cannot run the game: it has no WebAssembly.');
    return;
  }

  // The address's choices, as the desktop program's options.
  const query = new URLSearchParams(location.search);
  const args = ['play'];
  for (const [name, option] of [['scene', '--scene'], ['level', '--level'], ['seed', '--seed']])
    if (query.has(name)) args.push(option, query.get(name));
  if (query.has('debug')) args.push('--debug-view');

  // The store's folder lives in the browser's storage (IndexedDB), copied in before the game
  // starts and out again after each save.
  const dataFolder = '/data';
  let syncing = false, syncAgain = false;
  function persist() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('prankhouse: the progress could not be saved in this browser (' + reasonOf(err) + ')');
      if (syncAgain) { syncAgain = false; persist(); }
    });
  }

  // Each frame's own milliseconds (simulation and drawing) and when it ended, for the tests.
  const frameMs = [], frameAt = [];
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => {
      // The game's error lines are errors of the page; the rest is its chatter. The last error,
      // or a line of the program about its options, says why it could not start.
      if (/^error:/.test(text)) console.error(text);
      else console.warn(text);
      if (/^(error: |prankhouse[\w ]*: )/.test(text)) lastError = text.replace(/^error: /, '');
    },
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir(dataFolder);
      FS.mount(FS.filesystems.IDBFS, {}, dataFolder);
      Module.ENV.PRANKHOUSE_DATA_DIR = dataFolder;
      Module.addRunDependency('saved-progress');
      FS.syncfs(true, (err) => {
        if (err) console.warn('prankhouse: no saved progress can be kept in this browser (' + reasonOf(err) + ')');
        Module.removeRunDependency('saved-progress');
      });
    }],
    postRun: [() => {
      // main() comes back here only when the game did not start its frames.
      if (!Module.phLoopStarted) stop(lastError ? 'The game could not start: ' + lastError : 'The game could not start.');
    }],
    onAbort: (what) => stop(explain(what)),
    monitorRunDependencies: (left) => { if (!started && !stopped && left > 0) say('Loading…'); },
    // Called by the game.
    phPersist: persist,
    phStarted: () => { Module.phLoopStarted = true; },
    phMessage: (text) => stop(text),
    phReport: (name, value) => {
      if (name === 'frame') {
        if (!started) {
          started = true;
          Module.phFirstFrameAt = performance.now();
          say('');
        }
        frameMs.push(value);
        frameAt.push(performance.now());
        if (frameMs.length > 4000) { frameMs.splice(0, 1000); frameAt.splice(0, 1000); }
      } else {
        Module.phReports[name] = value;
      }
    },
    phReports: {},
    phFinishFrames: query.has('finish'),
    phFrameMs: frameMs,
    phFrameAt: frameAt,
  };

  window.addEventListener('error', (e) => { if (!started) stop(explain(e.error || e.message)); });
  window.addEventListener('unhandledrejection', (e) => { if (!started) stop(explain(e.reason)); });

  // The first tap: full screen, held in landscape, and sound (browsers keep it silent until a
  // finger or a key has touched the page).
  function resumeSound() {
    const sdl = Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {});
    return !ctx || ctx.state === 'running';
  }
  let askedForScreen = false;
  function onTap(event) {
    if (!askedForScreen && event.type === 'touchend' && !query.has('windowed')) {
      askedForScreen = true;
      const root = document.documentElement;
      if (root.requestFullscreen && !document.fullscreenElement) {
        root.requestFullscreen({ navigationUI: 'hide' })
          .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
          .catch(() => {});
      }
    }
    if (resumeSound()) {
      for (const type of ['touchend', 'mouseup', 'keydown']) window.removeEventListener(type, onTap, true);
    }
  }
  for (const type of ['touchend', 'mouseup', 'keydown']) window.addEventListener(type, onTap, true);
  // SDL cancels each touch it takes; one the browser has already made uncancelable (while it
  // goes full screen) is left alone rather than cancelled in vain with a warning.
  const preventDefault = Event.prototype.preventDefault;
  Event.prototype.preventDefault = function () {
    if (this.cancelable !== false) preventDefault.call(this);
  };
  // A long press opens no menu, a drag selects nothing, a pinch zooms nothing.
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  // Installed, the game plays without a network.
  if ('serviceWorker' in navigator && window.isSecureContext && !query.has('nocache')) {
    navigator.serviceWorker.register('sw.js').catch((err) => console.warn('prankhouse: no offline copy (' + reasonOf(err) + ')'));
  }

  const script = document.createElement('script');
  script.src = 'prankhouse.js';
  script.async = true;
  script.onerror = () => stop('The game could not be downloaded: check the connection and reload the page.');
  document.body.appendChild(script);
})();
