// The page's other ways to play, in headless Chromium through real input events:
//  1. touch, on a tablet-sized touch screen: the controls appear with the first
//     touch; a drag left on the stick turns left as the same move of the mouse
//     does, and springs back when lifted; a tap on GUN fires (its tracers are
//     seen); one finger steers while another fires; the mouse hides the
//     controls; MENU reaches the help and BACK leaves it; a key hides them;
//  2. touch on a phone, upright and sideways: the picture and its controls fill
//     the screen, every control inside it, thumb-sized, and none over the middle
//     of the view (screenshots in the artifact folder); there, MENU's END FIGHT
//     reaches the summary, whose "Same world" button flies the same world again;
//  3. a game controller through the Gamepad API (a test double the page finds in
//     navigator.getGamepads): its stick steers and its right trigger fires;
//  4. the settings live in the page's storage: a change on the settings screen
//     is there after a reload, also when the page went with the screen up;
//  5. a demo file chosen on the page plays in the demo player, and Escape leaves
//     it for a game;
//  6. Backspace held flies back: the page shows again pictures flown seconds
//     before.
//
// Usage: node touch_test.mjs BUILD_WEB_FOLDER ARTIFACT_FOLDER
import fs from 'node:fs';
import path from 'node:path';

import {examine, fail, Failure, grabCanvas, groundRows, houseMarks, housesAgree, launchChromium, pageState,
        sleep, startServer, waitFrames} from './harness.mjs';

const [buildWeb, artifacts] = process.argv.slice(2);
if (!buildWeb || !artifacts) {
  console.error('usage: node touch_test.mjs BUILD_WEB_FOLDER ARTIFACT_FOLDER');
  process.exit(2);
}
fs.mkdirSync(artifacts, {recursive: true});

const demoFile = path.resolve(path.dirname(new URL(import.meta.url).pathname),
                              '../demos/calm.demo');
const calmSeed = 4;  // no enemy near the start for the first minute
const tablet = {width: 1000, height: 700};
const phones = [['portrait', {width: 390, height: 844}], ['landscape', {width: 844, height: 390}]];
const stickUnits = 30;  // window units left of the neutral aim, as web_test's pointer

// ---- Fingers, through the DevTools protocol's touch events ------------------

// The fingers on the screen by id, {x, y}. A press or a move sends them all, as a
// touch screen reports them; a lift names the finger lifted.
class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  async send(type, points = this.down) {
    const touchPoints = [...points].map(([id, {x, y}]) => ({x, y, id}));
    await this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
  }
  async press(id, x, y) {
    this.down.set(id, {x, y});
    await this.send('touchStart');
  }
  // Moves in steps, as a thumb does.
  async move(id, x, y, steps = 5) {
    const from = this.down.get(id);
    for (let i = 1; i <= steps; ++i) {
      this.down.set(id, {x: from.x + (x - from.x) * i / steps, y: from.y + (y - from.y) * i / steps});
      await this.send('touchMove');
    }
  }
  async lift(id) {
    const lifted = new Map([[id, this.down.get(id)]]);
    this.down.delete(id);
    await this.send('touchEnd', lifted);
  }
  async tap(x, y) {
    await this.press(99, x, y);
    await this.lift(99);
  }
}

async function centreOf(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

async function controlsShown(page) {
  return page.evaluate(() => !document.getElementById('touch').hidden);
}

async function waitControls(page, shown, what) {
  try {
    await page.waitForFunction((want) => !document.getElementById('touch').hidden === want, shown,
                               {timeout: 3000, polling: 20});
  } catch {
    fail(`the touch controls are ${shown ? 'not shown' : 'still shown'} ${what}`);
  }
}

// ---- What the picture shows ----------------------------------------------------

// The gun's tracers run from the picture's bottom corners to the crosshair in
// light red (252, 84, 84): the most such pixels in the bottom left corner over
// so many looks, a frame or two apart.
async function tracerPixels(page, looks = 12) {
  let most = 0;
  for (let i = 0; i < looks; ++i) {
    const count = await page.evaluate(() => {
      const pixels = document.getElementById('screen').getContext('2d')
                         .getImageData(15, 165, 45, 35).data;
      let red = 0;
      for (let p = 0; p < pixels.length; p += 4) {
        if (pixels[p] === 252 && pixels[p + 1] === 84 && pixels[p + 2] === 84) ++red;
      }
      return red;
    });
    most = Math.max(most, count);
    await sleep(40);
  }
  return most;
}

async function expectTracers(page, what) {
  const red = await tracerPixels(page);
  console.log(`${what}: ${red} tracer pixels`);
  if (red < 5) fail(`${what}: the gun did not fire (no tracers)`);
}

async function expectNoTracers(page, what) {
  const red = await tracerPixels(page);
  if (red > 0) fail(`${what}: tracers without the gun (${red} pixels)`);
}

const rows = (page, name) => groundRows(page, artifacts, name);

function expectLeftBank([left, right], what) {
  console.log(`${what}: ground from rows ${left} and ${right}`);
  if (!(left < 130 && right > 130)) fail(`${what}: no left bank (${left}, ${right})`);
}

async function expectLevel(page, name) {
  const deadline = Date.now() + 3000;
  for (;;) {
    const [left, right] = await rows(page, name);
    if (Math.abs(left - right) <= 1) return;
    if (Date.now() > deadline) fail(`${name}: the horizon does not come level (${left}, ${right})`);
    await sleep(100);
  }
}

// ---- The checks ------------------------------------------------------------------

async function openPage(browser, server, contextOptions, problems, initScript) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  if (initScript) await page.addInitScript(initScript);
  await page.goto(`${server.origin}/index.html?seed=${calmSeed}`);
  await waitFrames(page, 3);
  return {context, page, fingers: new Fingers(await context.newCDPSession(page))};
}

async function checkTablet(browser, server, problems) {
  console.log('== touch: the stick, the gun, both at once; the mouse and keys hide the controls');
  const {context, page, fingers} = await openPage(browser, server, {viewport: tablet, hasTouch: true},
                                                  problems);
  if (await controlsShown(page)) fail('the touch controls are shown before any touch');
  const canvas = await page.locator('#screen').boundingBox();
  await fingers.tap(canvas.x + canvas.width * 0.6, canvas.y + canvas.height * 0.5);
  await waitControls(page, true, 'after the first touch');
  const picture = await page.locator('#screen').boundingBox();
  await expectLevel(page, 'touch_neutral');

  const land = {x: picture.x + picture.width * 0.25, y: picture.y + picture.height * 0.6};
  const pixels = stickUnits * picture.width / 640;
  await fingers.press(1, land.x, land.y);
  await fingers.move(1, land.x - pixels, land.y);
  await waitFrames(page, 3);
  const touchBank = await rows(page, 'touch_left');
  expectLeftBank(touchBank, 'the thumb dragged left');
  await expectNoTracers(page, 'steering alone');

  console.log('-- a second finger on GUN while the thumb steers');
  const gun = await centreOf(page, '[data-control="0"]');
  await fingers.press(2, gun.x, gun.y);
  await expectTracers(page, 'GUN held while steering');
  const bothBank = await rows(page, 'touch_left_firing');
  expectLeftBank(bothBank, 'steering while firing');
  await fingers.lift(2);
  await sleep(300);
  await expectNoTracers(page, 'GUN let go');
  await fingers.lift(1);
  await expectLevel(page, 'touch_lifted');
  console.log('the stick springs back to the neutral aim when the thumb lifts');

  console.log('-- a short tap on GUN');
  await fingers.tap(gun.x, gun.y);
  await expectTracers(page, 'a tap on GUN');

  console.log('-- the mouse at the same deflection');
  await page.mouse.move(picture.x + (160 - stickUnits + 0.5) * picture.width / 640,
                        picture.y + 120.5 * picture.height / 400);
  await waitControls(page, false, 'after the mouse moved');
  // The page's layout goes back to the manual's: the picture moved.
  const again = await page.locator('#screen').boundingBox();
  await page.mouse.move(again.x + (160 - stickUnits + 0.5) * again.width / 640,
                        again.y + 120.5 * again.height / 400);
  await waitFrames(page, 3);
  const mouseBank = await rows(page, 'mouse_left');
  expectLeftBank(mouseBank, 'the mouse left');
  if (Math.abs(mouseBank[0] - touchBank[0]) > 2 || Math.abs(mouseBank[1] - touchBank[1]) > 2) {
    fail(`the thumb banks otherwise than the mouse: (${touchBank}) against (${mouseBank})`);
  }
  console.log('the thumb banks as the mouse does');

  await fingers.tap(canvas.x + canvas.width * 0.6, canvas.y + canvas.height * 0.5);
  await waitControls(page, true, 'after touching again');
  console.log('-- MENU, HELP: the help page; BACK leaves it');
  const tapOn = async (selector) => {
    const at = await centreOf(page, selector);
    await fingers.tap(at.x, at.y);
  };
  await tapOn('#touch-menu-button');
  await page.waitForSelector('#touch-menu', {state: 'visible', timeout: 3000});
  await tapOn('[data-control="14"]');
  await expectPicture(page, 'touch_help', 3, 'help');
  if (await page.isVisible('#touch-menu')) fail('the menu stays open after HELP');
  await tapOn('#touch-menu-button');
  await tapOn('[data-control="21"]');
  await tapOn('#touch-menu-button');
  await expectPicture(page, 'touch_help_left', 3, 'status');
  console.log('the menu reaches the help and leaves it');
  // GUN held as a key is pressed: the hidden button lets go of it.
  const gunAgain = await centreOf(page, '[data-control="0"]');
  await fingers.press(3, gunAgain.x, gunAgain.y);
  await expectTracers(page, 'GUN held before the key');
  await page.keyboard.down('a');
  await sleep(60);
  await page.keyboard.up('a');
  await waitControls(page, false, 'after a key press');
  await sleep(300);
  await expectNoTracers(page, 'the controls hidden with GUN held');
  await fingers.lift(3);
  console.log('a key press hides the controls and lets go of what they held');
  await context.close();
}

// A fight ended and the same world flown again without a key: MENU, END FIGHT,
// then the summary's "Same world" button, on a phone held sideways.
async function checkSummaryByTouch(browser, server, problems) {
  console.log('== by touch: the fight ended from the menu, the same world flown again');
  const viewport = phones[1][1];
  const {context, page, fingers} = await openPage(
      browser, server, {viewport, hasTouch: true, isMobile: true}, problems);
  await fingers.tap(viewport.width * 0.6, viewport.height * 0.3);
  await waitControls(page, true, 'after the first touch');
  const tapOn = async (selector) => {
    const at = await centreOf(page, selector);
    await fingers.tap(at.x, at.y);
  };
  const mapHouses = async (name) => {
    await tapOn('[data-control="6"]');
    const marks = houseMarks(await expectPicture(page, name, 3, 'map', 'houses'));
    await tapOn('[data-control="6"]');
    await expectPicture(page, `${name}_view`, 3, 'view');
    return marks;
  };
  const first = await mapHouses('touch_world');
  await tapOn('#touch-menu-button');
  await page.waitForSelector('#touch-menu', {state: 'visible', timeout: 3000});
  await tapOn('[data-control="10"]');
  await page.waitForSelector('#same-world', {state: 'visible', timeout: 30000});
  const buttons = await page.evaluate(() => ['fly-again', 'same-world'].map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return {left: r.left, right: r.right, top: r.top, bottom: r.bottom};
  }));
  for (const b of buttons) {
    if (b.left < 0 || b.top < 0 || b.right > viewport.width || b.bottom > viewport.height) {
      fail(`a summary button leaves the screen: ${JSON.stringify(b)}`);
    }
  }
  if (buttons[0].right > buttons[1].left + 1) fail(`the summary's buttons overlap: ${JSON.stringify(buttons)}`);
  await grabCanvas(page, artifacts, 'touch_summary');
  await page.screenshot({path: path.join(artifacts, 'touch_summary_page.png')});
  await tapOn('#same-world');
  await page.waitForFunction(() => document.getElementById('same-world').hidden, null,
                             {timeout: 10000, polling: 20});
  await waitFrames(page, 3);
  const again = await mapHouses('touch_same_world');
  const agree = housesAgree(first, again);
  if (agree < 0.95) fail(`"Same world" flew another world: ${Math.round(agree * 100)}% of the houses agree`);
  console.log(`"Same world" flies the same world (${Math.round(agree * 100)}% of the house pixels agree)`);
  await context.close();
}

// The controls on a phone: inside the screen, at least 44 pixels each way, and
// clear of the middle third of the picture.
async function checkPhone(browser, server, problems, name, viewport) {
  console.log(`== a phone, ${name} (${viewport.width}x${viewport.height})`);
  const {context, page, fingers} = await openPage(
      browser, server, {viewport, hasTouch: true, isMobile: true}, problems);
  await fingers.tap(viewport.width * 0.6, viewport.height * 0.3);
  await waitControls(page, true, 'after the first touch');
  await sleep(300);
  const layout = await page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height};
    };
    return {
      picture: box(document.getElementById('screen')),
      buttons: [...document.querySelectorAll('#touch-buttons button')].map(
          (b) => ({name: b.textContent, ...box(b)})),
      scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
    };
  });
  const {picture} = layout;
  const inside = (b) => b.x >= 0 && b.y >= 0 && b.x + b.width <= viewport.width + 0.5 &&
                        b.y + b.height <= viewport.height + 0.5;
  console.log(`picture ${picture.width}x${picture.height} at (${picture.x}, ${picture.y})`);
  if (!inside(picture)) fail(`${name}: the picture does not fit the screen`);
  if (Math.abs(picture.width / picture.height - 1.6) > 0.01) fail(`${name}: the picture lost its shape`);
  const full = picture.width >= viewport.width - 0.5 || picture.height >= viewport.height - 0.5;
  if (!full) fail(`${name}: the picture does not fill the screen's width or height`);
  if (layout.scroll[0] > viewport.width || layout.scroll[1] > viewport.height) {
    fail(`${name}: the page scrolls (${layout.scroll})`);
  }
  const middle = {x: picture.x + picture.width / 3, y: picture.y + picture.height / 3,
                  width: picture.width / 3, height: picture.height / 3};
  const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                             b.y < a.y + a.height;
  for (const button of layout.buttons) {
    if (!inside(button)) fail(`${name}: ${button.name} is off the screen`);
    if (button.width < 44 || button.height < 44) fail(`${name}: ${button.name} is too small for a thumb`);
    if (overlaps(button, middle)) fail(`${name}: ${button.name} covers the middle of the view`);
  }
  const shot = path.join(artifacts, `phone_${name}.png`);
  await page.screenshot({path: shot});
  console.log(`${layout.buttons.length} controls inside the screen, clear of the middle (${shot})`);

  // Steering and firing work here too.
  const land = {x: viewport.width * 0.2, y: viewport.height * 0.7};
  await fingers.press(1, land.x, land.y);
  await fingers.move(1, land.x - stickUnits * picture.width / 640, land.y);
  const gun = await centreOf(page, '[data-control="0"]');
  await fingers.press(2, gun.x, gun.y);
  await expectTracers(page, `${name}: GUN held while steering`);
  expectLeftBank(await rows(page, `phone_${name}_left`), `${name}: the thumb dragged left`);
  await fingers.lift(2);
  await fingers.lift(1);
  await context.close();
}

// A standard pad the test holds in window.testPad; navigator.getGamepads finds it.
function installTestPad() {
  const button = () => ({pressed: false, touched: false, value: 0});
  window.testPad = {id: 'test pad', index: 0, connected: true, mapping: 'standard',
                    timestamp: 0, axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, button)};
  navigator.getGamepads = () => [window.testPad, null, null, null];
}

async function setPad(page, change) {
  await page.evaluate(change);
}

async function checkGamepad(browser, server, problems) {
  console.log('== a game controller through the Gamepad API');
  const {context, page} = await openPage(browser, server, {viewport: tablet}, problems,
                                         installTestPad);
  await expectLevel(page, 'pad_neutral');
  await setPad(page, () => {
    window.testPad.axes[0] = -0.5;
  });
  await waitFrames(page, 3);
  expectLeftBank(await rows(page, 'pad_left'), 'the pad\'s stick left');
  await setPad(page, () => {
    window.testPad.buttons[7] = {pressed: true, touched: true, value: 1};
  });
  await expectTracers(page, 'the right trigger pulled');
  await setPad(page, () => {
    window.testPad.buttons[7] = {pressed: false, touched: false, value: 0};
    window.testPad.axes[0] = 0;
  });
  await sleep(300);
  await expectNoTracers(page, 'the trigger let go');
  await expectLevel(page, 'pad_released');
  await context.close();
}

async function press(page, key) {
  await page.keyboard.down(key);
  await sleep(60);
  await page.keyboard.up(key);
  await sleep(60);
}

async function soundLevel(page) {
  await press(page, 'a');
  await sleep(700);
  return (await pageState(page)).audio;
}

async function checkSettingsKept(browser, server, problems) {
  console.log('== the settings are kept in the page\'s storage');
  const {context, page} = await openPage(browser, server, {viewport: tablet}, problems);
  const before = await soundLevel(page);
  if (before.lastPeak === 0) fail('no sound to begin with');
  // Pause, the settings, down to "mute", switched on, left with Escape.
  await press(page, 'p');
  await press(page, 'o');
  for (let i = 0; i < 6; ++i) await press(page, 'ArrowDown');
  await press(page, 'ArrowRight');
  await press(page, 'Escape');
  const kept = await page.evaluate(() => localStorage.getItem('rotorfire.settings'));
  if (!kept || !/mute\s*=\s*true/.test(kept)) fail(`mute is not in the page's storage: ${kept}`);
  await page.reload();
  await waitFrames(page, 3);
  const after = await soundLevel(page);
  console.log(`after the reload: sound ${after.state}, ${after.rendered} samples, level ${after.lastPeak}`);
  if (after.rendered === 0 || after.lastPeak !== 0) fail('the page forgot the muted sound');
  console.log('mute = true in rotorfire.settings, and the page reloaded plays muted');
  // Changed again, and the page reloaded with the settings screen still up.
  await press(page, 'p');
  await press(page, 'o');
  for (let i = 0; i < 6; ++i) await press(page, 'ArrowDown');
  await press(page, 'ArrowRight');
  await page.reload();
  await waitFrames(page, 3);
  const kept2 = await page.evaluate(() => localStorage.getItem('rotorfire.settings'));
  if (!/mute\s*=\s*false/.test(kept2)) fail(`the page forgot a change as it went: ${kept2}`);
  const last = await soundLevel(page);
  if (last.lastPeak === 0) fail('the page forgot the sound switched on again as it went');
  console.log('a change on the settings screen is kept when the page goes with it up');
  await context.close();
}

// Looks again and again, for up to `seconds`, until the picture tool's checks pass.
async function expectPicture(page, name, seconds, ...checks) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const result = examine(await grabCanvas(page, artifacts, name), 320, 200, checks);
    if (result.status === 0) return result.output;
    if (Date.now() > deadline) fail(`${name}: ${result.output} (see ${name}.png)`);
    await sleep(100);
  }
}

async function checkDemoPlayer(browser, server, problems) {
  console.log('== a demo file chosen on the page plays in the demo player');
  const {context, page} = await openPage(browser, server, {viewport: tablet}, problems);
  await Promise.all([page.waitForURL(/\?demo/), page.setInputFiles('#demo-load', demoFile)]);
  await waitFrames(page, 3);
  const first = await expectPicture(page, 'demo_player', 5, 'playerbar');
  await sleep(500);
  const later = await expectPicture(page, 'demo_player_later', 5, 'playerbar');
  const frame = (output) => Number(/bar: frame (\d+)/.exec(output)[1]);
  console.log(`the player's bar: frame ${frame(first)}, then ${frame(later)}`);
  if (!(frame(later) > frame(first))) fail('the demo does not play on');
  await press(page, 'Escape');
  await expectPicture(page, 'after_demo', 10, 'status');
  if ((await pageState(page)).frames < 3) fail('no game after the demo');
  console.log('Escape leaves the demo for a game');
  await context.close();
}

// Every picture the page shows from now on, as {at, hash}, in window.shown.
async function watchPictures(page) {
  await page.evaluate(() => {
    window.shown = [];
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    const look = () => {
      const words = new Uint32Array(context.getImageData(0, 0, 320, 200).data.buffer);
      let hash = 2166136261;
      for (let i = 0; i < words.length; ++i) hash = Math.imul(hash ^ words[i], 16777619);
      const last = window.shown[window.shown.length - 1];
      if (!last || last.hash !== hash) window.shown.push({at: performance.now(), hash});
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
}

async function checkRewind(browser, server, problems) {
  console.log('== Backspace held flies back in time');
  const {context, page} = await openPage(browser, server, {viewport: tablet}, problems);
  await press(page, 'Enter');  // god mode: nothing ends the flight meanwhile
  // A steady turn: every frame's picture differs from the one before.
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(box.x + box.width * 0.4, box.y + box.height * 0.3);
  await watchPictures(page);
  await sleep(4000);
  const rewindStart = await page.evaluate(() => performance.now());
  await page.keyboard.down('Backspace');
  await sleep(2000);
  await page.keyboard.up('Backspace');
  const shown = await page.evaluate(() => window.shown);
  const flown = new Map();
  for (const {at, hash} of shown) {
    if (at < rewindStart && !flown.has(hash)) flown.set(hash, at);
  }
  const again = shown.filter(({at, hash}) => at >= rewindStart && flown.has(hash))
                    .map(({hash}) => flown.get(hash));
  if (again.length === 0) fail('rewind: no picture of the flight showed again');
  const back = rewindStart - Math.min(...again);
  console.log(`the rewind showed ${again.length} pictures again, the earliest flown ` +
              `${back.toFixed(0)} ms before it started`);
  if (back < 1500) fail('rewind: it went back less than 1.5 s in 2 s');
  await context.close();
}

async function run() {
  const server = await startServer(buildWeb);
  const browser = await launchChromium();
  const problems = [];
  try {
    await checkTablet(browser, server, problems);
    for (const [name, viewport] of phones) await checkPhone(browser, server, problems, name, viewport);
    await checkSummaryByTouch(browser, server, problems);
    await checkGamepad(browser, server, problems);
    await checkSettingsKept(browser, server, problems);
    await checkDemoPlayer(browser, server, problems);
    await checkRewind(browser, server, problems);
  } finally {
    await browser.close();
    await server.stop();
  }
  if (problems.length > 0) fail(problems.join('\n'));
}

try {
  await run();
  console.log('touch test: passed');
} catch (error) {
  console.log(`FAIL: ${error instanceof Failure ? error.message : error.stack}`);
  process.exit(1);
}
