// The page around the game (loaded before the packed data and the game itself): the command line
// from the address's query, the loading bar, the save folder kept in the browser's storage, sound
// after the first touch or key, and what the page shows when a run ends.
'use strict';

(function () {
  // The game's own save folder ($XDG_DATA_HOME is unset and $HOME is /home/web_user in the browser).
  const SAVE_DIR = '/home/web_user/.local/share/wirebuild';
  // Where the run's summary goes; the page shows it in #summary when the run ends.
  const SUMMARY_FILE = '/tmp/wirebuild-summary.json';

  // The query parameters that are command-line options: ?autoplay&levels=2&seed=7. Only these: the
  // others name files and folders, and a link must not be able to point the game at those.
  const FLAGS = new Set(['autoplay', 'dev']);
  const VALUES = new Set(['levels', 'seed', 'fixed-fps', 'frames']);

  const state = { status: 'loading', exitCode: null, summary: null, errors: [], saving: false };
  window.wirebuild = state;

  const loadingText = document.getElementById('loading-text');
  const loadingFill = document.getElementById('loading-fill');
  const message = document.getElementById('message');

  function say(text) {
    message.textContent = text;
    message.style.display = 'block';
  }

  function commandLine(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      if (FLAGS.has(key) && (value === '' || value === '1' || value === 'true')) {
        args.push('--' + key);
      } else if (VALUES.has(key)) {
        args.push('--' + key, value);  // the game checks the value and says what is wrong with it
      } else if (!FLAGS.has(key)) {
        console.warn(`wirebuild: "${key}" in the address is not an option of the web edition; it is ignored`);
      }
    }
    args.push('--summary', SUMMARY_FILE);
    return args;
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // The save folder lives in memory while the game runs; IndexedDB keeps it across reloads. It is
  // read back before the game starts, and written after every save the game makes.
  function mountSaves(module) {
    const FS = module.FS;
    FS.mkdirTree(SAVE_DIR);
    FS.mount(FS.filesystems.IDBFS, {}, SAVE_DIR);
    module.addRunDependency('saves');
    FS.syncfs(true, (err) => {
      if (err) console.warn('wirebuild: the saved game could not be read from the browser storage', err);
      module.removeRunDependency('saves');
    });
  }

  let persisting = false;
  let persistAgain = false;
  function persistSaves() {
    if (persisting) {  // one copy at a time; the latest save goes in the next one
      persistAgain = true;
      return;
    }
    persisting = state.saving = true;
    Module.FS.syncfs(false, (err) => {
      persisting = state.saving = false;
      if (err) console.warn('wirebuild: the game could not be saved in the browser storage', err);
      if (persistAgain) {
        persistAgain = false;
        persistSaves();
      }
      state.saving = persisting;
    });
  }

  // Browsers keep sound off until the person touches the page: the first tap or key turns it on.
  function wakeSound() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  for (const kind of ['pointerdown', 'touchend', 'mousedown', 'keydown']) {
    window.addEventListener(kind, wakeSound, { capture: true, passive: true });
  }

  // Fonts packed apart (engine/ui/detail/FontFilesWeb.cpp): the game asks for one the first time
  // its text has a character no loaded font draws; the package's loader adds the file to the game's
  // files, and the game picks it up on its next frame.
  const LATE_FONTS = { '/fonts/wqy-microhei.ttc': 'wirebuild-cjk.data.js' };
  const lateRequested = new Set();
  function loadLateFont(file) {
    const script = LATE_FONTS[file];
    if (!script || lateRequested.has(script)) return;
    lateRequested.add(script);
    const tag = document.createElement('script');
    tag.src = script;
    tag.onerror = () => console.warn(`wirebuild: the font package ${script} could not be loaded`);
    document.body.appendChild(tag);
  }

  function ended(code) {
    if (state.status === 'ended') return;
    state.status = 'ended';
    state.exitCode = code;
    try {
      state.summary = Module.FS.readFile(SUMMARY_FILE, { encoding: 'utf8' });
    } catch (e) {
      state.summary = null;
    }
    const pre = document.getElementById('summary');
    pre.textContent = state.summary || '';
    pre.dataset.exitCode = String(code);
    document.getElementById('loading').style.display = 'none';
    if (code !== 0) say(state.errors.length ? state.errors.join('\n') : `Wirebuild stopped (exit code ${code}).`);
    else say('Wirebuild has stopped. Reload the page to play again.');
  }

  const args = commandLine(window.location.search);
  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    preRun: [mountSaves],
    postRun: [() => {
      if (state.status === 'loading') state.status = 'running';
      document.getElementById('loading').style.display = 'none';
    }],
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      // The game's own one-line refusals (a bad option value) are worth showing on the page.
      if (text.startsWith('wirebuild: ')) state.errors.push(text.slice(11));
    },
    // file_packager reports "Downloading data... (loaded/total)" while the assets come in.
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m && Number(m[2]) > 0) {
        const share = Math.min(1, Number(m[1]) / Number(m[2]));
        loadingFill.style.width = `${(share * 100).toFixed(1)}%`;
        loadingText.textContent = `Loading ${Math.round(share * 100)}%`;
      } else if (text) {
        loadingText.textContent = text.replace(/\.\.\.$/, '…');
      }
    },
    persistSaves: persistSaves,
    loadLateFont: loadLateFont,
    onGameExit: ended,  // the frame loop ended (BrowserLoop.cpp)
    onExit: ended,      // main returned before the loop began (a refused command line)
    onAbort: (what) => {
      state.errors.push(String(what));
      ended(-1);
    },
  };

  if (!hasWebGL2()) {
    // The game draws with WebGL 2; without it there is nothing to show, so it is not started.
    window.Module.noInitialRun = true;
    window.Module.preRun = [];
    state.status = 'ended';
    say('This browser has no WebGL 2, which Wirebuild needs to draw.');
  }
})();
