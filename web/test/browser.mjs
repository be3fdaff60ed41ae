// What the browser test and the frame-rate benchmark share: the site served on 127.0.0.1 and
// chromium, headless, drawing WebGL 2 in software (ANGLE on SwiftShader; the plain SwiftShader GL
// path does not work).
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));

// The browser: $WIREBUILD_CHROMIUM when set (a path, or a name looked up on PATH), else the first
// chromium on PATH (Debian's is /usr/bin/chromium; other systems name it chromium-browser).
export function findChromium(env = process.env) {
  const runnable = (file) => {
    try {
      accessSync(file, constants.X_OK);
      return statSync(file).isFile();
    } catch {
      return false;
    }
  };
  const onPath = (name) => {
    if (name.includes('/')) return runnable(name) ? path.resolve(name) : null;
    for (const dir of (env.PATH || '').split(path.delimiter)) {
      if (dir && runnable(path.join(dir, name))) return path.join(dir, name);
    }
    return null;
  };
  const setting = env.WIREBUILD_CHROMIUM;
  if (setting) {
    const found = onPath(setting);
    if (!found) throw new Error(`WIREBUILD_CHROMIUM is "${setting}", which is not a program that can be run`);
    return found;
  }
  for (const name of ['chromium', 'chromium-browser']) {
    const found = onPath(name);
    if (found) return found;
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set WIREBUILD_CHROMIUM to the browser)');
}

// Starts web/serve.mjs on a free port; resolves to { address, stop }.
export function serve(site) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(HERE, '..', 'serve.mjs'), site, '--port', '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    const onExit = (code) => reject(new Error(`the server stopped (exit code ${code})`));
    server.on('error', reject);
    server.on('exit', onExit);
    server.stdout.on('data', (chunk) => {
      const m = /at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(chunk));
      if (m) resolve({ address: m[1], stop: () => { server.off('exit', onExit); server.kill(); } });
    });
  });
}

// Starts the browser with a fresh, empty profile of its own, removed again when it closes. It
// keeps to itself: no background downloads, updates, sync or QUIC (the machines this runs on have
// no network but the loopback). The sandbox stays on, except as root, where chromium will not
// start with it.
export async function launch() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'wirebuild-chromium-'));
  const removeProfile = () => rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  process.once('exit', removeProfile);  // also when the test stops on a failure before close()
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic', `--user-data-dir=${profile}`,
                '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
  } catch (e) {
    removeProfile();
    throw e;
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      removeProfile();
    }
  };
  return browser;
}

// Resolves with the page's end state (window.wirebuild) once its run is over and the save folder's
// copy into the browser's storage has finished.
export async function runEnd(page, timeoutMs) {
  const t0 = Date.now();
  for (;;) {
    const s = await page.evaluate(() => ({ ...window.wirebuild }));
    if (s.status === 'ended' && !s.saving) return s;
    if (Date.now() - t0 > timeoutMs) throw new Error(`the run did not end within ${timeoutMs / 1000} s`);
    await new Promise((r) => setTimeout(r, 250));
  }
}
