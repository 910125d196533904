// Plays the browser build in headless Chromium with real input events and checks,
// on the canvas's own pixels, what a player sees:
//  1. the page loads from the local server alone, with no console error, and
//     shows pictures;
//  2. the pointer's place on the canvas is the stick, at any canvas size: at the
//     neutral aim the horizon lies flat on screen row 130, left of it the
//     horizon banks; the canvas keeps the picture's shape, nearest-neighbour;
//  3. H shows the map and H again the view, once per press;
//  4. the game's keys do not scroll the page; the sound is heard from the first
//     key on, and M silences it and brings it back;
//  5. P pauses (dimmed, PAUZA, no frames, no sound) and resumes; a lost focus
//     and a hidden tab pause too; F1 shows the help, standing still, and O on
//     pause the settings, each left with Escape;
//  6. paused, F5 keeps the flight in the page's storage without reloading the
//     page, and F9, after flying on, shows the saved picture again;
//  7. Escape runs the red curtain, seen moving, then the summary and the
//     "Fly again" button; R flies the same world again, in the same page;
//  8. there, a click captures the mouse: the stick then moves with the motion,
//     R recentres it, a pause frees the mouse and P captures it again;
//  9. after that game, the button flies a new world, in the same page;
// 10. a page opened in a hidden tab waits, paused, from its first frame;
// 11. without an audio worklet (a page that is not a secure context) the sound
//     plays through a script processor.
// The pictures checked are kept in the artifact folder.
//
// Usage: node web_test.mjs BUILD_WEB_FOLDER ARTIFACT_FOLDER
import fs from 'node:fs';
import path from 'node:path';

import {examine, fail, Failure, grabCanvas, groundRows, houseMarks, housesAgree, launchChromium, pageState,
        sleep, startServer, summarise, waitFrames} from './harness.mjs';

const [buildWeb, artifacts] = process.argv.slice(2);
if (!buildWeb || !artifacts) {
  console.error('usage: node web_test.mjs BUILD_WEB_FOLDER ARTIFACT_FOLDER');
  process.exit(2);
}
fs.mkdirSync(artifacts, {recursive: true});

// A world where no enemy comes near the start for the first minute, so that
// nothing covers what the checks look at.
const calmSeed = 4;
const wide = {width: 1000, height: 700};
const small = {width: 560, height: 420};


const grab = (page, name) => grabCanvas(page, artifacts, name);

// Looks again and again, for up to `seconds`, until the checks pass: scenery
// can cover what a check looks at. Fails with the last look's findings.
async function expect(page, name, seconds, ...checks) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const result = examine(await grab(page, name), 320, 200, checks);
    if (result.status === 0) {
      console.log(result.output);
      return result.output;
    }
    if (Date.now() > deadline) fail(`${name}: ${result.output} (see ${name}.png)`);
    await sleep(100);
  }
}

const tiltRows = (page, name) => groundRows(page, artifacts, name);

// The magenta house marks on the map, which tell worlds apart.
async function houses(page, name) {
  await hold(page, 'h', 150);
  const output = await expect(page, name, 3, 'map', 'houses');
  const marks = houseMarks(output);
  await hold(page, 'h', 150);
  await expect(page, `${name}_view`, 3, 'view');
  return marks;
}

// Holds a key for so many milliseconds: 50 ms frames read it a few times.
async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

// Puts the pointer where the game reads (x, y) in its 640x400 window units.
async function pointAt(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 400);
}

async function frameCount(page) {
  return (await pageState(page)).frames;
}

async function pointerLocked(page) {
  return page.evaluate(() => document.pointerLockElement?.id === 'screen');
}

async function startGame(page, url) {
  await page.goto(url);
  await waitFrames(page, 3);
}

// Flies again from the summary, which the game shows in the page itself, and
// waits for the new game: the button goes, frames come, and the page is the same
// page (nothing loaded anew).
async function flyAgainBy(page, action) {
  await page.evaluate(() => {
    window.flownBefore = true;
  });
  await action();
  await page.waitForFunction(() => document.getElementById('fly-again').hidden, null,
                             {timeout: 10000, polling: 20});
  await waitFrames(page, 3);
  if (!(await page.evaluate(() => window.flownBefore === true))) fail('flying again loaded the page anew');
}

// Escape ends the game: the curtain falls while the page shows it, a little
// more at every look, then the summary and the button.
async function endGame(page, name) {
  await pointAt(page, 160, 120);
  const redPixels = () => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
    let red = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i] === 168 && pixels[i + 1] === 0 && pixels[i + 2] === 0) ++red;
    }
    return red;
  });
  // The game reads Escape once a frame: held until the curtain starts, as a loaded
  // machine can leave more than a short press between two frames.
  // The score is red too: the curtain is a few hundred red pixels more.
  const redBefore = await redPixels();
  await page.keyboard.down('Escape');
  const pressedUntil = Date.now() + 5000;
  while ((await redPixels()) < redBefore + 300 && Date.now() < pressedUntil) await sleep(20);
  await page.keyboard.up('Escape');
  const looks = [];
  let meltPicture = null;
  const deadline = Date.now() + 30000;
  while (!(await page.isVisible('#fly-again'))) {
    if (Date.now() > deadline) {
      await grab(page, `${name}_no_button`);
      fail(`${name}: no "Fly again" button 30 s after Escape (see ${name}_no_button.png)`);
    }
    looks.push(await redPixels());
    if (looks.length === 4) meltPicture = await grab(page, `${name}_melt`);
    await sleep(50);
  }
  const growing = looks.filter((red, i) => i > 0 && red > looks[i - 1]).length;
  console.log(`red pixels at each look during the curtain: ${looks.join(' ')}`);
  if (growing < 3 || !meltPicture) fail(`${name}: the curtain is not seen moving`);
  const melt = examine(meltPicture, 320, 200, ['melt']);
  console.log(melt.output);
  if (melt.status !== 0) fail(`${name}: ${melt.output} (see ${name}_melt.png)`);
  await expect(page, `${name}_summary`, 2, 'pagesummary');
  const focused = await page.evaluate(() => document.activeElement?.id);
  if (focused !== 'fly-again') fail(`${name}: the button does not have the focus (${focused})`);
}

// ---- The steps -----------------------------------------------------------

async function checkLoad(page, server) {
  console.log('== the page loads');
  const loadStart = Date.now();
  await startGame(page, `${server.origin}/index.html?seed=${calmSeed}`);
  const state = await pageState(page);
  console.log(`first frames after ${Date.now() - loadStart} ms; first pictures at ` +
              `${state.pictureTimes.slice(0, 3).map((t) => t.toFixed(0)).join(', ')} ms`);
  const served = server.requests.map((r) => `${r.path} ${r.status}`);
  console.log(`served: ${served.join(', ')}`);
  if (server.requests.some((r) => r.status !== 200)) fail(`a request failed: ${served}`);
}

// Returns the rows where the ground begins with the pointer left of the aim.
async function checkPointerStick(page) {
  console.log('== the pointer on the canvas is the stick');
  await pointAt(page, 160, 120);
  await waitFrames(page, 2);
  await expect(page, 'neutral', 3, 'horizon', 'status', 'compass');
  await pointAt(page, 130, 120);
  await waitFrames(page, 2);
  const [left, right] = await tiltRows(page, 'pointer_left');
  console.log(`pointer left of the neutral aim: ground from rows ${left} and ${right}`);
  if (!(left < 130 && right > 130)) fail(`steering left does not bank (${left}, ${right})`);
  await pointAt(page, 160, 120);
  await expect(page, 'neutral_again', 3, 'horizon');
  return [left, right];
}

async function checkSmallWindow(page, [wideLeft, wideRight]) {
  console.log('== a smaller window: the picture keeps its shape, the pointer its meaning');
  await page.setViewportSize(small);
  const box = await page.locator('#screen').boundingBox();
  console.log(`canvas shown at ${box.width}x${box.height}`);
  if (Math.abs(box.width / box.height - 1.6) > 0.01 || box.width > small.width) {
    fail(`the canvas is ${box.width}x${box.height}, not the picture's shape inside the page`);
  }
  await pointAt(page, 130, 120);
  await waitFrames(page, 2);
  const [left, right] = await tiltRows(page, 'small_pointer_left');
  if (Math.abs(left - wideLeft) > 2 || Math.abs(right - wideRight) > 2) {
    fail(`the same stick gives another bank at another size (${left}, ${right})`);
  }
  await pointAt(page, 160, 120);
  await expect(page, 'small_neutral', 3, 'horizon');
  // What the player sees: the canvas scaled up, nearest-neighbour.
  const shot = path.join(artifacts, 'small_shown.png');
  await page.locator('#screen').screenshot({path: shot});
  const shown = examine(shot, Math.round(box.width), Math.round(box.height), ['horizon']);
  console.log(shown.output);
  if (shown.status !== 0) fail(`the scaled picture: ${shown.output} (see small_shown.png)`);
  await page.setViewportSize(wide);
}

async function checkKeysAndSound(page) {
  console.log('== the game keeps its keys from the page; the sound starts with them');
  const scrollable = await page.evaluate(
      () => document.scrollingElement.scrollHeight > window.innerHeight);
  if (!scrollable) fail('the page is too short to tell whether keys scroll it');
  for (const key of ['ArrowDown', 'Space', 'ArrowDown']) await hold(page, key, 60);
  await sleep(200);
  const scrolled = await page.evaluate(() => window.scrollY);
  if (scrolled !== 0) fail(`the arrows and Space scrolled the page by ${scrolled} pixels`);
  await sleep(400);
  let audio = (await pageState(page)).audio;
  console.log(`sound: ${audio.state}, ${audio.rendered} samples, peak ${audio.peak.toFixed(3)}`);
  if (audio.state !== 'running' || audio.rendered === 0 || audio.peak === 0) {
    fail('no sound after the first keys');
  }
  await hold(page, 'm', 60);
  await sleep(400);
  audio = (await pageState(page)).audio;
  if (audio.lastPeak !== 0) fail(`M does not silence the sound (level ${audio.lastPeak})`);
  await hold(page, 'm', 60);
  await sleep(400);
  audio = (await pageState(page)).audio;
  if (audio.lastPeak === 0) fail('M again does not bring the sound back');
  console.log('M silences the sound and brings it back');
}

async function resume(page, name) {
  await hold(page, 'p', 60);
  await waitFrames(page, 2);
  await expect(page, name, 2, 'status');
}

async function checkPauses(page) {
  console.log('== P pauses: dimmed, PAUZA, still and silent');
  await hold(page, 'p', 60);
  await expect(page, 'paused', 2, 'paused');
  const before = await frameCount(page);
  await sleep(600);
  const paused = await pageState(page);
  if (paused.frames !== before) fail('frames ran while paused');
  if (paused.audio.state !== 'suspended') fail('the sound plays on while paused');
  await resume(page, 'resumed');

  // Synthetic events: headless Chromium has no other window to take the focus.
  console.log('== a lost focus and a hidden tab pause the game too');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await expect(page, 'blurred', 2, 'paused');
  await resume(page, 'resumed_after_blur');
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    document.dispatchEvent(new Event('visibilitychange'));
    delete document.hidden;
    delete document.visibilityState;
  });
  await expect(page, 'hidden', 2, 'paused');
  await resume(page, 'resumed_after_hidden');

  console.log('== F1: the help, standing still; O on pause: the settings');
  await hold(page, 'F1', 60);
  await expect(page, 'help', 2, 'help');
  const helped = await frameCount(page);
  await sleep(600);
  if ((await frameCount(page)) !== helped) fail('frames ran under the help');
  await hold(page, 'Escape', 60);
  await waitFrames(page, 2);
  await expect(page, 'after_help', 2, 'status');
  await hold(page, 'p', 60);
  await hold(page, 'o', 60);
  await expect(page, 'settings', 2, 'settings');
  await hold(page, 'Escape', 60);
  await expect(page, 'after_settings', 2, 'paused');
  await resume(page, 'resumed_after_settings');
}

// The canvas's pixels, as a sum to compare pictures by.
async function canvasSum(page) {
  return page.evaluate(() => {
    const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    let sum = 0;
    for (let i = 0; i < pixels.length; ++i) sum = (sum * 31 + pixels[i]) % 2147483647;
    return sum;
  });
}

async function checkSaveStates(page) {
  console.log('== F5 keeps the flight in the page, F9 flies on from it');
  await page.evaluate(() => {
    window.beforeF5 = true;
    localStorage.removeItem('rotorfire.quickState');
  });
  await hold(page, 'p', 60);
  await expect(page, 'state_saved', 2, 'paused');
  const saved = await canvasSum(page);
  await hold(page, 'F5', 60);
  await page.waitForFunction(() => localStorage.getItem('rotorfire.quickState') !== null, null,
                             {timeout: 5000, polling: 20});
  if (!(await page.evaluate(() => window.beforeF5 === true))) fail('F5 reloaded the page');
  const bytes = await page.evaluate(() => atob(localStorage.getItem('rotorfire.quickState')).length);
  console.log(`F5 kept a state of ${bytes} bytes in the page, which stayed`);
  await resume(page, 'state_flown_on');
  await waitFrames(page, 20);
  await hold(page, 'p', 60);
  await expect(page, 'state_later', 2, 'paused');
  if ((await canvasSum(page)) === saved) fail('the flight did not fly on after F5');
  await hold(page, 'F9', 60);
  await sleep(300);
  await expect(page, 'state_loaded', 2, 'paused');
  if ((await canvasSum(page)) !== saved) fail('F9 did not show the saved picture again');
  console.log('F9 while paused showed the picture saved with F5');
  await resume(page, 'state_resumed');
}

async function checkCapturedMouse(page) {
  console.log('== a click captures the mouse: the stick moves with the motion');
  await pointAt(page, 160, 120);
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForFunction(() => document.pointerLockElement?.id === 'screen');
  // The same motion left and right banks alike.
  const canvas = await page.locator('#screen').boundingBox();
  const pointerX = canvas.x + 160.5 * canvas.width / 640;
  const pointerY = canvas.y + 120.5 * canvas.height / 400;
  await page.mouse.move(pointerX - 30, pointerY, {steps: 3});
  await waitFrames(page, 6);
  const [leftL, leftR] = await tiltRows(page, 'captured_left');
  await page.mouse.move(pointerX + 30, pointerY, {steps: 6});
  await waitFrames(page, 6);
  const [rightL, rightR] = await tiltRows(page, 'captured_right');
  console.log(`captured mouse moved left: ground from rows ${leftL} and ${leftR}; ` +
              `then right: rows ${rightL} and ${rightR}`);
  if (!(leftL < 130 && leftR > 130)) fail(`steering left does not bank (${leftL}, ${leftR})`);
  if (Math.abs(leftL - rightR) > 2 || Math.abs(leftR - rightL) > 2) {
    fail('a move left and the same move right do not mirror each other');
  }
  await hold(page, 'r', 60);
  await expect(page, 'recentred', 3, 'horizon');
  await hold(page, 'p', 60);
  await expect(page, 'captured_paused', 2, 'paused');
  if (await pointerLocked(page)) fail('the pause keeps the mouse captured');
  await hold(page, 'p', 60);
  await page.waitForFunction(() => document.pointerLockElement?.id === 'screen');
  console.log('the pause frees the mouse; P captures it again');
  // A real browser frees the mouse on Escape, which headless Chromium's
  // synthetic keys do not do; the test frees it as the browser would.
  await page.evaluate(() => document.exitPointerLock());
  await page.waitForFunction(() => !document.pointerLockElement);
}

async function run() {
  const server = await startServer(buildWeb);
  const browser = await launchChromium();
  const problems = [];
  try {
    const context = await browser.newContext({viewport: wide});
    const page = await context.newPage();
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('request', (request) => {
      const url = request.url();
      if (!url.startsWith(server.origin) && !url.startsWith('data:')) {
        problems.push(`fetched from elsewhere: ${url}`);
      }
    });

    await checkLoad(page, server);
    console.log('== H: the map, once per press');
    const worldHouses = await houses(page, 'map');
    const bank = await checkPointerStick(page);
    await checkSmallWindow(page, bank);
    await checkKeysAndSound(page);
    await checkPauses(page);
    await checkSaveStates(page);
    console.log('== Escape: the curtain, the summary, "Fly again"');
    await endGame(page, 'first');

    console.log('== R flies the same world again');
    await flyAgainBy(page, () => hold(page, 'r', 60));
    const sameAgree = housesAgree(await houses(page, 'same_world'), worldHouses);
    if (sameAgree < 0.95) fail(`R flew another world: ${Math.round(sameAgree * 100)}% of the houses agree`);
    console.log(`the same houses on the map (${Math.round(sameAgree * 100)}% of the pixels agree)`);
    await checkCapturedMouse(page);
    await endGame(page, 'second');

    console.log('== the button flies a new world');
    await flyAgainBy(page, () => page.click('#fly-again'));
    const newAgree = housesAgree(await houses(page, 'new_world'), worldHouses);
    if (newAgree > 0.5) fail(`the button flew the same world: ${Math.round(newAgree * 100)}% of the houses agree`);
    console.log(`other houses on the map (${Math.round(newAgree * 100)}% of the pixels agree)`);

    console.log('== a page opened behind other tabs waits, paused');
    const behind = await context.newPage();
    await behind.addInitScript(() => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
    });
    await behind.goto(`${server.origin}/index.html?seed=${calmSeed}`);
    await expect(behind, 'opened_hidden', 5, 'paused');
    if ((await pageState(behind)).frames > 1) fail('a page opened hidden ran its frames');
    await behind.close();

    console.log('== without an audio worklet (no secure context), the sound still plays');
    const insecure = await context.newPage();
    await insecure.addInitScript(() => {
      Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', {get: () => undefined});
    });
    await startGame(insecure, `${server.origin}/index.html?seed=${calmSeed}`);
    await hold(insecure, 'a', 60);
    await sleep(1000);
    const fallback = (await pageState(insecure)).audio;
    console.log(`sound: ${fallback.state}, ${fallback.rendered} samples, ` +
                `peak ${fallback.peak.toFixed(3)}, ${fallback.waitingChunks} chunks waiting`);
    if (fallback.state !== 'running' || fallback.lastPeak === 0) {
      fail('no sound through the script processor');
    }
    // A second of sound is 40-odd chunks: the processor plays them as they come.
    if (fallback.waitingChunks > 8) fail('the script processor does not play what it gets');
    await insecure.close();

    const times = await pageState(page);
    console.log(`frame work (ms): ${JSON.stringify(summarise(times.frameTimes))}`);
    console.log(`present (ms): ${JSON.stringify(summarise(times.presentTimes))}`);
  } finally {
    await browser.close();
    await server.stop();
  }
  if (problems.length > 0) fail(problems.join('\n'));
  console.log('== no console errors; nothing fetched from elsewhere');
}

try {
  await run();
  console.log('web test: passed');
} catch (error) {
  console.log(`FAIL: ${error instanceof Failure ? error.message : error.stack}`);
  process.exit(1);
}
