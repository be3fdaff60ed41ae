// Benchmark, run by hand: the frame rate of the bot's first level in the browser (the web edition,
// chromium headless drawing in software through SwiftShader) against the desktop program headless
// (Mesa's llvmpipe), the same deterministic run (seed 7, fixed 30 fps steps) at the same window size.
//   node web/test/bench-fps.mjs [--size WxH] [--rounds N]   (after ./wirebuild.sh web and the release build)
// The two take turns, N rounds (3 by default), so a load that comes and goes on a shared machine
// falls on both; prints every round and the ratio of the medians; PASS when the browser keeps at
// least half the desktop's rate.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launch, runEnd, serve } from './browser.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const GOAL = 0.5;
const sizeAt = process.argv.indexOf('--size');
const [width, height] = (sizeAt > 0 ? process.argv[sizeAt + 1] : '450x800').split('x').map(Number);
const roundsAt = process.argv.indexOf('--rounds');
const ROUNDS = Math.max(1, roundsAt > 0 ? Number(process.argv[roundsAt + 1]) : 3);

function nativeRun() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'wirebuild-bench-'));
  try {
    execFileSync(path.join(ROOT, 'build/release/wirebuild'),
      ['--headless', '--autoplay', '--levels', '1', '--seed', '7', '--fixed-fps', '30', '--window', `${width}x${height}`,
       '--save-dir', path.join(dir, 'save'), '--summary', path.join(dir, 'summary.json')],
      { stdio: 'ignore', env: { ...process.env, SDL_AUDIODRIVER: 'dummy', XDG_RUNTIME_DIR: dir } });
    return JSON.parse(readFileSync(path.join(dir, 'summary.json'), 'utf8'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function browserRun() {
  const server = await serve(path.join(ROOT, 'build/web/site'));
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    await page.goto(server.address + '?autoplay&levels=1&seed=7&fixed-fps=30');
    const end = await runEnd(page, 300000);
    if (end.exitCode !== 0 || !end.summary) throw new Error(`the browser's run ended with exit code ${end.exitCode}`);
    return JSON.parse(end.summary);
  } finally {
    await browser.close();
    server.stop();
  }
}

const fps = (s) => s.frames / s.wall_seconds;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const rates = { web: [], desktop: [] };
for (let round = 1; round <= ROUNDS; ++round) {
  const desktop = nativeRun();
  const web = await browserRun();
  if (web.frames !== desktop.frames) throw new Error(`the runs differ: ${web.frames} frames in the browser, ${desktop.frames} on the desktop`);
  rates.desktop.push(fps(desktop));
  rates.web.push(fps(web));
  console.log(`round ${round}: browser ${fps(web).toFixed(1)} fps (${web.wall_seconds.toFixed(1)} s), desktop headless ` +
              `${fps(desktop).toFixed(1)} fps (${desktop.wall_seconds.toFixed(1)} s) for ${web.frames} frames; load ${os.loadavg()[0].toFixed(1)}`);
}
const ratio = median(rates.web) / median(rates.desktop);
console.log(`autoplay level 1 at ${width}x${height}, median of ${ROUNDS}: browser ${median(rates.web).toFixed(1)} fps, ` +
            `desktop headless ${median(rates.desktop).toFixed(1)} fps; browser/desktop ${ratio.toFixed(2)} (goal >= ${GOAL}) ` +
            (ratio >= GOAL ? 'PASS' : 'FAIL'));
process.exit(ratio >= GOAL ? 0 : 1);
