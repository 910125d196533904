// What the browser test and the browser measurements share: a static server for
// the browser build on 127.0.0.1, started and stopped by the caller, Debian's
// Chromium driven by playwright-core, and reads of the page's state.
import {spawnSync} from 'node:child_process';
import fsSync from 'node:fs';
import fs from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files of root, and nothing above it. Every request is kept in
// server.requests as {path, status}; server.replace(name, body) serves other bytes
// for one file from then on (a new build, for the tests of updates).
export async function startServer(folder) {
  const root = path.resolve(folder);
  const requests = [];
  const replaced = new Map();
  const server = http.createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    let status = 200;
    try {
      if (!file.startsWith(root + path.sep)) throw new Error('outside');
      const body = replaced.get(path.basename(file)) ?? await fs.readFile(file);
      const type = contentTypes[path.extname(file)] ?? 'application/octet-stream';
      response.writeHead(200, {'Content-Type': type, 'Cache-Control': 'no-store'});
      response.end(body);
    } catch {
      status = 404;
      response.writeHead(404);
      response.end();
    }
    requests.push({path: name, status});
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    requests,
    replace: (name, body) => replaced.set(name, body),
    stop: () => new Promise((resolve) => server.close(resolve)),
  };
}

const chromiumOptions = {
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--autoplay-policy=user-gesture-required'],
};

// Debian's Chromium, headless, with nothing of its own reaching the network.
export function launchChromium() {
  return chromium.launch(chromiumOptions);
}

// The same with a profile of its own in userDataDir, as an installed browser has:
// Chromium installs web apps only there, not in a passing context.
export function launchChromiumWithProfile(userDataDir, contextOptions) {
  return chromium.launchPersistentContext(userDataDir, {...chromiumOptions, ...contextOptions});
}

// The page's measurements and sound (Module.rotorfire of web_library.js).
export function pageState(page) {
  return page.evaluate(() => {
    const r = window.Module?.rotorfire;
    if (!r) return null;
    const audio = r.audio;
    return {
      frames: r.frameTimes.length,
      frameTimes: r.frameTimes.slice(),
      presentTimes: r.presentTimes.slice(),
      putTimes: r.putTimes.slice(),
      endScreenTimes: r.endScreenTimes.slice(),
      pictureTimes: r.pictureTimes.slice(),
      audio: {
        state: audio.context ? audio.context.state : 'none',
        rendered: audio.rendered,
        renderMs: audio.renderMs,
        sampleRate: audio.context ? audio.context.sampleRate : 0,
        peak: audio.peak,
        lastPeak: audio.lastPeak,
        waitingChunks: audio.queue.length,  // for the script processor only
      },
    };
  });
}

// Waits until the game has run this many more frames.
export async function waitFrames(page, count, timeout = 20000) {
  const start = (await pageState(page))?.frames ?? 0;
  await page.waitForFunction(
      ([from, more]) => (window.Module?.rotorfire?.frameTimes.length ?? 0) >= from + more,
      [start, count], {timeout, polling: 20});
}

// Mean, median, 95th and 99th percentiles and slowest of a list of milliseconds. The
// page's clock counts in steps of 0.1 ms; the mean of many is finer.
export function summarise(times) {
  if (times.length === 0) return {count: 0};
  const sorted = [...times].sort((a, b) => a - b);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
  const mean = sorted.reduce((sum, time) => sum + time, 0) / sorted.length;
  return {count: sorted.length, mean, median: at(0.5), p95: at(0.95), p99: at(0.99),
          max: sorted[sorted.length - 1]};
}

// A check that did not hold: reported as its message alone.
export class Failure extends Error {}
export function fail(message) {
  throw new Failure(message);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const pictureTool = path.resolve(path.dirname(fileURLToPath(import.meta.url)),
                                 '../platform/window_picture.py');

// The canvas's 320x200 pixels as a PNG in the artifact folder.
export async function grabCanvas(page, artifacts, name) {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  const file = path.join(artifacts, `${name}.png`);
  fsSync.writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
  return file;
}

// The picture tool's checks (tests/platform/window_picture.py) on a PNG.
export function examine(file, width, height, checks) {
  const run = spawnSync('python3', [pictureTool, file, '0', '0', String(width), String(height),
                                    ...checks], {encoding: 'utf8'});
  return {status: run.status, output: (run.stdout + run.stderr).trim()};
}

// The rows where the ground begins at the screen's left and right edges.
export async function groundRows(page, artifacts, name) {
  const deadline = Date.now() + 3000;
  for (;;) {
    const {output} = examine(await grabCanvas(page, artifacts, name), 320, 200, ['tilt']);
    const rows = /ground from row (\d+) at the left edge, row (\d+) at the right edge/.exec(output);
    if (rows) return [Number(rows[1]), Number(rows[2])];
    if (Date.now() > deadline) fail(`${name}: the horizon's ends could not be read: ${output}`);
    await sleep(100);
  }
}

// The magenta house marks of a map, from the examiner's "houses" output: they tell
// worlds apart.
export function houseMarks(output) {
  return new Set(/houses: \d+ magenta pixels: (.*)/.exec(output)[1].split(' '));
}

// How much two maps' house marks agree, from 0 to 1. An enemy flying over a
// house hides a few of its pixels, and a loaded machine looks at a different
// frame each time, so one world's two looks need not agree to the pixel;
// two worlds' houses hardly overlap at all.
export function housesAgree(first, second) {
  const shared = [...first].filter((mark) => second.has(mark)).length;
  return shared / Math.max(first.size, second.size);
}
