// Takes docs/web.png: the browser build's page in headless Chromium, a few
// seconds into a god-mode flight of world 4.
//
// Usage: node tools/web_screenshot.mjs [BUILD_WEB_FOLDER] [PNG]   (after `make web`)
import {launchChromium, startServer, waitFrames} from '../tests/web/harness.mjs';

const buildWeb = process.argv[2] ?? 'build-web';
const output = process.argv[3] ?? 'docs/web.png';

const server = await startServer(buildWeb);
const browser = await launchChromium();
try {
  const page = await browser.newPage({viewport: {width: 960, height: 900}});
  await page.goto(`${server.origin}/index.html?seed=4`);
  await waitFrames(page, 3);
  const box = await page.locator('#screen').boundingBox();
  // A gentle turn to the right, in god mode.
  await page.mouse.move(box.x + box.width * 0.27, box.y + box.height * 0.3);
  await page.keyboard.press('Enter');
  await waitFrames(page, 60);
  await page.screenshot({path: output});
  console.log(`wrote ${output}`);
} finally {
  await browser.close();
  await server.stop();
}
