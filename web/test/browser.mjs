// What the browser test and the frame-rate benchmark share: the site served on 127.0.0.1 and
// Debian's chromium, headless, drawing WebGL 2 in software (ANGLE on SwiftShader; the plain
// SwiftShader GL path does not work).
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));
export const CHROMIUM = '/usr/bin/chromium';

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

export function launch() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding'],
  });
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
