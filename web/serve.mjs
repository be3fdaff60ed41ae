// Serves the web edition's folder on this machine only (127.0.0.1), for `./wirebuild.sh web serve`
// and the browser test:  node web/serve.mjs FOLDER [--port N]   (N = 0 picks a free port)
// Prints "wirebuild: serving FOLDER at http://127.0.0.1:PORT/" once it listens. A file with a gzip
// copy beside it (FILE.gz, written by `./wirebuild.sh web`) is sent as that copy to a browser that
// takes gzip.
import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

function parseArgs(argv) {
  const out = { root: null, port: 8080 };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--port' && i + 1 < argv.length) out.port = Number(argv[++i]);
    else if (!out.root) out.root = argv[i];
    else throw new Error(`unexpected argument ${argv[i]}`);
  }
  if (!out.root) throw new Error('usage: node web/serve.mjs FOLDER [--port N]');
  if (!Number.isInteger(out.port) || out.port < 0 || out.port > 65535) throw new Error('the port is a whole number from 0 to 65535');
  return out;
}

let options;
try {
  options = parseArgs(process.argv.slice(2));
} catch (e) {
  console.error(`wirebuild: ${e.message}`);
  process.exit(2);
}
const root = path.resolve(options.root);

// The file a request names, or null when it names nothing inside the folder.
function fileFor(url) {
  let rel;
  try {
    rel = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.resolve(root, '.' + rel);
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

const server = createServer(async (req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const file = fileFor(req.url);
  let stat = null;
  if (file) stat = await fs.stat(file).catch(() => null);
  if (!stat || !stat.isFile()) {
    res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
    return;
  }
  // Every use asks again (no-cache); an unchanged file is answered with 304 and no body.
  const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
  const since = Date.parse(req.headers['if-modified-since'] || '');
  if (!Number.isNaN(since) && since >= modified.getTime()) {
    res.writeHead(304, { 'Cache-Control': 'no-cache', 'Last-Modified': modified.toUTCString(), Vary: 'Accept-Encoding' }).end();
    return;
  }
  const headers = {
    'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
    'Content-Length': stat.size,
    'Cache-Control': 'no-cache',
    'Last-Modified': modified.toUTCString(),
    Vary: 'Accept-Encoding',
  };
  let sent = file;
  if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
    const gz = await fs.stat(file + '.gz').catch(() => null);
    if (gz && gz.isFile()) {
      sent = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = gz.size;
    }
  }
  res.writeHead(200, headers);
  if (req.method === 'HEAD') res.end();
  else createReadStream(sent).pipe(res);
});

server.on('error', (e) => {
  console.error(`wirebuild: cannot serve on 127.0.0.1:${options.port}: ${e.message}`);
  process.exit(1);
});
server.listen(options.port, '127.0.0.1', () => {
  console.log(`wirebuild: serving ${root} at http://127.0.0.1:${server.address().port}/`);
});
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => server.close(() => process.exit(0)));
