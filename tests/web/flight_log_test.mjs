// The flight log in the page, in headless Chromium through real key events:
//  1. a flight flown to its summary (Escape) is in the hall of fame there, marked
//     NOU where it ranks;
//  2. the page loaded again, the flight is in the page's IndexedDB (read from the
//     page): its record's format, its row and its demo;
//  3. a second flight's summary lists both, the new one marked, and the database
//     holds both;
//  4. a flight in progress when the page is loaded again is kept at the next
//     visit as unfinished, and not ranked;
//  5. with [log] keep_flights = false the summary is the plain one and nothing
//     more is written;
//  6. a page that may not use IndexedDB says so in one line on the console and
//     plays on; its summary is the plain one.
// The summaries are kept as PNGs in the artifact folder.
//
// Usage: node flight_log_test.mjs BUILD_WEB_FOLDER ARTIFACT_FOLDER
import fs from 'node:fs';
import path from 'node:path';

import {examine, fail, Failure, grabCanvas, launchChromium, sleep, startServer,
        waitFrames} from './harness.mjs';

const [buildWeb, artifacts] = process.argv.slice(2);
if (!buildWeb || !artifacts) {
  console.error('usage: node flight_log_test.mjs BUILD_WEB_FOLDER ARTIFACT_FOLDER');
  process.exit(2);
}
fs.mkdirSync(artifacts, {recursive: true});

const calmSeed = 4;  // no enemy near the start for the first minute

// The page's flight records, as IndexedDB holds them.
function storedFlights(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('rotorfire');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('flights')) {
        db.close();
        return resolve({version: db.version, records: []});
      }
      const read = db.transaction('flights').objectStore('flights').getAll();
      read.onsuccess = () => {
        db.close();
        resolve({version: db.version,
                 records: read.result.map((r) => ({id: r.id, format: r.format, row: r.row,
                                                   demoBytes: r.demo.length,
                                                   magic: String.fromCharCode(...r.demo.slice(0, 4))}))});
      };
      read.onerror = () => reject(read.error);
    };
  }));
}

// Flies so many frames, then Escape (held until the summary's button is up: the game
// reads it once a frame) and the picture tool's checks on the summary.
async function flyToSummary(page, name, frames, ...checks) {
  await waitFrames(page, frames);
  await page.keyboard.down('Escape');
  const deadline = Date.now() + 30000;
  while (!(await page.isVisible('#fly-again'))) {
    if (Date.now() > deadline) fail(`${name}: no summary 30 s after Escape`);
    await sleep(50);
  }
  await page.keyboard.up('Escape');
  let result;
  const looked = Date.now() + 3000;
  do {
    await sleep(100);
    result = examine(await grabCanvas(page, artifacts, name), 320, 200, checks);
  } while (result.status !== 0 && Date.now() < looked);
  console.log(result.output);
  if (result.status !== 0) fail(`${name}: ${result.output} (see ${name}.png)`);
  return path.join(artifacts, `${name}.png`);
}

// The rows of the hall of fame that hold text (the box is black around it).
function hallRows(page) {
  return page.evaluate(() => {
    const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    const rows = [];
    for (let row = 0; row < 5; ++row) {
      let lit = 0;
      for (let y = 86 + 10 * row; y < 94 + 10 * row; ++y) {
        for (let x = 24; x < 296; ++x) {
          const at = (y * 320 + x) * 4;
          if (pixels[at] + pixels[at + 1] + pixels[at + 2] > 0) ++lit;
        }
      }
      rows.push(lit > 0);
    }
    return rows.filter(Boolean).length;
  });
}

async function open(context, url, lines) {
  const page = await context.newPage();
  page.on('console', (message) => lines.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => lines.push(`page error: ${error.message}`));
  await page.goto(url);
  await waitFrames(page, 3);
  return page;
}

async function run() {
  const server = await startServer(buildWeb);
  const browser = await launchChromium();
  const url = `${server.origin}/index.html?seed=${calmSeed}`;
  try {
    const lines = [];
    const context = await browser.newContext({viewport: {width: 1000, height: 700}});
    let page = await open(context, url, lines);

    console.log('== a flight flown to its summary is in the hall of fame, marked NOU');
    await flyToSummary(page, 'log_first_summary', 40, 'pagesummary', 'pagehall');
    if ((await hallRows(page)) !== 1) fail('the first summary does not list exactly one flight');

    console.log('== loaded again, the flight is in the page\'s IndexedDB');
    await page.reload();
    await waitFrames(page, 3);
    let stored = await storedFlights(page);
    console.log(`database version ${stored.version}: ${JSON.stringify(stored.records)}`);
    if (stored.records.length !== 1) fail(`${stored.records.length} records after one flight`);
    const [first] = stored.records;
    if (first.format !== 1 || !/^finished=1$/m.test(first.row) || !/^god_mode=0$/m.test(first.row) ||
        first.demoBytes < 100) {
      fail(`the first record is not a finished flight with its demo: ${JSON.stringify(first)}`);
    }

    // Longer than the first: the same world flown the same way is the same demo,
    // which the log keeps once.
    console.log('== a second flight\'s summary lists both');
    const both = await flyToSummary(page, 'log_second_summary', 100, 'pagesummary', 'pagehall');
    const rows = await hallRows(page);
    if (rows !== 2) fail(`the second summary lists ${rows} flights, not 2 (see ${both})`);
    stored = await storedFlights(page);
    if (stored.records.length !== 2) fail(`${stored.records.length} records after two flights`);
    if (stored.records[0].magic !== stored.records[1].magic) fail('the two demos differ in kind');
    console.log(`records ${stored.records.map((r) => `${r.id} (${r.demoBytes} demo bytes)`).join(', ')}`);

    console.log('== a flight in progress when the page goes is kept at the next visit, unfinished');
    await page.reload();
    await waitFrames(page, 60);  // its recording reaches the in-memory file once a second
    await page.reload();
    await waitFrames(page, 3);
    stored = await storedFlights(page);
    const left = stored.records[2];
    console.log(`record ${JSON.stringify(left)}`);
    if (stored.records.length !== 3 || !/^finished=0$/m.test(left.row) || left.demoBytes < 50) {
      fail(`the flight of the page that went is not kept as unfinished: ${JSON.stringify(stored.records)}`);
    }
    const keptLine = lines.filter((line) => /unfinished flight of the page that went/.test(line));
    if (keptLine.length !== 1) fail(`not one line about the unfinished flight: ${lines.join(' | ')}`);
    console.log(keptLine[0]);
    if (await page.evaluate(() => localStorage.getItem('rotorfire.unfinishedFlight'))) {
      fail('the page still holds the flight it kept');
    }
    const third = await flyToSummary(page, 'log_third_summary', 140, 'pagesummary', 'pagehall');
    const ranked = await hallRows(page);
    if (ranked !== 3) fail(`the third summary lists ${ranked} flights, not the 3 finished ones (see ${third})`);

    console.log('== [log] keep_flights = false: the plain summary, nothing written');
    await page.evaluate(() => localStorage.setItem('rotorfire.settings', '[log]\nkeep_flights = false\n'));
    await page.reload();
    await waitFrames(page, 3);
    await flyToSummary(page, 'log_off_summary', 40, 'pagesummary');
    if (examine(path.join(artifacts, 'log_off_summary.png'), 320, 200, ['pagehall']).status === 0) {
      fail('the summary shows the hall of fame with keep_flights = false');
    }
    stored = await storedFlights(page);
    if (stored.records.length !== 4) fail(`${stored.records.length} records with the log off`);
    const problems = lines.filter((line) => /^(error|page error)/.test(line));
    if (problems.length > 0) fail(`the console: ${problems.join(' | ')}`);
    await context.close();

    console.log('== a page that may not use IndexedDB: one line, the plain summary');
    const refused = await browser.newContext({viewport: {width: 1000, height: 700}});
    await refused.addInitScript(() => {
      IDBFactory.prototype.open = function() {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      };
    });
    const refusedLines = [];
    page = await open(refused, url, refusedLines);
    await flyToSummary(page, 'log_refused_summary', 40, 'pagesummary');
    if (examine(path.join(artifacts, 'log_refused_summary.png'), 320, 200, ['pagehall']).status === 0) {
      fail('the summary shows a hall of fame without a database');
    }
    const said = refusedLines.filter((line) => /flight log/.test(line));
    console.log(`the console: ${said.join(' | ')}`);
    if (said.length !== 1 || !/flights are not logged/.test(said[0])) {
      fail(`not one line about the log: ${refusedLines.join(' | ')}`);
    }
    const refusedProblems = refusedLines.filter((line) => /^(error|page error)/.test(line));
    if (refusedProblems.length > 0) fail(`the console: ${refusedProblems.join(' | ')}`);
    await refused.close();
    console.log('flight log test: passed');
  } finally {
    await browser.close();
    await server.stop();
  }
}

run().catch((error) => {
  console.log(`FAIL: ${error instanceof Failure ? error.message : error.stack}`);
  process.exit(1);
});
