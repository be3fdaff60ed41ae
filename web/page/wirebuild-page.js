// The page around the game (loaded before the packed data and the game itself): the command line
// from the address's query, the loading bar, the save folder kept in the browser's storage, sound
// after the first touch or key, the pause when the page is hidden, the drawing scale, and what the
// page shows when a run ends or could not start.
'use strict';

(function () {
  // The game's own save folder ($XDG_DATA_HOME is unset and $HOME is /home/web_user in the browser).
  const SAVE_DIR = '/home/web_user/.local/share/wirebuild';
  // Where the bot's and the developer's runs from a link keep their progress: never the player's.
  const OTHER_SAVE_DIR = '/home/web_user/.local/share/wirebuild-autoplay';
  // The canvas is drawn at the device's pixels up to this many per CSS pixel: sharp text on a phone
  // without paying for all of a 3x screen's pixels.
  const MAX_PIXEL_RATIO = 2;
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

  // The command line, and the save folder the run uses.
  function commandLine(search) {
    const args = [];
    let ownSave = false;
    for (const [key, value] of new URLSearchParams(search)) {
      if (FLAGS.has(key) && (value === '' || value === '1' || value === 'true')) {
        args.push('--' + key);
        ownSave = true;  // both flags are the bot's or the developer's
      } else if (VALUES.has(key)) {
        args.push('--' + key, value);  // the game checks the value and says what is wrong with it
      } else if (!FLAGS.has(key)) {
        console.warn(`wirebuild: "${key}" in the address is not an option of the web edition; it is ignored`);
      }
    }
    const saveDir = ownSave ? OTHER_SAVE_DIR : SAVE_DIR;
    args.push('--save-dir', saveDir, '--summary', SUMMARY_FILE);
    return { args, saveDir };
  }

  // What the page says when the game refused the address or could not start: the refusal, and the
  // address to use instead.
  function startFailure(errors, code) {
    const query = new URLSearchParams(window.location.search);
    for (const line of errors) {
      const m = /^--([a-z-]+) (wants .*?)(?: \(wirebuild --help lists the options\))?$/.exec(line);
      if (!m || !query.has(m[1])) continue;
      const given = `${m[1]}=${query.get(m[1])}`;
      query.delete(m[1]);
      const rest = query.toString();
      const fixed = window.location.origin + window.location.pathname + (rest ? `?${rest.replace(/=(&|$)/g, '$1')}` : '');
      return `Wirebuild can't start: "${given}" in the address was refused (${m[1]} ${m[2]}).\n` +
             `Correct it, or take it out of the address: ${fixed}`;
    }
    const why = errors.length ? errors.join('\n') : `it stopped with exit code ${code}`;
    return `Wirebuild can't start: ${why}\nReload the page to try again, or open ` +
           `${window.location.origin + window.location.pathname} without options.`;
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
    FS.mkdirTree(saveDir);
    FS.mount(FS.filesystems.IDBFS, {}, saveDir);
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

  // Browsers keep sound off until the person touches the page: the first tap, click or key turns
  // it on (the end of a touch, not its start, is what counts as the person's gesture).
  const SOUND_GESTURES = ['touchend', 'click', 'keydown'];
  let soundHeldByHiding = false;
  function audioContext() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }
  function wakeSound() {
    const ctx = audioContext();
    if (!ctx || document.visibilityState === 'hidden') return;
    if (ctx.state === 'suspended') ctx.resume();
    else if (ctx.state === 'running')
      for (const kind of SOUND_GESTURES) window.removeEventListener(kind, wakeSound, { capture: true });
  }
  for (const kind of SOUND_GESTURES) window.addEventListener(kind, wakeSound, { capture: true, passive: true });
  // SDL2's audio hands its context here when it opens (cmake/Web.cmake); the listeners above wake it.
  window.autoResumeAudioContext = () => {};

  // A hidden page (another tab, the phone's home screen, its screen off) is a player who looked
  // away: its sound stops and the game is told, which pauses a level in play (the pause card stays
  // up until RESUME). Shown again, the sound comes back once the game has drawn a frame, by when
  // the card holds the level's sounds.
  let shownAgain = 0;
  function pageVisible(visible) {
    if (typeof Module._wirebuild_page_visibility === 'function' && state.status === 'running')
      Module._wirebuild_page_visibility(visible ? 1 : 0);
    const ctx = audioContext();
    const ticket = ++shownAgain;
    if (!visible) {
      if (ctx && ctx.state === 'running') {
        soundHeldByHiding = true;
        ctx.suspend();
      }
    } else if (soundHeldByHiding) {
      requestAnimationFrame(() => requestAnimationFrame(() => {
        if (ticket !== shownAgain || document.visibilityState === 'hidden') return;
        soundHeldByHiding = false;
        if (ctx) ctx.resume();
      }));
    }
  }
  document.addEventListener('visibilitychange', () => pageVisible(document.visibilityState !== 'hidden'));
  window.addEventListener('pagehide', () => pageVisible(false));
  window.addEventListener('pageshow', (e) => { if (e.persisted) pageVisible(true); });

  // The display frame's timestamp, for the game's frame pacing (engine/app/BrowserLoop.cpp): this
  // callback is asked for before the game's, so it runs first in every display frame.
  function keepDisplayFrameTime(ms) {
    if (window.Module) Module.displayFrameTime = ms;
    requestAnimationFrame(keepDisplayFrameTime);
  }
  requestAnimationFrame(keepDisplayFrameTime);

  // A phone takes a page's WebGL context back for background tabs and low memory. Cancelling the
  // loss is what lets the browser give it back; the game draws nothing meanwhile and makes its GL
  // objects again once it is restored (engine/render/detail/GlContext.cpp).
  const canvas = document.getElementById('canvas');
  state.contextLosses = state.contextRestores = 0;
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    state.contextLosses++;
    console.warn('wirebuild: the browser took the drawing context away');
  }, false);
  canvas.addEventListener('webglcontextrestored', () => {
    state.contextRestores++;
    console.log('wirebuild: the browser gave the drawing context back');
  }, false);

  // SDL draws at devicePixelRatio canvas pixels per CSS pixel; the page holds that at
  // MAX_PIXEL_RATIO.
  function limitPixelRatio() {
    for (const owner of [window, Object.getPrototypeOf(window)]) {
      const real = Object.getOwnPropertyDescriptor(owner, 'devicePixelRatio');
      if (!real || !real.get || !real.configurable) continue;
      Object.defineProperty(window, 'devicePixelRatio', {
        get: () => Math.min(MAX_PIXEL_RATIO, real.get.call(window)),
        configurable: true,
      });
      return;
    }
  }
  limitPixelRatio();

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
    if (!started) {
      message.classList.add('failed');
      say(startFailure(state.errors, code));
    } else if (code !== 0) {
      say(state.errors.length ? state.errors.join('\n') : `Wirebuild stopped (exit code ${code}).`);
    } else {
      say('Wirebuild has stopped. Reload the page to play again.');
    }
  }

  // The loading bar counts both big downloads, the program and the data, by their sizes (written in
  // by `./wirebuild.sh web`); the program compiles while it streams in.
  const SIZES = { wasm: Number('@WIREBUILD_WASM_BYTES@') || 1, data: Number('@WIREBUILD_DATA_BYTES@') || 1 };
  const loading = { wasmBytes: 0, dataShare: 0 };
  function showLoading() {
    const share = Math.min(1, (Math.min(loading.wasmBytes, SIZES.wasm) + loading.dataShare * SIZES.data) /
                              (SIZES.wasm + SIZES.data));
    loadingFill.style.width = `${(share * 100).toFixed(1)}%`;
    loadingText.textContent = `Loading ${Math.floor(share * 100)}%`;
  }
  function instantiateCounted(imports, receive) {
    fetch('wirebuild.wasm', { credentials: 'same-origin' }).then((response) => {
      if (!response.ok) throw new Error(`the program could not be fetched (HTTP ${response.status})`);
      const counting = new TransformStream({
        transform(chunk, out) {
          loading.wasmBytes += chunk.byteLength;
          showLoading();
          out.enqueue(chunk);
        },
      });
      const counted = new Response(response.body.pipeThrough(counting), { headers: { 'Content-Type': 'application/wasm' } });
      return WebAssembly.instantiateStreaming(counted, imports);
    }).then((result) => receive(result.instance, result.module)).catch((e) => {
      state.errors.push(String(e.message || e));
      ended(-1);
    });
    return {};  // the exports come later, through receive
  }

  const { args, saveDir } = commandLine(window.location.search);
  state.saveDir = saveDir;
  let started = false;  // the game's first frame has run
  window.Module = {
    canvas,
    arguments: args,
    preRun: [mountSaves],
    postRun: [() => {
      if (state.status === 'loading') {
        state.status = 'running';
        started = true;
      }
      loadingFill.style.width = '100%';
      loadingText.textContent = 'Starting…';
    }],
    // The game's first frame that drew something (BrowserLoop.cpp): the bar gives way to it.
    onFirstPicture: () => { document.getElementById('loading').style.display = 'none'; },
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
        loading.dataShare = Math.min(1, Number(m[1]) / Number(m[2]));
        showLoading();
      } else if (text) {
        loadingText.textContent = text.replace(/\.\.\.$/, '…');
      }
    },
    instantiateWasm: instantiateCounted,
    persistSaves: persistSaves,
    loadLateFont: loadLateFont,
    onGameExit: ended,  // the frame loop ended, or never began (BrowserLoop.cpp)
    onExit: ended,
    onAbort: (what) => {
      state.errors.push(String(what));
      ended(-1);
    },
  };

  // Installed or not, the second visit starts without the network (web/page/service-worker.js).
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js').catch((e) =>
        console.warn(`wirebuild: offline play is not available (${e.message})`));
    });
  }

  if (!hasWebGL2()) {
    // The game draws with WebGL 2; without it there is nothing to show, so it is not started.
    window.Module.noInitialRun = true;
    window.Module.preRun = [];
    state.status = 'ended';
    say('This browser has no WebGL 2, which Wirebuild needs to draw.');
  }
})();
