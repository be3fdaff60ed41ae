// The web edition in a real browser: Debian's chromium, headless, drawing WebGL 2 in software
// (ANGLE on SwiftShader), driven by puppeteer-core. Run by `./wirebuild.sh test` when the site is built:
//   node web/test/browser-test.mjs build/web/site [--shots DIR]
// It serves the site on 127.0.0.1, then, as a person would:
//   1. opens the page (portrait), waits for the title and checks it at sample points;
//   2. clicks PLAY with the mouse (which also lets the sound start) and taps the screen with a
//      finger: the level loads and starts;
//   3. reloads with ?autoplay&levels=1: the bot plays the first level to its clear screen, which
//      is checked at sample points, and the page shows the run's summary, which is read and checked;
//   4. reloads once more: the progress saved by the clear is still there (the browser's storage);
//   5. opens the page for a first run in a browser whose language is Chinese: the CJK font, which
//      the English runs never fetched, is fetched and reaches the game.
// Any failure prints what the browser's console said and exits 1.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { launch, runEnd, serve } from './browser.mjs';
import { checkSamples, CLEAR_SAMPLES, TITLE_SAMPLES } from './samples.mjs';

const VIEWPORT = { width: 450, height: 800 };  // a phone held upright, in CSS pixels
const TIMEOUT_MS = 240000;

const args = process.argv.slice(2);
const site = args[0];
const shotsAt = args.indexOf('--shots');
const shotsDir = shotsAt >= 0 ? args[shotsAt + 1] : null;
if (!site) {
  console.error('usage: node web/test/browser-test.mjs SITE [--shots DIR]');
  process.exit(2);
}

const consoleLines = [];
const requested = [];  // the files the pages asked the server for
let server = null;
let browser = null;

function fail(why) {
  const err = new Error(why);
  err.isCheck = true;
  throw err;
}

// Resolves when the console shows a line matching `pattern` (lines already seen count).
function consoleSays(pattern, ms = TIMEOUT_MS) {
  return new Promise((resolve, reject) => {
    const seen = () => consoleLines.find((l) => pattern.test(l));
    if (seen()) return resolve(seen());
    const t0 = Date.now();
    const poll = setInterval(() => {
      const line = seen();
      if (line) {
        clearInterval(poll);
        resolve(line);
      } else if (Date.now() - t0 > ms) {
        clearInterval(poll);
        reject(new Error(`the browser's console never said ${pattern} within ${ms / 1000} s`));
      }
    }, 50);
  });
}

// Pauses the game's loop from inside the frame whose log says the bot pressed the clear screen's
// NEXT (window.heldAtNext is then true); the frame is drawn, the next one waits for a resume.
function HOLD_AT_NEXT() {
  const log = console.log;
  console.log = function (...args) {
    log.apply(this, args);
    if (!window.heldAtNext && /\[AutoPlayer\] UIGameClear\.ToNextLevel/.test(String(args[0]))) {
      window.heldAtNext = true;
      window.Module.pauseMainLoop();
    }
  };
}

async function openPage(address, query, context = browser, language = null, prepare = null) {
  consoleLines.length = 0;
  const page = await context.newPage();
  if (prepare) await page.evaluateOnNewDocument(prepare);
  if (language)
    await page.evaluateOnNewDocument((l) => {
      Object.defineProperty(navigator, 'languages', { get: () => [l] });
      Object.defineProperty(navigator, 'language', { get: () => l });
    }, language);
  page.on('request', (r) => requested.push(new URL(r.url()).pathname));
  await page.setViewport({ ...VIEWPORT, deviceScaleFactor: 1, hasTouch: true, isMobile: false });
  page.on('console', (m) => consoleLines.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`[pageerror] ${e.message}`));
  await page.goto(address + query, { waitUntil: 'load' });
  return page;
}

// A picture of the page with the game held still (the main loop paused while it is taken). A run
// that ended just before has no loop left to resume; a paused one cannot end.
async function still(page, name) {
  await page.evaluate(() => window.Module.pauseMainLoop());
  const png = await page.screenshot({ type: 'png' });
  await page.evaluate(() => { if (window.wirebuild.status !== 'ended') window.Module.resumeMainLoop(); });
  if (shotsDir) writeFileSync(path.join(shotsDir, `${name}.png`), png);
  return png;
}

function waitForEnd(page) {
  return runEnd(page, TIMEOUT_MS).catch((e) => fail(e.message));
}

async function main() {
  if (shotsDir) mkdirSync(shotsDir, { recursive: true });
  server = await serve(site);
  const address = server.address;
  browser = await launch();

  // 1. The title.
  let page = await openPage(address, '');
  await consoleSays(/\[MainProcessManager\] MENU/);
  await new Promise((r) => setTimeout(r, 1500));  // the title's buttons ease in
  const bad = checkSamples(await still(page, 'title-portrait'), TITLE_SAMPLES);
  if (bad) fail(`the title does not look right: ${bad}`);

  // 2. PLAY by mouse, then a finger on the tap-to-start screen. Browsers hold sound back until the
  //    person touches the page; after the click the game's audio runs.
  const soundState = () => page.evaluate(() => window.Module.SDL2 && window.Module.SDL2.audioContext &&
                                                window.Module.SDL2.audioContext.state);
  const soundBefore = await soundState();
  await page.mouse.click(VIEWPORT.width * 0.5, VIEWPORT.height * 0.69);
  await consoleSays(/\[MainProcessManager\] LOAD/, 20000);
  const soundAfter = await soundState();
  if (soundAfter !== 'running') fail(`the sound is ${soundAfter} after the first click (it was ${soundBefore})`);
  await consoleSays(/\[MainProcessManager\] TAP_TO_START/, 60000);
  await new Promise((r) => setTimeout(r, 1000));
  await page.touchscreen.tap(VIEWPORT.width * 0.5, VIEWPORT.height * 0.6);
  await consoleSays(/\[MainProcessManager\] START_GAME/, 20000);
  await still(page, 'play-portrait');
  await page.close();

  // 3. The bot plays the first level; the clear screen and the summary are checked.
  //    A deterministic run is not paced to the display, so the clear screen may be up for less time
  //    than a screenshot takes: the page holds the game in the frame where the bot presses NEXT,
  //    when the whole screen is up.
  page = await openPage(address, '?autoplay&levels=1&seed=7&fixed-fps=30', browser, null, HOLD_AT_NEXT);
  await consoleSays(/\[MainProcessManager\] GAME_CLEAR/);
  await page.waitForFunction(() => window.heldAtNext, { timeout: TIMEOUT_MS });
  const clearShot = await page.screenshot({ type: 'png' });
  if (shotsDir) writeFileSync(path.join(shotsDir, 'clear-portrait.png'), clearShot);
  const clearBad = checkSamples(clearShot, CLEAR_SAMPLES);
  if (clearBad) fail(`the clear screen does not look right: ${clearBad}`);
  await page.evaluate(() => window.Module.resumeMainLoop());
  const end = await waitForEnd(page);
  const shown = await page.$eval('#summary', (e) => ({ text: e.textContent, code: e.dataset.exitCode }));
  if (shown.code !== '0') fail(`the run ended with exit code ${shown.code}`);
  let summary;
  try {
    summary = JSON.parse(shown.text);
  } catch (e) {
    fail(`the page's summary is not JSON: ${shown.text.slice(0, 200)}`);
  }
  if (summary.levels_cleared !== 1) fail(`levels_cleared is ${summary.levels_cleared}, not 1`);
  const level = (summary.levels || [])[0];
  if (!level || !level.cleared || level.blocks !== level.total_blocks || level.blocks <= 0)
    fail(`the first level's record is not a clear of all its blocks: ${JSON.stringify(level)}`);
  const fps = summary.frames / summary.wall_seconds;
  console.log(`wirebuild browser test: level 1 cleared by the bot, ${level.blocks} blocks, ` +
              `${summary.frames} frames in ${summary.wall_seconds.toFixed(1)} s (${fps.toFixed(1)} fps at ` +
              `${VIEWPORT.width}x${VIEWPORT.height})`);
  if (end.exitCode !== 0) fail(`the page reports exit code ${end.exitCode}`);
  await page.close();

  // 4. The save outlives the page: after a reload the game finds the progress of the clear in the
  //    save folder the page read back from IndexedDB (level 2 is next).
  page = await openPage(address, '?frames=30');
  const after = await waitForEnd(page);
  if (after.exitCode !== 0) fail(`the reloaded page's run ended with exit code ${after.exitCode}`);
  if (consoleLines.some((l) => /Create New Game/.test(l))) fail('the reloaded game started a new game: the save was lost');
  const save = await page.evaluate(() => {
    const text = window.Module.FS.readFile('/home/web_user/.local/share/wirebuild/settings.json', { encoding: 'utf8' });
    return JSON.parse(JSON.parse(text).values.DATA_SLOT_0_JSON_DATA_KEY.value);
  });
  const saved = Object.fromEntries(save.listInt.map((e) => [e.key, e.value]));
  if (saved.levelIndex !== 1 || saved.displayLevel !== 2)
    fail(`the progress read back after a reload is ${JSON.stringify(saved)}, not level 2 next`);
  console.log('wirebuild browser test: after a reload the saved progress says level 2 is next');
  await page.close();
  if (requested.some((f) => f.includes('cjk'))) fail('the English runs fetched the CJK font');

  // 5. A first run in Chinese (a context of its own: no save yet) fetches the CJK font on demand.
  const chinese = await browser.createBrowserContext();
  page = await openPage(address, '', chinese, 'zh-CN');
  await consoleSays(/\[Font\] "WenQuanYi Micro Hei" has arrived/, 60000);
  if (!requested.includes('/wirebuild-cjk.data')) fail('the CJK font arrived without its package being fetched');
  await still(page, 'title-chinese');
  console.log('wirebuild browser test: a Chinese first run fetched the CJK font when its text needed it');
  await chinese.close();
}

let code = 0;
try {
  await main();
  console.log('wirebuild browser test: 1 passed, 0 failed');
} catch (e) {
  code = 1;
  console.error(`wirebuild browser test FAILED: ${e.message}`);
  if (!e.isCheck) console.error(e.stack);
  console.error('--- the browser console said:');
  for (const line of consoleLines) console.error(line);
  console.error('wirebuild browser test: 0 passed, 1 failed');
} finally {
  if (browser) await browser.close().catch(() => {});
  if (server) server.stop();
}
process.exit(code);
