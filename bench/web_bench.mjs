// Measures the browser build (build-web/) in Debian's headless Chromium: the
// download, the time from page load to the first picture, the frame's work
// during a scripted flight, the pictures put on the canvas, and the end
// screen's turns of the browser.
//
// Usage: node bench/web_bench.mjs [BUILD_WEB_FOLDER] [FRAMES]
// (after `make web`; the flight takes FRAMES / 20 seconds, 1200 frames unless given)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {launchChromium, pageState, startServer, summarise, waitFrames} from
    '../tests/web/harness.mjs';

const buildWeb = process.argv[2] ?? 'build-web';
const frames = Number(process.argv[3] ?? 1200);
const loads = 7;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const ms = (value) => (value === undefined ? '-' : value.toFixed(2));
const row = (name, figures) =>
  console.log(`${name.padEnd(34)} n ${String(figures.count).padStart(5)}  mean ` +
              `${ms(figures.mean)}  median ${ms(figures.median)}  p95 ${ms(figures.p95)}  ` +
              `p99 ${ms(figures.p99)}  max ${ms(figures.max)} ms`);

function downloadSizes() {
  console.log('== download (gzip -9)');
  let raw = 0;
  let packed = 0;
  // Every file the service worker keeps for playing offline, and the worker.
  for (const name of ['index.html', 'rotorfire.js', 'rotorfire.wasm', 'rotorfire-audio.js',
                      'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'sw.js']) {
    const body = fs.readFileSync(path.join(buildWeb, name));
    const gzipped = zlib.gzipSync(body, {level: 9}).length;
    raw += body.length;
    packed += gzipped;
    console.log(`${name.padEnd(20)} ${String(body.length).padStart(8)} B, gzipped ` +
                `${String(gzipped).padStart(7)} B`);
  }
  console.log(`${'all'.padEnd(20)} ${String(raw).padStart(8)} B, gzipped ` +
              `${String(packed).padStart(7)} B`);
}

// The first picture is the second one presented: the first is the blank page
// that opening the screen shows. Times from the start of the navigation.
async function firstPictures(browser, origin) {
  console.log(`== page load to the first picture, ${loads} fresh loads`);
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext({viewport: {width: 1000, height: 700}});
    const page = await context.newPage();
    await page.goto(`${origin}/index.html?seed=4`);
    await waitFrames(page, 2);
    times.push((await pageState(page)).pictureTimes[1]);
    await context.close();
  }
  row('first picture', summarise(times));
}

// The headless frame benchmark's script, in real time and through real input:
// turns and climbs, gun bursts and missiles, throttle, the map and the cockpit
// frame on and off, in god mode.
async function flight(page, keys) {
  const box = await page.locator('#screen').boundingBox();
  const pointAt = (x, y) => page.mouse.move(box.x + (x + 0.5) * box.width / 640,
                                            box.y + (y + 0.5) * box.height / 400);
  await pointAt(160, 120);
  await page.keyboard.press('Enter');
  const key = async (name, down) => {
    if (Boolean(keys[name]) === down) return;
    keys[name] = down;
    await (down ? page.keyboard.down(name) : page.keyboard.up(name));
  };
  let mouseDown = false;
  const start = Date.now();
  for (let frame = 0; frame < frames; ++frame) {
    const t = frame % 1000;
    let x = 160;
    let y = 120;
    if (t >= 150 && t < 300) x = 160 + (t - 150);
    if (t >= 300 && t < 420) x = 160 - (t - 300) / 2;
    if (t >= 420 && t < 520) y = 120 + (t - 420) / 2;
    if (t >= 520 && t < 600) y = 120 - (t - 520) / 2;
    await pointAt(x, y);
    const fire = t % 7 === 0;
    if (fire !== mouseDown) {
      mouseDown = fire;
      await (fire ? page.mouse.down() : page.mouse.up());
    }
    await key('Space', t % 45 < 3);
    await key('a', t >= 100 && t < 140);
    await key('s', t >= 600 && t < 660);
    await key('h', t === 700 || t === 780);
    await key('c', t === 820 || t === 880);
    await key('e', t === 900);
    await key('w', t === 950);
    const next = start + (frame + 1) * 50;
    await sleep(Math.max(0, next - Date.now()));
  }
}

async function main() {
  downloadSizes();
  const server = await startServer(buildWeb);
  const browser = await launchChromium();
  try {
    await firstPictures(browser, server.origin);

    console.log(`== a scripted flight of ${frames} frames (${frames / 20} s)`);
    const context = await browser.newContext({viewport: {width: 1000, height: 700}});
    const page = await context.newPage();
    await page.goto(`${server.origin}/index.html?seed=4`);
    await waitFrames(page, 3);
    // As in a browser that refuses pointer lock: the pointer's place steers
    // and every click fires.
    await page.evaluate(() => {
      document.getElementById('screen').requestPointerLock = () => {
        document.dispatchEvent(new Event('pointerlockerror'));
      };
    });
    const keys = {};
    await flight(page, keys);
    const flown = await pageState(page);
    row('frame work (RunFrame, no pause)', summarise(flown.frameTimes));
    row('picture composed and put', summarise(flown.presentTimes));
    row('of which putImageData', summarise(flown.putTimes));
    const sound = flown.audio;
    const soundSeconds = sound.rendered / sound.sampleRate;
    console.log(`sound: ${soundSeconds.toFixed(1)} s at ${sound.sampleRate} Hz rendered in ` +
                `${sound.renderMs.toFixed(0)} ms (${(sound.renderMs / soundSeconds).toFixed(2)} ms ` +
                `a second, including the copies to the audio thread)`);

    console.log('== the melt after Escape');
    await page.mouse.up();
    for (const name of Object.keys(keys)) await page.keyboard.up(name);
    // Counts the pictures the page renders while the curtain falls.
    await page.evaluate(() => {
      window.renderedFrames = 0;
      const count = () => {
        ++window.renderedFrames;
        requestAnimationFrame(count);
      };
      requestAnimationFrame(count);
    });
    const before = Date.now();
    // Keys are read once a frame: Escape is held across two.
    await page.keyboard.down('Escape');
    await sleep(120);
    await page.keyboard.up('Escape');
    await page.waitForSelector('#fly-again', {state: 'visible', timeout: 60000});
    const ended = await pageState(page);
    const took = Date.now() - before;
    const rendered = await page.evaluate(() => window.renderedFrames);
    console.log(`from Escape to the button: ${took} ms, ${rendered} pictures rendered by the page`);
    row('work between two turns of the browser', summarise(ended.endScreenTimes));
    await context.close();
  } finally {
    await browser.close();
    await server.stop();
  }
}

await main();
