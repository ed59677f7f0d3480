// A static server for the web build on 127.0.0.1, as a phone's browser would be served it:
// gzip where the browser takes it, the WebAssembly MIME type, and every file kept by the browser
// but asked after each time (no-cache with an ETag): a new build is picked up at once, and a file
// the browser has already (a reload, the service worker's copy of what the page just loaded)
// costs a "304 Not Modified" instead of its bytes.
//
//   node tests/web/serve.mjs DIR [PORT]      serves DIR and prints its address
//
// startServer(roots, port) is what the tests use: each request is looked for in the roots in
// order (the build, then a test's own files).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

function find(roots, urlPath) {
  let rel = decodeURIComponent(urlPath.split('?')[0]);
  if (rel.endsWith('/')) rel += 'index.html';
  for (const root of roots) {
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep)) continue; // nothing outside the roots
    try {
      if (fs.statSync(file).isFile()) return file;
    } catch {
      // not in this root
    }
  }
  return null;
}

export function startServer(roots, port = 0) {
  const absolute = roots.map((r) => path.resolve(r));
  const gzipped = new Map(); // file -> {mtime, body}
  const server = http.createServer((req, res) => {
    const file = req.method === 'GET' || req.method === 'HEAD' ? find(absolute, req.url) : null;
    if (!file) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    const stat = fs.statSync(file);
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
    };
    if ((req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(etag)) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const mtime = fs.statSync(file).mtimeMs;
      let hit = gzipped.get(file);
      if (!hit || hit.mtime !== mtime) {
        hit = { mtime, body: zlib.gzipSync(body, { level: 9 }) };
        gzipped.set(file, hit);
      }
      body = hit.body;
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const { port: bound } = server.address();
      resolve({ server, url: `http://127.0.0.1:${bound}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2];
  const port = Number(process.argv[3] || 8080);
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve: no web build in ${dir || '(no folder given)'}; run make web first`);
    process.exit(2);
  }
  const { url } = await startServer([dir], port);
  console.log(`Barnfling is served at ${url} (Ctrl+C stops the server)`);
}
