// The score server's board in Debian's Chromium: the page lists the uploaded
// flights, and "Watch" opens the browser build, which plays that demo to its end;
// a flight flown in that page goes to the board with U on its summary.
// Usage: node watch_test.mjs SERVER_BINARY WEB_FOLDER DEMO_FOLDER ARTIFACT_FOLDER
import {spawn} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import {launchChromium, pageState} from './harness.mjs';

const [serverBinary, webFolder, demoFolder, artifacts] = process.argv.slice(2);
await fs.mkdir(artifacts, {recursive: true});
const folder = await fs.mkdtemp(path.join(os.tmpdir(), 'rotorfire-watch-'));

// The server on a free port of 127.0.0.1; its first line says which.
const server = spawn(serverBinary, ['--listen', '127.0.0.1:0', '--database',
                                    path.join(folder, 'scores.sqlite'), '--web', webFolder,
                                    '--uploads-per-minute', '0'],
                     {stdio: ['ignore', 'pipe', 'inherit']});
const origin = await new Promise((resolve, reject) => {
  let text = '';
  server.stdout.on('data', (chunk) => {
    text += chunk;
    const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
    if (match) resolve(`http://127.0.0.1:${match[1]}`);
  });
  server.on('exit', () => reject(new Error('the server stopped')));
  setTimeout(() => reject(new Error('the server did not start')), 30000);
});

let browser;
let failed = false;
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failed = true;
};
try {
  const ids = {};
  for (const [name, demo] of [['Crash <Pilot>', 'crash'], ['Fighter', 'fight']]) {
    const body = await fs.readFile(path.join(demoFolder, `${demo}.demo`));
    const response = await fetch(`${origin}/api/flights?name=${encodeURIComponent(name)}`,
                                 {method: 'POST', body});
    const answer = await response.json();
    check(response.status === 201 || response.status === 202, `upload ${demo}: ${response.status}`);
    ids[demo] = answer.id;
  }
  for (const id of Object.values(ids)) {
    for (let tries = 0; tries < 300; ++tries) {
      const flight = await (await fetch(`${origin}/api/flights/${id}`)).json();
      if (flight.status !== 'queued') break;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  browser = await launchChromium();
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(message.text()));
  await page.goto(`${origin}/?assists=0`);
  const plain = await page.locator('#board td.name').allTextContents();
  await page.goto(`${origin}/?assists=1`);
  const assisted = await page.locator('#board td.name').allTextContents();
  check(plain.includes('Crash <Pilot>'), `the board lists the crash, name shown literally: ${plain}`);
  check(assisted.includes('Fighter'), `the assisted board lists the god-mode flight: ${assisted}`);
  await page.screenshot({path: path.join(artifacts, 'board.png')});

  await page.goto(`${origin}/`);
  await page.locator(`tr[data-id="${ids.crash}"] a.watch`).click();
  await page.waitForFunction(() => (window.Module?.rotorfire?.frameTimes.length ?? 0) >= 5,
                             null, {timeout: 30000, polling: 20});
  const canvas = () => page.evaluate(() => document.querySelector('canvas').toDataURL());
  const early = await canvas();
  await page.waitForFunction(() => (window.Module?.rotorfire?.frameTimes.length ?? 0) >= 30,
                             null, {timeout: 30000, polling: 20});
  const later = await canvas();
  check(early !== later, 'the picture moves');
  await page.screenshot({path: path.join(artifacts, 'watching.png')});
  await page.waitForFunction(
      () => (window.Module?.rotorfire?.endScreenTimes.length ?? 0) > 0 &&
            (window.Module?.rotorfire?.frameTimes.length ?? 0) >= 50,
      null, {timeout: 60000, polling: 50});
  for (let tries = 0; tries < 600 && !messages.some((m) => m.includes('played to its end'));
       ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const state = await pageState(page);
  check(messages.some((m) => m.includes('the demo played to its end: 53 frames')),
        `the demo reaches its end (${state.frames} frames): ${messages.join(' | ')}`);
  await page.screenshot({path: path.join(artifacts, 'watched.png')});

  // U on the summary: a flight flown in the page goes to the server it came from,
  // under the name of the page's address, and the answer shows.
  messages.length = 0;
  await page.goto(`${origin}/watch/index.html?seed=4&name=Browser`);
  await page.waitForFunction(() => (window.Module?.rotorfire?.frameTimes.length ?? 0) >= 5,
                             null, {timeout: 30000, polling: 20});
  // Escape, read once a frame, held until the end screen runs.
  await page.keyboard.down('Escape');
  await page.waitForFunction(() => (window.Module?.rotorfire?.endScreenTimes.length ?? 0) > 0,
                             null, {timeout: 30000, polling: 20});
  await page.keyboard.up('Escape');
  await page.waitForSelector('#fly-again', {state: 'visible', timeout: 60000});
  const summary = await canvas();
  await page.keyboard.press('KeyU');
  let board = [];
  for (let tries = 0; tries < 300 && !board.some((row) => row.name === 'Browser'); ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    board = await (await fetch(`${origin}/api/leaderboard`)).json();
  }
  const flown = board.find((row) => row.name === 'Browser');
  check(flown?.seed === 4, `U: the board lists the page's flight of world 4: ${JSON.stringify(board)}`);
  for (let tries = 0; tries < 100 && !messages.some((m) => m.includes('verified: score'));
       ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  check(messages.some((m) => m.includes('rotorfire: verified: score') && m.includes('rank')),
        `U: the answer reaches the console: ${messages.join(' | ')}`);
  check(await canvas() !== summary, 'U: the answer shows over the summary');
  await page.screenshot({path: path.join(artifacts, 'uploaded.png')});
} catch (error) {
  check(false, error.message);
} finally {
  if (browser) await browser.close();
  server.kill('SIGTERM');
  await fs.rm(folder, {recursive: true, force: true});
}
process.exit(failed ? 1 : 0);
